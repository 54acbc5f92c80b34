/*
 * Runs the pause menu from opening to resume or quit. Open pauses the run, brings the switches in
 * line with the effect settings and rebuilds the loot rows; Close and a confirmed quit are the two
 * ways out, and both unpause. allowClicks makes Close and QuitPressed do nothing while the menu
 * hides or a confirmation is up, and quitting_ holds from the confirmed quit to the next Open. The
 * upgrade icons live apart from this: outside calls add and remove them, and the end of a run
 * clears them.
 */
#include "screens/PauseMenuUI.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "items/DropController.h"
#include "items/pickups/DropPauseMenu.h"
#include "platform/text/Format.h"
#include "player/JoystickSettingsPopup.h"
#include "progression/WinStreakController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/FadeUI.h"
#include "screens/InGameUI.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "services/effects/EffectsController.h"
#include "toolkit/DevLog.h"
#include "toolkit/Event.h"

namespace qv {

// ---- the menu --------------------------------------------------------------------

namespace {

// Exact comparison of shape and all four colour parts. The upgrade type is not looked at, so two
// settings with the same picture share one icon.
bool SameIcon(const UpgradeIcon& a, const UpgradeIcon& b) {
  return a.shape == b.shape && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a;
}

}  // namespace

void PauseMenuUIController::OnInitialize() {
  SetActive(Menu(), false);
  SetActive(quitConfirmation.get(), false);
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    EventExtensions::AddLazyListener(run->OnRunStart, this, "PauseMenuTitle",
                                     [this] { SetUpTitle(); });
    EventExtensions::AddLazyListener(run->OnRunEnd, this, "PauseMenuUpgrades",
                                     [this](bool) { ResetUpgrades(); });
  }
  // AddListener adds a handler on each call, so a repeated initialization must not come here
  // again: one flip would then run its handler twice.
  if (!bound_) {
    bound_ = true;
    const std::array<std::pair<platform::Toggle*, void (PauseMenuUIController::*)(bool)>, 4>
        toggles{{
            {soundToggle.get(), &PauseMenuUIController::ToggleSound},
            {musicToggle.get(), &PauseMenuUIController::ToggleMusic},
            {hapticToggle.get(), &PauseMenuUIController::ToggleHaptic},
            {shakeToggle.get(), &PauseMenuUIController::ToggleShake},
        }};
    // The handler is copied into the listener, since the table is gone by the time a switch is
    // flipped.
    for (const auto& [toggle, handler] : toggles)
      if (toggle)
        toggle->onValueChanged.AddListener(
            [this, handler = handler](bool on) { (this->*handler)(on); });
    if (joystickSettingsButton)
      joystickSettingsButton->onClick.AddListener([this] { OpenJoystickSettings(); });
  }
  // Each switch and its on-picture start as the stored settings say.
  if (EffectsController* fx = gameController ? gameController->effectsController.Get() : nullptr) {
    const std::array<std::pair<platform::Toggle*, bool>, 4> values{
        {{soundToggle.get(), fx->Sound()},
         {musicToggle.get(), fx->Music()},
         {hapticToggle.get(), fx->Haptic()},
         {shakeToggle.get(), fx->Shake()}}};
    // Set without notifying, so starting up does not write the settings back through the handlers.
    // The on-pictures are therefore set by hand below.
    for (const auto& [toggle, on] : values)
      if (toggle) toggle->SetIsOnWithoutNotify(on);
    SetActive(soundToggleOn.get(), fx->Sound());
    SetActive(musicToggleOn.get(), fx->Music());
    SetActive(hapticToggleOn.get(), fx->Haptic());
    SetActive(shakeToggleOn.get(), fx->Shake());
  }
  // The scene's own row comes first and is the blueprint that RefreshDropPanel clones. Clearing
  // keeps a repeated initialization from listing it twice.
  lootPauseList.clear();
  if (firstLootRow) lootPauseList.emplace_back(firstLootRow.get());
}

// Also false when a parent of the menu is switched off.
bool PauseMenuUIController::IsOpen() const {
  const platform::GameObject* shown = menu ? menu.get() : gameObject();
  return shown && shown->activeInHierarchy();
}

void PauseMenuUIController::SetUpTitle() {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  if (!worldText || !world) return;
  const WorldSettings* settings = world->CurrentWorldSettings();
  // Worlds count from 0 and are shown from 1, so world 0 reads "World 1 - " and its name. Without
  // settings the name is empty and the text keeps its colour.
  worldText->text = platform::Fmt(worldTextFormat, world->CurrentWorld() + 1,
                                  settings ? settings->worldName : std::string());
  if (settings) worldText->color = settings->worldColor;
}

