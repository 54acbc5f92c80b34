/*
 * Runs one upgrade choice from offer to close. Open asks the UpgradeController for cards,
 * ShowCards fills the row and RevealRoutine brings the cards up in turn; a tap reaches
 * UpgradeSelected, which adds the upgrade to the run and schedules Close, and Close resumes the
 * run. A weak offer also gets a reroll button, whose ad leads to a second ShowCards. open_ means
 * an offer is up and choosing_ that a card was taken, and together they turn away late taps and
 * rerolls. The waits use real time because the run is paused meanwhile.
 */
#include "screens/UpgradeUIController.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "platform/scene/Scene.h"
#include "run/RunController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/UIController.h"
#include "screens/UpgradeSelection.h"
#include "services/ads/AdSettings.h"
#include "services/ads/IAdController.h"
#include "services/analytics/QV_Analytics.h"
#include "toolkit/DevLog.h"

namespace qv {

// A card is worth its rarity's number plus one, so a legendary, number 3, adds 4. Empty entries
// add nothing.
int UpgradeUIController::OfferValue(const std::vector<UpgradePtr>& cards) {
  int value = 0;
  for (const auto& c : cards)
    if (c) value += static_cast<int>(c->upgradeRarity) + 1;
  return value;
}

// The limit itself still counts as weak: with a limit of 8, a value of 8 offers a reroll and 9
// does not. A player with no run behind them gets none.
bool UpgradeUIController::OffersReroll(int value, int adsLimit, int runsPlayed) {
  return value <= adsLimit && runsPlayed >= 1;
}

UpgradeController* UpgradeUIController::Upgrades() const {
  return gameController ? gameController->upgradeController.Get() : nullptr;
}

void UpgradeUIController::OnInitialize() {
  UIElement::OnInitialize();
  open_ = false;
  SetActive(gameObject(), false);
  SetActive(rerollContainer.get(), false);
  // The button's handler carries no owner or name, so the flag keeps a second initialisation from
  // adding it twice and asking for two ads per tap.
  if (!bound_) {
    bound_ = true;
    if (adRerollBtn) adRerollBtn->onClick.AddListener([this] { OnRerollButton(); });
  }
  if (UpgradeController* upgrades = Upgrades())
    upgrades->OnAdsViewedChanged.AddListener(this, "RerollAdViewed", [this](int) {
      SetActive(rerollContainer.get(), true);
      ReportRerollOffered();
    });
}

void UpgradeUIController::CreateCards() {
  if (alreadyInit) return;
  platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!upgradePrefab || !layout || !scene) {
    DevLog::LogError(this, "[Upgrades] The choice screen has no card blueprint or layout; it shows no cards.");
    return;
  }
  // Set only once the blueprint, layout and scene are there, so a failed attempt is tried again at
  // the next offer, while a full row is never built twice.
  alreadyInit = true;
  for (int i = 0; i < kCards; ++i) {
    platform::GameObject* copy = scene->Instantiate(*upgradePrefab, layout.get());
    copy->SetName("Card" + std::to_string(i));
    copy->SetActive(true);
    activeUpgrades.emplace_back(copy->GetComponent<UpgradeSelection>());
  }
}

int UpgradeUIController::ShownCount() const { return std::min<int>(shown_, static_cast<int>(activeUpgrades.size())); }

std::vector<UpgradePtr> UpgradeUIController::ShownUpgrades() const {
  std::vector<UpgradePtr> cards;
  for (int i = 0; i < ShownCount(); ++i)
    if (UpgradeSelection* card = activeUpgrades[static_cast<size_t>(i)].get()) cards.push_back(card->GetSettings());
  return cards;
}

void UpgradeUIController::ShowCards(const std::vector<UpgradePtr>& cards, float showDelay) {
  CreateCards();
  // Reset first, so an empty offer does not keep the count of the one before.
  shown_ = 0;
  // The buttons keep these handlers, so they hold references and test them instead of relying on
  // the screen and card being alive.
  const platform::Ref<UpgradeUIController> self(this);
  for (size_t i = 0; i < activeUpgrades.size(); ++i) {
    UpgradeSelection* card = activeUpgrades[i].get();
    if (!card) continue;
    // An offer shorter than the row leaves the rest of the cards out.
    const bool used = i < cards.size() && cards[i];
    card->gameObject()->SetActive(used);
    if (!used) continue;
    const platform::Ref<UpgradeSelection> cardRef(card);
    card->Setup(cards[i], [self, cardRef] {
      if (self && cardRef) self->UpgradeSelected(cardRef.get());
    });
    // One past the last card in use, not a count of them: with the second of three entries empty
    // this is still 3, so loops reach the third card.
    shown_ = static_cast<int>(i) + 1;
  }
  // Two reveals running together would restart each other's tweens, so a reroll ends the reveal of
  // the first offer.
  if (reveal_) StopCoroutine(reveal_);
  reveal_ = StartCoroutine(RevealRoutine(showDelay));
}

