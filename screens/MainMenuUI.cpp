/*
 * Wires the menu's parts together at initialisation, then carries out the tab switches: each tab
 * has an open and a close path here, and only the map tab brings the floating widgets back. An
 * upgrade is settled by BuyPermanentUpgrade before anything moves; the roulette is a show that
 * ends on the type already chosen. The result still to be announced waits in upgradeFinished, and
 * whichever comes first, the end of the roulette or the closing of the panel, takes it out and
 * calls it. Two routine handles, one for the roulette and one for the delayed switching off of the
 * panel, let a tab change cancel what is still running.
 */
#include "screens/MainMenuUI.h"

#include <algorithm>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "core/SoundSettings.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/screens/RecycleShopUI.h"
#include "platform/text/Format.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/PermanentUpgradeSettings.h"
#include "screens/BackgroundUI.h"
#include "screens/EnergyPopupUI.h"
#include "screens/EnergyUICounter.h"
#include "screens/ExperienceUICounter.h"
#include "screens/GenericUICounter.h"
#include "screens/MainMenuPlayer.h"
#include "screens/PermanentUpgradeUI.h"
#include "screens/WorldInfoUI.h"
#include "services/rateus/RateUsController.h"
#include "services/sound/MusicController.h"
#include "toolkit/DevLog.h"