// An upgrade whose picture is already shown levels up that icon; only a new picture makes another
// one. The row and its placeholder text are switched first, as both cases need that.
void PauseMenuUIController::AddCurrentUpgrade(const UpgradeSetting& setting) {
  SetActive(noUpgradesText.get(), false);
  if (upgradeParent) SetActive(upgradeParent->gameObject(), true);
  for (const platform::Ref<UpgradePauseMenu>& shown : currentUpgrades)
    if (shown && shown->GetSettings() &&
        SameIcon(shown->GetSettings()->upgradeIcon, setting.upgradeIcon)) {
      shown->LevelUp();
      return;
    }
  if (!upgradePrefab || !upgradeParent) {
    DevLog::LogWarning(this,
                       "[PauseMenu] No upgrade icon template or row; the upgrade is not shown");
    return;
  }
  platform::GameObject* made =
      gameObject()->scene()->Instantiate(*upgradePrefab, upgradeParent.get());
  auto* iconUi = made ? made->GetComponent<UpgradePauseMenu>() : nullptr;
  if (!iconUi) {
    DevLog::LogWarning(this, "[PauseMenu] The upgrade icon template holds no UpgradePauseMenu");
    return;
  }
  made->SetActive(true);
  // The icon gets its own copy of the setting, so it does not depend on how long the caller's
  // lives.
  iconUi->Setup(std::make_shared<UpgradeSetting>(setting));
  currentUpgrades.emplace_back(iconUi);
}

// Goes by type, unlike adding, which goes by picture. The first match is removed whole, whatever
// level it had reached; an unknown type changes nothing.
void PauseMenuUIController::RemoveUpgrade(UpgradeType type) {
  for (auto it = currentUpgrades.begin(); it != currentUpgrades.end(); ++it) {
    UpgradePauseMenu* shown = it->get();
    if (!shown || !shown->GetSettings() || shown->GetSettings()->upgradeType != type) continue;
    gameObject()->scene()->Destroy(shown->gameObject());
    // This invalidates the iterator, so the loop has to be left by the return below.
    currentUpgrades.erase(it);
    if (currentUpgrades.empty()) {
      SetActive(noUpgradesText.get(), true);
      if (upgradeParent) SetActive(upgradeParent->gameObject(), false);
    }
    return;
  }
}

// Destroys everything under the row, listed in currentUpgrades or not, and brings the placeholder
// text back.
void PauseMenuUIController::ResetUpgrades() {
  currentUpgrades.clear();
  if (upgradeParent) {
    // Taken as a copy, so destroying a child cannot disturb the loop over them.
    const std::vector<platform::Transform*> children = upgradeParent->children();
    for (platform::Transform* child : children) gameObject()->scene()->Destroy(child->gameObject());
    SetActive(upgradeParent->gameObject(), false);
  }
  SetActive(noUpgradesText.get(), true);
}

void PauseMenuUIController::SyncToggles() {
  EffectsController* fx = gameController ? gameController->effectsController.Get() : nullptr;
  if (!fx) return;
  // A switch changed elsewhere (the settings popup) is flipped here, which
  // runs its handler and so its on-picture.
  const std::array<std::pair<platform::Toggle*, bool>, 4> values{
      {{soundToggle.get(), fx->Sound()},
       {musicToggle.get(), fx->Music()},
       {hapticToggle.get(), fx->Haptic()},
       {shakeToggle.get(), fx->Shake()}}};
  // Switches that already agree are left alone, so their handlers do not run.
  for (const auto& [toggle, on] : values)
    if (toggle && toggle->isOn() != on) toggle->SetIsOn(on);
}

// Shared by the four handlers: passes the new value to the given setter and shows the picture to
// match. The picture follows the switch even without an effects controller.
void PauseMenuUIController::ApplySwitch(void (EffectsController::*set)(bool),
                                        platform::GameObject* onPicture, bool on) {
  if (EffectsController* fx = gameController ? gameController->effectsController.Get() : nullptr)
    (fx->*set)(on);
  SetActive(onPicture, on);
}

void PauseMenuUIController::ToggleSound(bool on) {
  ApplySwitch(&EffectsController::ToggleSound, soundToggleOn.get(), on);
}
void PauseMenuUIController::ToggleMusic(bool on) {
  ApplySwitch(&EffectsController::ToggleMusic, musicToggleOn.get(), on);
}
void PauseMenuUIController::ToggleHaptic(bool on) {
  ApplySwitch(&EffectsController::ToggleHaptic, hapticToggleOn.get(), on);
}
void PauseMenuUIController::ToggleShake(bool on) {
  ApplySwitch(&EffectsController::ToggleShake, shakeToggleOn.get(), on);
}