void UpgradeUIController::UpdateUpgradeSelection(bool clearRandom, float showDelay) {
  UpgradeController* upgrades = Upgrades();
  // Without a controller the offer is empty, which makes Open close again at once.
  ShowCards(upgrades ? upgrades->GetUpgrades(kCards, clearRandom) : std::vector<UpgradePtr>{}, showDelay);
}

platform::Routine UpgradeUIController::RevealRoutine(float showDelay) {
  co_await platform::WaitRealtime(showDelay);
  // Each card waits for those before it: with no showDelay the third comes up after two waits of
  // cardShowDelay. The count is read afresh on each pass.
  for (int i = 0; i < ShownCount(); ++i) {
    if (UpgradeSelection* card = activeUpgrades[static_cast<size_t>(i)].get())
      // A card without its reveal would stay at scale 0.
      if (RestartTweens(card->gameObject(), tweenCardShow) == 0) card->transform()->SetLocalScale({1, 1, 1});
    co_await platform::WaitRealtime(cardShowDelay);
  }
}

void UpgradeUIController::Open() {
  open_ = true;
  choosing_ = false;
  // Active before the cards are filled, because ShowCards starts the reveal routine on this
  // screen.
  SetActive(gameObject(), true);
  UpdateUpgradeSelection(false, 0);
  RestartTweens(gameObject(), showID);
  UIElement::Open();
  if (ShownCount() == 0) {
    // Nothing to choose would hold the run paused for good.
    DevLog::LogWarning(this, "[Upgrades] No upgrade is on offer; the choice screen closes at once.");
    // The pickup asks IsOpen after Open returns, so closing here also keeps it from pausing the
    // run.
    Close();
    return;
  }
  OfferRerollIfWeak();
}

void UpgradeUIController::OfferRerollIfWeak() {
  const qv::GameSettings* settings = GameSettings();
  const int limit = settings ? settings->adsController->upgradeAdsLimit : 8;
  QV_Analytics* analytics = gameController ? gameController->analytics.Get() : nullptr;
  // No analytics counts as no runs played, which rules the reroll out.
  const int runsPlayed = analytics ? analytics->RunsPlayed() : 0;
  if (!OffersReroll(OfferValue(ShownUpgrades()), limit, runsPlayed)) {
    SetActive(rerollContainer.get(), false);
    return;
  }
  SetActive(rerollContainer.get(), true);
  ReportRerollOffered();
  if (adRerollBtn) adRerollBtn->SetInteractable(true);
  RestartTweens(gameObject(), tweenRerollShow);
  // Remembered so that the hiding tween plays once, either on the reroll or on the choice.
  rerollBtnshown = true;
}

void UpgradeUIController::ReportRerollOffered() {
  if (IAdController* ads = IAdController::Instance)
    ads->TrackAdOffered(AdType::Incentivized, AdPlacement::ReRollUpgrades);
}

void UpgradeUIController::OnRerollButton() {
  if (!open_ || choosing_) return;
  // Off at once, so a second tap cannot ask for another ad while this one is loading.
  if (adRerollBtn) adRerollBtn->SetInteractable(false);
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  PanelOverlayUI* overlay = ui ? ui->panelOverlayUI.get() : nullptr;
  const platform::Ref<UpgradeUIController> self(this);
  auto showAd = [self](bool available) {
    if (!self) return;
    if (!available) {
      // No ad was to be had, so the player may try again.
      if (self->adRerollBtn) self->adRerollBtn->SetInteractable(true);
      return;
    }
    UpgradeController* upgrades = self->Upgrades();
    // An unwatched or failed video leaves the button off for this choice.
    if (upgrades)
      upgrades->TryShowRerollAd([self] {
        // Tested again because the video takes time, and by its end the screen may be closed or a
        // card taken.
        if (self && self->open_ && !self->choosing_) self->StartCoroutine(self->RerollRoutine());
      });
  };
  if (overlay)
    overlay->ShowWaitForAd("Loading Ads...", showAd);
  else
    showAd(false);
}