namespace qv {

PermanentUpgradeController* MainMenuUI::upgradesController() const {
  return gameController ? gameController->permanentUpgradeController.Get() : nullptr;
}

// Each link a part needs (the popup's counter, the bar's and the cards' menu) is set before that
// part's Initialize, so it is in place when Initialize runs. Parts that are not assigned are
// skipped; without a game controller the coin and gem counters are not initialised at all.
void MainMenuUI::OnInitialize() {
  UIElement::OnInitialize();
  GameController* hub = gameController;
  if (IAPMenuUI* shop = iapMenuUI.get()) shop->Initialize(this);
  if (GameBehaviour* hero = mainMenuPlayer.get()) hero->Initialize(this);
  if (ProgressPopupController* popup = progressPopup.get()) popup->Initialize(this);
  if (ProgressWarningPopupController* popup = progressWarningPopup.get()) popup->Initialize(this);
  for (auto* part : {&eventPopup, &inventoryUI, &recycleShopUI})
    if (GameBehaviour* gb = part->get()) gb->Initialize(this);
  if (EnergyPopupUI* popup = energyPopup.get()) {
    popup->energyCounter = energyCounter;
    popup->Initialize(this);
  }
  if (Widget* w = eventButton.get()) w->Initialize(this);
  if (Widget* w = ShopOffer.get()) w->Initialize(this);
  if (BottomBarUI* bar = bottombar.get()) {
    bar->mainMenu.Reset(this);
    bar->Initialize(this);
  }
  if (CurrencyController* wallets = hub ? hub->currencies.Get() : nullptr) {
    if (GenericUICounter* coins = coinCounter.get())
      coins->Initialize(hub, wallets->SoftCurrency().Current(),
                        wallets->SoftCurrency().OnSoftCurrencyChanged);
    if (GenericUICounter* gems = gemCounter.get())
      gems->Initialize(hub, wallets->HardCurrency().Current(),
                       wallets->HardCurrency().OnHardCurrencyChanged);
  }
  if (ExperienceUICounter* xp = experienceCounter.get()) xp->Initialize(hub);
  if (MainMenuSettingsPopup* popup = settingsPopup.get()) popup->Initialize(this);
  if (TutorialUI* layer = tutorialUI.get()) layer->Initialize(this);
  if (Widget* w = pendingChest.get()) w->Initialize(this);
  if (WorldInfoUI* info = worldInfoUI.get()) info->Initialize(this);
  EnergyController* energy = hub ? hub->energyController.Get() : nullptr;
  if (EnergyUICounter* counter = energyCounter.get()) {
    // With energy switched off in the settings, or with no energy controller, the counter is
    // hidden instead of initialised.
    if (energy && energy->settings->enabled) {
      counter->energyPopup = energyPopup;
      counter->Initialize(hub);
    } else {
      SetActive(counter->gameObject(), false);
    }
  }
  for (auto& card : upgrades)
    if (PermanentUpgradeUI* c = card.get()) {
      c->menu.Reset(this);
      c->Initialize(hub);
    }
  SetActive(upgradePanel.get(), false);
  if (hub && hub->backgroundUiController) hub->backgroundUiController->EnableWorldSelect();
  if (!bound_) {
    // Code-bound once: a second initialisation adds no second listener.
    bound_ = true;
    if (coinCounter && coinCounter->myButton)
      coinCounter->myButton->onClick.AddListener([this] { OnClickCoinCounter(); });
    if (gemCounter && gemCounter->myButton)
      gemCounter->myButton->onClick.AddListener([this] { OnClickGemCounter(); });
    // A second listener on the same two buttons, so a tap on coins or gems puts the energy popup
    // away even when the lootbox tutorial keeps the shop from opening.
    if (energyPopup)
      for (auto* counter : {&coinCounter, &gemCounter})
        if (*counter && (*counter)->myButton)
          (*counter)->myButton->onClick.AddListener([this] {
            if (energyPopup) energyPopup->Hide(false);
          });
  }
  // The resting place that every slide in or out of the panel is given. It is read here, before
  // this class has started any slide.
  if (upgradePanel) upgradeStartPosition = upgradePanel->transform().localPosition();
  if (ItemController* items = hub ? hub->itemController.Get() : nullptr)
    if (EquipmentController* equipment = items->equipment.get()) {
      EventExtensions::AddLazyListener(equipment->OnEquip, this, &MainMenuUI::OnEquipmentChanged);
      EventExtensions::AddLazyListener(equipment->OnUnEquip, this, &MainMenuUI::OnEquipmentChanged);
    }
  if (BottomBarUI* bar = bottombar.get())
    EventExtensions::AddLazyListener(bar->OnButtonClicked, this, &MainMenuUI::OnTabChanged);
  // Two heights packed in one vector: x is the hero's y and y is the upgrade cards' y.
  // AdjustPlayerAndUpgrade reads them back in the same order.
  storedYPos = {playerTransform ? playerTransform->localPosition().y : 0,
                upgradesRectTransform ? upgradesRectTransform->anchoredPosition().y : 0};
  SetWidgetVisibility(true);
  // The event is raised directly and Open() is not called here, so the upgrade button's listener,
  // the costs and the menu music wait for the first Open().
  OnOpen.Invoke();
}

void MainMenuUI::EquipmentChanged() {
  UpdateUpgradeValues();
  UpdateUpgradeUI();
}

void MainMenuUI::OnEquipmentChanged(ItemPtr) { EquipmentChanged(); }

void MainMenuUI::OnTabChanged(BottomBarType type) {
  if (settingsButton) settingsButton->gameObject()->SetActive(type == BottomBarType::WorldSelect);
}

void MainMenuUI::Open() {
  SetActive(gameObject(), true);
  if (gameController && gameController->backgroundUiController)
    gameController->backgroundUiController->Show();
  if (upgradeButton) {
    // Dropping the earlier listener first keeps one listener however often Open() runs; with two,
    // a single tap would buy twice.
    upgradeButton->onClick.RemoveListener(buttonToken_);
    buttonToken_ = upgradeButton->onClick.AddListener([this] { OnUpgradeButton(); });
  }
  UpdateUpgradeValues();
  UpdateUpgradeUI();
  if (gameController)
    if (RateUsController* rateUs = gameController->rateUsController.Get(); rateUs && rateUs->HaveAppendState())
      gameController->StartCoroutine(ShowRateUsLater(platform::Ref<RateUsController>(rateUs), rateUsShowDelay));
  if (gameController)
    if (MusicController* music = gameController->musicController.Get()) music->PlayMainMenuMusic();
  UIElement::Open();
}

void MainMenuUI::Close() {
  if (gameController && gameController->backgroundUiController)
    gameController->backgroundUiController->Hide();
  SetActive(gameObject(), false);
  UIElement::Close();
}

void MainMenuUI::OpenMainMenu(MoveDirection direction) {
  // A DelayedClose left over from a quick switch away and back would otherwise switch off the
  // panel that is being opened.
  if (closeRoutine_) closeRoutine_.Stop();
  SetWidgetVisibility(false);
  SetActive(upgradePanel.get(), true);
  if (worldName) worldName->gameObject()->SetActive(false);
  Open();
  if (upgradePanel)
    BottomBarUI::MoveObject(direction, MoveType::In, upgradePanel->transform(),
                            upgradeStartPosition, true);
}

// Leaving during the roulette must not lose the result: the pending announcement is made at once
// with the type stored when the roulette began, and only then is the routine stopped. If the
// roulette has already announced, upgradeFinished is empty and nothing is said twice. Stopping it
// in its last second skips the step that turns the button on again; the next Open() does that
// through UpdateUpgradeUI.
void MainMenuUI::DisablePlayerUpgrades(MoveDirection direction) {
  if (auto finished = std::exchange(upgradeFinished, {})) finished(currentPermanentUpgradeType);
  if (upgradeRoutine_) upgradeRoutine_.Stop();
  if (closeRoutine_) closeRoutine_.Stop();
  if (upgradeButton) upgradeButton->onClick.RemoveListener(buttonToken_);
  buttonToken_ = 0;
  if (upgradePanel) {
    BottomBarUI::MoveObject(direction, MoveType::Out, upgradePanel->transform(),
                            upgradeStartPosition, true);
    closeRoutine_ = StartCoroutine(DelayedClose());
  }
}

platform::Routine MainMenuUI::ShowRateUsLater(platform::Ref<RateUsController> rateUs, float delay) {
  co_await platform::Wait(delay);
  // The controller may have gone during the delay, so the reference is tested again.
  if (rateUs) rateUs->ShowRateUs();
}

platform::Routine MainMenuUI::DelayedClose() {
  // Leaves the panel active while it slides out. The wait counts real time, so a changed time
  // scale does not stretch it.
  co_await platform::WaitRealtime(BottomBarUI::animationDuration);
  SetActive(upgradePanel.get(), false);
}

void MainMenuUI::OpenWorldSelect() {
  if (worldName) {
    worldName->gameObject()->SetActive(true);
    RestartTweens(worldName->gameObject(), worldNameShowAnimation);
  }
  SetWidgetVisibility(true);
}

void MainMenuUI::OpenShopMenu(MoveDirection direction) {
  SetWidgetVisibility(false);
  if (IAPMenuUI* shop = iapMenuUI.get()) shop->Open(direction);
}

void MainMenuUI::OpenRecycleShop(MoveDirection direction) {
  // The widgets are hidden even when the reference holds no RecycleShopUI and nothing opens.
  SetWidgetVisibility(false);
  if (auto* recycle = dynamic_cast<RecycleShopUI*>(recycleShopUI.get())) recycle->Open(direction);
}
void MainMenuUI::CloseShopMenu(MoveDirection direction) {
  if (IAPMenuUI* shop = iapMenuUI.get()) shop->Close(direction);
}
void MainMenuUI::CloseRecycleShop(MoveDirection direction) {
  if (auto* recycle = dynamic_cast<RecycleShopUI*>(recycleShopUI.get())) recycle->Close(direction);
}

void MainMenuUI::SetWidgetVisibility(bool visible) {
  for (auto* w : {&eventButton, &pendingChest, &ShopOffer})
    if (Widget* widget = w->get()) widget->SetVisibility(visible);
}

void MainMenuUI::SetActiveObjects(bool mainMenuActive) { SetActive(upgradePanel.get(), mainMenuActive); }

// Level and value are read when the announcement is made, not when the upgrade was bought. Called
// through upgradeFinished by Roulette or DisablePlayerUpgrades.
void MainMenuUI::UpgradeFinished(PermanentUpgradeType chosen) {
  PermanentUpgradeController* c = upgradesController();
  if (!c) return;
  OnUpgradeAnimationDone.Invoke(chosen, c->GetCurrentLevel(chosen),
                                c->ProcessUpgrade(chosen, true, true, nullptr));
}

void MainMenuUI::UpdateUpgradeValues() {
  PermanentUpgradeController* c = upgradesController();
  if (!c) return;
  for (auto& card : upgrades)
    if (PermanentUpgradeUI* u = card.get())
      u->Setup(c->GetCurrentLevel(u->upgradeType), c->ProcessUpgrade(u->upgradeType, true, true, nullptr));
}

// Without an upgrade controller everything stays as it was; without a wallet the upgrade counts as
// not affordable. The button and both notification marks follow the same test, so they agree after
// each call.
void MainMenuUI::UpdateUpgradeUI() {
  PermanentUpgradeController* c = upgradesController();
  CurrencyController* wallets = gameController ? gameController->currencies.Get() : nullptr;
  if (!c) return;
  currentUpgradeCost = c->GetCurrentUpgradeCost();
  const bool affordable = wallets && wallets->SoftCurrency().CanAfford(currentUpgradeCost);
  if (upgradeButton) upgradeButton->SetInteractable(affordable);
  SetActive(upgradeNotification.get(), affordable);
  SetActive(upgradeNotificationBorder.get(), affordable);
  const int limit = gameController && gameController->artSettings
                        ? gameController->artSettings->currencyTruncateLimit
                        : 6;
  if (upgradeCostText) upgradeCostText->text = currentUpgradeCost.ValueStringNonTruncated(limit);
}

void MainMenuUI::OnUpgradeButton() {
  // Turned off before buying, so a second tap cannot buy again while the roulette runs. When
  // nothing is bought it stays off until the next UpdateUpgradeUI.
  if (upgradeButton) upgradeButton->SetInteractable(false);
  PermanentUpgradeController* c = upgradesController();
  if (!c) return;
  std::optional<PermanentUpgradeType> chosen = c->BuyPermanentUpgrade();
  if (!chosen) return;
  if (upgradeRoutine_) upgradeRoutine_.Stop();
  upgradeRoutine_ = StartCoroutine(Roulette(*chosen));
}

// Reports the first problem found. The comparisons are negated so that a delay that is not a
// number fails too. Zero fast cycles are allowed; zero slow cycles are not, because the landing
// step lies in the last slow cycle.
std::string MainMenuUI::RouletteProblem(const PermanentUpgradeSettings& s) {
  if (!(s.minDelay > 0)) return "minDelay must be above 0";
  if (!(s.maxDelay >= s.minDelay)) return "maxDelay must be at least minDelay";
  if (s.cyclesBeforeSlowdown < 0) return "cyclesBeforeSlowdown must not be negative";
  if (s.slowDownCycles < 1) return "slowDownCycles must be at least 1";
  return {};
}

std::vector<MainMenuUI::RouletteStep> MainMenuUI::RoulettePlan(PermanentUpgradeType chosen,
                                                               const PermanentUpgradeSettings& s,
                                                               bool* fellBack) {
  std::vector<RouletteStep> plan;
  const int type = static_cast<int>(chosen);
  const bool usable = RouletteProblem(s).empty();
  if (fellBack) *fellBack = !usable;
  if (!usable) {
    // Missing or zero settings would land on nothing: land in one step.
    plan.push_back({type, true, 0});
    return plan;
  }
  // The fast part: whole rounds over the four cards, each bump followed by the shortest delay. Two
  // cycles give 8 bumps.
  for (int i = 0; i < 4 * s.cyclesBeforeSlowdown; ++i) plan.push_back({i % 4, false, s.minDelay});
  // The landing index within the slow part: all slow cycles but the last in full, then on to the
  // chosen card. Type 2 with 3 slow cycles gives 2 + 12 - 4 = 10, and 10 % 4 is card 2 again. This
  // holds for type numbers 0 to 3; a larger one would never be reached by the loop.
  const int stop = type + 4 * s.slowDownCycles - 4;
  for (int i = 0; i < 4 * s.slowDownCycles; ++i) {
    if (i == stop) {
      plan.push_back({i % 4, true, 0});
      break;
    }
    // Falls from 1 towards 0 as the landing nears: with stop 10, step 0 gives 1 and step 9 gives
    // 0.1. The curve therefore is read from its right end to its left.
    const float t = stop != 0 ? 1.0f - static_cast<float>(i) / static_cast<float>(stop) : 1.0f;
    // The curve's value blends the two delays: with 0.1 and 0.5, a value of 0.5 waits 0.3.
    plan.push_back({i % 4, false, s.minDelay + (s.maxDelay - s.minDelay) * s.slowdownCurve.Evaluate(t)});
  }
  return plan;
}

platform::Routine MainMenuUI::Roulette(PermanentUpgradeType chosen) {
  // The menu can be destroyed during a wait, so this reference is tested after each one before any
  // member is touched.
  const platform::Ref<MainMenuUI> self(this);
  SetActive(upgradeNotification.get(), false);
  SetActive(upgradeNotificationBorder.get(), false);
  // Set before the first wait, together with the type, so that DisablePlayerUpgrades can finish
  // the job at any point of the show.
  upgradeFinished = [this](PermanentUpgradeType t) { UpgradeFinished(t); };
  currentPermanentUpgradeType = chosen;
  const qv::GameSettings* settings = GameSettings();
  const PermanentUpgradeSettings defaults;
  bool fellBack = false;
  const std::vector<RouletteStep> plan =
      RoulettePlan(chosen, settings ? settings->permanentUpgradeSettings : defaults, &fellBack);
  if (fellBack)
    DevLog::LogWarning(this, "[MainMenu] The upgrade roulette's delays or cycles are missing or 0; "
                             "it lands in one step");
  const std::string rouletteSound = soundSettings() ? soundSettings()->SFX.upgradeRoulette : "No Sound";
  for (const RouletteStep& step : plan) {
    // The step's number is used directly as an index, so the cards must stand in the order of the
    // type's numeric values. A missing card only loses its animation; the sound and the wait
    // remain.
    PermanentUpgradeUI* card = step.card < static_cast<int>(upgrades.size()) ? upgrades[step.card].get() : nullptr;
    if (step.landing) {
      if (card && card->upgradeAnimation) platform::TweenAnimation::RestartById(card->upgradeAnimation->id);
      break;
    }
    if (card && card->bumpAnimation) card->bumpAnimation->Restart();
    PlaySFX(rouletteSound);
    co_await platform::Wait(step.waitAfter);
    if (!self) co_return;
  }
  // The texts are indexed by type number as well. Without settings for the type the text reads
  // "+0".
  const int index = static_cast<int>(chosen);
  if (index < static_cast<int>(upgradeTexts.size()) && upgradeTexts[index]) {
    const qv::GameSettings* gs = GameSettings();
    const PermanentUpgradeSetting* one = gs ? gs->permanentUpgradeSettings->GetSettings(chosen) : nullptr;
    upgradeTexts[index]->text = platform::Fmt("+{0}", one ? one->GetIncrease() : 0);
    upgradeTexts[index]->gameObject()->SetActive(true);
  }
  PlaySFX(soundSettings() ? soundSettings()->SFX.upgradeResult : "No Sound");
  // Emptied before it is called, so leaving the panel during the wait below does not announce the
  // same upgrade again.
  if (auto finished = std::exchange(upgradeFinished, {})) {
    finished(chosen);
    if (auto* hero = dynamic_cast<MainMenuPlayer*>(mainMenuPlayer.get())) {
      hero->PlayCelebrationAnimation();
      hero->EmitUpgradeParticles(chosen);
    }
    co_await platform::Wait(1);
    if (!self) co_return;
    if (upgradeButton) upgradeButton->SetInteractable(true);
    // Has the last word on the button: it goes off again if the next upgrade costs more than the
    // wallet holds.
    UpdateUpgradeUI();
  }
}

void MainMenuUI::OnClickGemCounter() {
  // An unset callback counts as a tutorial not yet completed, so the tap does nothing.
  if (!lootboxTutorialCompleted || !lootboxTutorialCompleted()) return;
  if (BottomBarUI* bar = bottombar.get()) bar->OpenIAPMenu(1);
}

void MainMenuUI::OnClickCoinCounter() {
  if (!lootboxTutorialCompleted || !lootboxTutorialCompleted()) return;
  if (BottomBarUI* bar = bottombar.get()) bar->OpenIAPMenu(2);
}

// True moves the cards and the hero to the fixed heights and centres the hero at x 0; false puts
// back the heights stored by OnInitialize, which must have run before, and leaves x alone.
void MainMenuUI::AdjustPlayerAndUpgrade(bool hiddenEquip) {
  if (hiddenEquip) {
    if (upgradesRectTransform) {
      platform::Vector2 p = upgradesRectTransform->anchoredPosition();
      upgradesRectTransform->SetAnchoredPosition({p.x, upgradeYPos});
    }
    if (playerTransform) {
      platform::Vector3 p = playerTransform->localPosition();
      playerTransform->SetLocalPosition({0, playerYPos, p.z});
    }
    return;
  }
  if (upgradesRectTransform) {
    platform::Vector2 p = upgradesRectTransform->anchoredPosition();
    upgradesRectTransform->SetAnchoredPosition({p.x, storedYPos.y});
  }
  if (playerTransform) {
    platform::Vector3 p = playerTransform->localPosition();
    playerTransform->SetLocalPosition({p.x, storedYPos.x, p.z});
  }
}

void MainMenuUI::ShowEquipmentSlots() {
  if (GameBehaviour* panel = inventoryUI.get()) SetActive(panel->gameObject(), true);
  AdjustPlayerAndUpgrade(false);
}

// Returns whether the name is known, not whether something happened: "OpenSettings" counts as
// handled even with no popup assigned. A name added here must also be added to AnswersMessage.
bool MainMenuUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OnUpgradeButton") OnUpgradeButton();
  else if (name == "OnClickGemCounter") OnClickGemCounter();
  else if (name == "OnClickCoinCounter") OnClickCoinCounter();
  else if (name == "OpenSettings") {
    if (MainMenuSettingsPopup* popup = settingsPopup.get()) popup->Show();
  } else return false;
  return true;
}

bool MainMenuUI::AnswersMessage(std::string_view name) const {
  return name == "OnUpgradeButton" || name == "OnClickGemCounter" || name == "OnClickCoinCounter" ||
         name == "OpenSettings";
}

}  // namespace qv