void PauseMenuUIController::OpenJoystickSettings() {
  if (!joystickSettingsPopup) {
    DevLog::LogWarning(this, "[PauseMenu] No stick settings popup template");
    return;
  }
  platform::GameObject* made =
      gameObject()->scene()->Instantiate(*joystickSettingsPopup, transform());
  auto* popup = made ? made->GetComponentInChildren<JoystickSettingsPopup>(true) : nullptr;
  if (!popup) {
    DevLog::LogWarning(this,
                       "[PauseMenu] The stick settings template holds no JoystickSettingsPopup");
    return;
  }
  // The popup is made anew on each call and is given this menu before it is shown.
  popup->Initialize(this);
  popup->Show();
}

void PauseMenuUIController::Open() {
  allowClicks = true;
  quitting_ = false;
  SetActive(Menu(), true);
  SetActive(quitConfirmation.get(), false);
  SyncToggles();
  // Pausing is idempotent, so a second opening stacks nothing.
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    run->Pause();
  // The loot is counted only here, so the rows show the run as it stood at the opening.
  RefreshDropPanel();
  RestartTweens(Menu(), openAnimation);
}

// Shows one row per rarity held, lowest first, with its item count. Rows are cloned when there are
// too few, kept for later openings and hidden when not needed. With no items, the panel shrinks to
// fit the placeholder text.
void PauseMenuUIController::RefreshDropPanel() {
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  DropController* drops = level ? level->dropController.get() : nullptr;
  std::map<int, int> perRarity;  // ascending rarity
  if (drops)
    for (const ItemPtr& item : drops->CurrentRunLoot())
      if (item) ++perRarity[static_cast<int>(item->rarity)];
  if (perRarity.empty()) {
    for (const platform::Ref<DropPauseMenu>& row : lootPauseList)
      if (row) SetActive(row->gameObject(), false);
    if (noLootText) {
      SetActive(noLootText->gameObject(), true);
      if (lootPanel)
        lootPanel->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal,
                                             noLootText->preferredWidth() + lootPanelPadding);
    }
    return;
  }
  if (noLootText) SetActive(noLootText->gameObject(), false);
  // Half the padding is both the outer margin and the gap. With padding 60 and three rows 100
  // wide, the rows sit at x 30, 160 and 290, and the panel is 60 + 300 + 60 = 420 wide.
  const float h = lootPanelPadding / 2;
  float w = 0;
  std::size_t i = 0;
  for (const auto& [rarity, count] : perRarity) {
    if (i >= lootPauseList.size()) {
      DropPauseMenu* blueprint = lootPauseList.empty() ? nullptr : lootPauseList.front().get();
      platform::GameObject* made =
          blueprint && lootPanel
              ? gameObject()->scene()->Instantiate(*blueprint->gameObject(), lootPanel->transform())
              : nullptr;
      DropPauseMenu* row = made ? made->GetComponent<DropPauseMenu>() : nullptr;
      // Without a usable template the rows placed so far stay, and the panel is sized for those.
      if (!row) break;
      lootPauseList.emplace_back(row);
    }
    DropPauseMenu* row = lootPauseList[i].get();
    if (!row) break;
    row->SetUpDrop(count, static_cast<ItemRarity>(rarity));
    if (platform::RectTransform* rect = row->myRect()) {
      // The last row's width also stands for all rows in the panel width below, so rows are
      // expected to be equally wide.
      w = rect->sizeDelta().x;
      rect->SetAnchoredPosition({h + static_cast<float>(i) * (h + w), rect->anchoredPosition().y});
    }
    ++i;
  }
  // Rows really placed, which is fewer than the rarities if the loop broke off. Those beyond it
  // are left from a fuller opening.
  const std::size_t n = i;
  for (std::size_t k = n; k < lootPauseList.size(); ++k)
    if (lootPauseList[k]) SetActive(lootPauseList[k]->gameObject(), false);
  // The test on n keeps the unsigned n - 1 from wrapping round when no row was placed.
  if (lootPanel)
    lootPanel->SetSizeWithCurrentAnchors(
        platform::RectTransform::Axis::Horizontal,
        lootPanelPadding + static_cast<float>(n) * w + static_cast<float>(n > 0 ? n - 1 : 0) * h);
}