platform::Routine UpgradeUIController::RerollRoutine() {
  if (rerollBtnshown) {
    RestartTweens(gameObject(), tweenRerollHide);
    rerollBtnshown = false;
  }
  RestartTweens(gameObject(), tweenRerollAnimate);
  // The cards change halfway through the tween, while it is still moving: a delay of 0.2 and a
  // duration of 1 give a wait of 0.7.
  if (rerollUpgradesTween)
    co_await platform::WaitRealtime(rerollUpgradesTween->delay + rerollUpgradesTween->duration / 2);
  // A card taken during the wait stands; new cards would replace it under its own closing tween.
  if (choosing_) co_return;
  if (UpgradeController* upgrades = Upgrades()) {
    // At most 12, the value of three legendaries.
    ShowCards(upgrades->RerollUpgrades(kCards, upgrades->RerollMinValue(ShownUpgrades())), 0);
  }
  if (rerollPizzazz) {
    rerollPizzazz->SetActive(true);
    co_await platform::WaitRealtime(pizzazzDuration);
    // Tested again, since the object may be gone after the wait.
    if (rerollPizzazz) rerollPizzazz->SetActive(false);
  }
  // Hidden, so one reroll per choice is all the player sees.
  if (adRerollBtn) adRerollBtn->SetInteractable(true);
}

void UpgradeUIController::UpgradeSelected(UpgradeSelection* card) {
  // A second tap, on this card or another, before the close counts nothing.
  if (!open_ || choosing_ || !card || !card->GetSettings()) return;
  // Set before anything else happens, so a tap or reroll arriving during the steps below is turned
  // away.
  choosing_ = true;
  if (adRerollBtn) adRerollBtn->SetInteractable(false);
  RestartTweens(gameObject(), hideID);
  if (rerollBtnshown) {
    RestartTweens(gameObject(), tweenRerollHide);
    rerollBtnshown = false;
  }
  const UpgradePtr chosen = card->GetSettings();
  UpgradeController* upgrades = Upgrades();
  if (upgrades) upgrades->AddUpgradeToRun(chosen, true, false);
  if (setHudUpgrade) setHudUpgrade(*chosen);
  if (upgrades && upgrades->links.AddCurrentUpgrade) upgrades->links.AddCurrentUpgrade(*chosen);
  float closeDelay = 0;
  bool found = false;
  for (int i = 0; i < ShownCount(); ++i) {
    UpgradeSelection* c = activeUpgrades[static_cast<size_t>(i)].get();
    if (!c) continue;
    // Every shown card loses its handler; only the tapped one plays the chosen tween.
    c->Hide(c == card);
    // The first card that has the tween sets the closing delay, and the flag ends the search while
    // the loop goes on hiding cards. If none has it, the delay stays 0.
    if (!found)
      for (platform::TweenAnimation* t : platform::TweenAnimation::WithId(*c->gameObject(), upgradeChosenID)) {
        closeDelay = t->duration;
        found = true;
        break;
      }
  }
  // On the hub: closing the screen ends the routines the screen owns.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  host->StartCoroutine(CloseAfterChoice(closeDelay));
}

platform::Routine UpgradeUIController::CloseAfterChoice(float seconds) {
  const platform::Ref<UpgradeUIController> self(this);
  co_await platform::WaitRealtime(seconds);
  // The hub runs this routine, so the screen may be gone by now and is tested before its members
  // are read. choosing_ is false if the screen was closed meanwhile, which keeps this from closing
  // a newer offer.
  if (self && choosing_) Close();
}

void UpgradeUIController::Close() {
  // Kept before the flags are cleared, so closing twice does not resume the run twice.
  const bool wasOpen = open_;
  open_ = false;
  choosing_ = false;
  // Only a screen that paused the run resumes it.
  if (wasOpen)
    if (RunController* run = gameController ? gameController->runController.Get() : nullptr) run->Unpause();
  SetActive(gameObject(), false);
  UIElement::Close();
}

bool UpgradeUIController::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "Open") Open();
  else if (name == "Close") Close();
  else if (name == "OnRerollButton") OnRerollButton();
  else return false;
  return true;
}

// Must list the same names as ReceiveMessage, or a sender is told wrongly what the screen answers.
bool UpgradeUIController::AnswersMessage(std::string_view name) const {
  return name == "Open" || name == "Close" || name == "OnRerollButton";
}

}  // namespace qv
