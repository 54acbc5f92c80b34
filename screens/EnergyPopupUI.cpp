/*
 * Runs the popup's cycle of opening, getting energy and closing, gated by isOpen. The video and
 * purchase paths both pass their amount to Gain, whose coroutine plays the effect and then closes
 * the popup through Hide. Energy, prices and the gem balance are read through gameController, and
 * a missing controller leaves the related text or action out. Callbacks and coroutines outlive the
 * call that started them, so they test a Ref to the popup before touching it again.
 */
#include "screens/EnergyPopupUI.h"

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/text/Format.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "screens/EnergyUICounter.h"
#include "screens/PanelOverlayUI.h"
#include "screens/UIController.h"

namespace qv {

void EnergyPopupUI::OnInitialize() {
  UIElement::OnInitialize();
  // Listeners are added once; a second initialisation would otherwise make one tap run its handler
  // twice.
  if (!bound_) {
    bound_ = true;
    for (auto* b : {&closeBtn, &backgroundCloseBtn})
      if (*b) (*b)->onClick.AddListener([this] { Hide(false); });
    if (RVEnergyBtn) RVEnergyBtn->onClick.AddListener([this] { OnRVBtnClick(); });
    if (buyEnergyBtn) buyEnergyBtn->onClick.AddListener([this] { OnBuyBtnClick(); });
  }
  if (EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr) {
    if (RVEnergyTxt) RVEnergyTxt->text = platform::Fmt("+{0}", energy->settings->costPerRun);
    if (BuyEnergyTxt) BuyEnergyTxt->text = platform::Fmt("+{0}", energy->settings->buyEnergyAmount);
    if (BuyCostTxt) BuyCostTxt->text = platform::Fmt("{0}", energy->settings->buyEnergyCost);
  }
  UpdateUI();
  // A popup that was already open when initialised stays visible.
  if (!isOpen) SetActive(gameObject(), false);
}

// The count rises even while trackAdOffered is unset.
void EnergyPopupUI::ReportOffer() {
  ++offersReported;
  if (trackAdOffered) trackAdOffered();
}

void EnergyPopupUI::Show() {
  if (isOpen) return;
  SetActive(menuRaycaster.get(), true);
  adsViewsLeft = -1;
  // Must be set before UpdateUI, which reports an ad offer only for an open popup; the call from
  // OnInitialize therefore reports nothing while closed.
  isOpen = true;
  UpdateUI();
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), tweenShow);
}

// An instant hide clears isOpen at once. An animated one leaves it true until HideRoutine ends, so
// a Show during the closing tween is ignored.
void EnergyPopupUI::Hide(bool instant) {
  if (!isOpen) return;
  SetActive(menuRaycaster.get(), false);
  if (instant) {
    SetActive(gameObject(), false);
    isOpen = false;
    return;
  }
  RestartTweens(gameObject(), tweenHide);
  // Hosted on the controller when there is one, so the wait does not depend on this popup's own
  // object, which gets deactivated.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  host->StartCoroutine(HideRoutine());
}

platform::Routine EnergyPopupUI::HideRoutine() {
  const platform::Ref<EnergyPopupUI> self(this);
  co_await platform::Wait(tweenHideDuration);
  if (!self) co_return;
  SetActive(gameObject(), false);
  isOpen = false;
}

void EnergyPopupUI::UpdateUI() {
  EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr;
  if (RVEnergyBtn) RVEnergyBtn->SetInteractable(true);
  // Offers are split by energy state: without energy, opening reports one and the tap none; with
  // energy, opening reports none and the tap one.
  if (isOpen && energy && !energy->HasEnergyAvailable()) ReportOffer();
  CurrencyController* wallets = gameController ? gameController->currencies.Get() : nullptr;
  // A missing wallet or energy controller counts as not affordable: the buy button is disabled and
  // the notice is shown.
  const bool affordable = wallets && energy && wallets->HardCurrency().CanAfford(energy->settings->buyEnergyCost);
  if (buyEnergyBtn) buyEnergyBtn->SetInteractable(affordable);
  SetActive(notEnoughGems.get(), !affordable);
  if (titleTxt && energy)
    titleTxt->text = energy->HasEnergyAvailable() ? moreEnergyTitle : outOfEnergyTitle;
}

void EnergyPopupUI::OnRVBtnClick() {
  EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr;
  if (energy && energy->HasEnergyAvailable()) ReportOffer();
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  PanelOverlayUI* overlay = ui ? ui->panelOverlayUI.get() : nullptr;
  const platform::Ref<EnergyPopupUI> self(this);
  // The overlay may answer late, so the popup and its controller are looked up again here. Without
  // an overlay the call gets false and no ad is requested.
  auto showAd = [self](bool available) {
    if (!available || !self || !self->gameController) return;
    if (EnergyController* e = self->gameController->energyController.Get())
      e->TryShowEnergyAd([self](int amount) {
        if (self) self->OnRVEnergyCallback(amount);
      });
  };
  if (overlay)
    overlay->ShowWaitForAd("Loading Ads...", showAd);
  else
    showAd(false);
}

void EnergyPopupUI::OnBuyBtnClick() {
  EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr;
  if (!energy) return;
  const platform::Ref<EnergyPopupUI> self(this);
  energy->BuyEnergy([self](int amount) {
    if (self) self->OnBuyEnergySuccess(amount);
  });
}

void EnergyPopupUI::Gain(RewardSource source, int amount) {
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  host->StartCoroutine(GainRoutine(source, amount));
}

platform::Routine EnergyPopupUI::GainRoutine(RewardSource source, int amount) {
  const platform::Ref<EnergyPopupUI> self(this);
  // Stays off through the effect and the closing; Show turns it on again.
  SetActive(menuRaycaster.get(), false);
  co_await platform::WaitRealtime(pizzazzStartDelay);
  if (!self) co_return;
  // The energy itself is already granted: this only shows it flying in.
  const bool video = source == RewardSource::RV;
  platform::GameObject* at = video ? energyRV.get() : energyBuy.get();
  if (platform::ParticleSystem* burst = video ? energyRVPrtc.get() : energyBuyPrtc.get()) burst->Play();
  // A hidden counter (energy switched off) is sent nothing.
  EnergyUICounter* counter = energyCounter.get();
  if (counter && !counter->gameObject()->activeInHierarchy()) counter = nullptr;
  // With no usable counter or no start object the flight is skipped, but the popup still waits and
  // closes.
  if (ParticleAttractorLinear* parts = counter ? counter->partsToIcon.get() : nullptr; parts && at)
    parts->Emit(at->transform().position(), amount);
  co_await platform::WaitRealtime(pizzazzToCloseDelay);
  // Hide does nothing if the popup was closed during the wait.
  if (self) self->Hide(false);
}

bool EnergyPopupUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "Show") Show();
  else if (name == "Hide") Hide(false);
  else if (name == "OnRVBtnClick") OnRVBtnClick();
  else if (name == "OnBuyBtnClick") OnBuyBtnClick();
  else return false;
  return true;
}

// Must list the same names that ReceiveMessage handles.
bool EnergyPopupUI::AnswersMessage(std::string_view name) const {
  return name == "Show" || name == "Hide" || name == "OnRVBtnClick" || name == "OnBuyBtnClick";
}

}  // namespace qv