// allowClicks stays false from here until the next opening, so a second tap cannot start a second
// resume.
void PauseMenuUIController::Close() {
  if (!allowClicks) return;
  allowClicks = false;
  RestartTweens(Menu(), hideAnimation);
  GameController* hub = gameController;
  // The routine switches off the menu, which may be this very object, and still has to unpause
  // afterwards, so the hub hosts it when there is one.
  platform::Component* host = hub ? static_cast<platform::Component*>(hub) : this;
  host->StartCoroutine(HideThenResume());
}

platform::Routine PauseMenuUIController::HideThenResume() {
  const platform::Ref<PauseMenuUIController> self(this);
  co_await platform::WaitRealtime(hideDuration);
  // The hub can outlive this menu, so no member may be touched after the wait before this check.
  if (!self) co_return;
  SetActive(Menu(), false);
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    run->Unpause();
}

// Leaves allowClicks false while the confirmation is up, so neither Close nor another QuitPressed
// works beneath it.
void PauseMenuUIController::QuitPressed() {
  if (!allowClicks) return;
  allowClicks = false;
  WinStreakController* streak =
      gameController ? gameController->winStreakController.Get() : nullptr;
  // The streak warning needs both a controller and a positive answer; otherwise the plain progress
  // warning is used.
  if (warningText)
    warningText->text = streak && streak->CheckWinStreak() ? winstreakText : progressText;
  SetActive(quitConfirmation.get(), true);
  RestartTweens(quitConfirmation.get(), showQuitAnimation);
}

void PauseMenuUIController::QuitConfirmCanceled() {
  // Once the quit is confirmed, a late cancel must not take the confirmation away. allowClicks
  // cannot be tested here, as it is false whenever the confirmation is up.
  if (quitting_) return;
  allowClicks = true;
  RestartTweens(quitConfirmation.get(), hideQuitAnimation);
  GameController* hub = gameController;
  platform::Component* host = hub ? static_cast<platform::Component*>(hub) : this;
  host->StartCoroutine(HideConfirmationLater());
}

platform::Routine PauseMenuUIController::HideConfirmationLater() {
  const platform::Ref<PauseMenuUIController> self(this);
  // QuitPressed and Close both clear allowClicks, so false after the wait means a newer action has
  // taken over.
  co_await platform::WaitRealtime(hideQuitDuration);
  // A confirmation opened again meanwhile stays.
  if (self && allowClicks) SetActive(quitConfirmation.get(), false);
}

void PauseMenuUIController::QuitConfirmPressed() {
  // One confirmation cancels the run once: further taps while the fade runs
  // would cancel it again.
  if (quitting_ || !IsOpen()) return;
  quitting_ = true;
  allowClicks = true;
  const platform::Ref<PauseMenuUIController> self(this);
  // May run only after the fade, so it holds a checked reference instead of this and looks the
  // controllers up when it runs.
  auto cancel = [self] {
    if (!self) return;
    GameController* hub = self->gameController;
    RunController* run = hub ? hub->runController.Get() : nullptr;
    // The run is cancelled while still paused, so it does not play on between the two calls.
    if (run) run->CancelRun();
    SetActive(self->Menu(), false);
    if (run) run->Unpause();
    UIController* ui = hub ? hub->uiController.Get() : nullptr;
    if (MainMenuUI* mainMenu = ui ? ui->mainMenuUI.get() : nullptr) mainMenu->Open();
    if (InGameUI* inGame = ui ? ui->inGameUI.get() : nullptr) inGame->Close();
  };
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  // Without a fade screen the quit happens at once instead of being lost.
  if (FadeUI* fade = ui ? ui->fadeUI.get() : nullptr)
    fade->DoAfterFade(cancel, 0.5f);
  else
    cancel();
}

// Calls the method of the same name; an unknown name returns false and does nothing.
bool PauseMenuUIController::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "Open")
    Open();
  else if (name == "Close")
    Close();
  else if (name == "QuitPressed")
    QuitPressed();
  else if (name == "QuitConfirmCanceled")
    QuitConfirmCanceled();
  else if (name == "QuitConfirmPressed")
    QuitConfirmPressed();
  else if (name == "OpenJoystickSettings")
    OpenJoystickSettings();
  else
    return false;
  return true;
}

// Must list the same names as ReceiveMessage, so a new message has to be added in both.
bool PauseMenuUIController::AnswersMessage(std::string_view name) const {
  return name == "Open" || name == "Close" || name == "QuitPressed" ||
         name == "QuitConfirmCanceled" || name == "QuitConfirmPressed" ||
         name == "OpenJoystickSettings";
}

}  // namespace qv
