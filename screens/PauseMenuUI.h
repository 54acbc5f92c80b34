/*
 * Declares the pause menu's component: the scene parts, texts and timings set from outside, the
 * entry points reached by call, listener or message name, and the state they share. Fields visits
 * what is set from outside, while the click lock, the quit flag and the two row lists are run-time
 * state and stay out of it. OnInitialize has to run before the switches do anything, as it binds
 * their handlers and fills the loot list with its first row.
 */
#pragma once
// The in-run pause menu: the world played, the run's upgrades and items,
// four effect switches and the stick-style popup; resume, or quit through a
// confirmation that cancels the run behind a fade.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "core/UIBehaviour.h"
#include "items/pickups/DropPauseMenu.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/UpgradeSettings.h"
#include "screens/UpgradeSelection.h"

namespace qv {

class EffectsController;
class JoystickSettingsPopup;

class PauseMenuUIController : public UIBehaviour {
  PLATFORM_COMPONENT(PauseMenuUIController)

 public:
  std::string openAnimation = "PauseMenu_Show";
  std::string hideAnimation = "PauseMenu_Hide";
  // Real seconds from Close to the menu going off and the run resuming. A value shorter than the
  // hide animation cuts it off.
  float hideDuration = 0.25f;
  platform::Ref<platform::GameObject> menu;  // the shown part; this object when unset
  platform::Ref<platform::Text> worldText;
  // {0} is the world's number counted from 1, {1} its name.
  std::string worldTextFormat = "World {0} - {1}";
  platform::Ref<platform::Transform> upgradeParent;
  platform::Ref<platform::GameObject> upgradePrefab;
  platform::Ref<platform::GameObject> noUpgradesText;
  platform::Ref<platform::GameObject> quitConfirmation;
  std::string showQuitAnimation = "QuitConfirmation_Show";
  std::string hideQuitAnimation = "QuitConfirmation_Hide";
  float hideQuitDuration = 0.25f;
  // Cleared by Close and QuitPressed, which both do nothing while it is false; set again by Open
  // and by cancelling or confirming the quit.
  bool allowClicks = true;
  platform::Ref<platform::Text> warningText;
  std::string progressText = "All progress and loot from this run will be lost!";
  std::string winstreakText =
      "All progress and loot from this run will be lost and your win streak will be reset!";
  platform::Ref<platform::Toggle> soundToggle, musicToggle, hapticToggle, shakeToggle;
  platform::Ref<platform::GameObject> soundToggleOn, musicToggleOn, hapticToggleOn, shakeToggleOn;
  platform::Ref<platform::RectTransform> lootPanel;
  // Both the first row shown and the template for further ones; without it no loot row can be
  // made.
  platform::Ref<DropPauseMenu> firstLootRow;
  // The whole horizontal padding: half of it goes on each side, and half between two rows.
  float lootPanelPadding = 60;
  platform::Ref<platform::Text> noLootText;
  platform::Ref<platform::Button> joystickSettingsButton;
  platform::Ref<platform::GameObject> joystickSettingsPopup;

  // One entry per different icon, not per upgrade taken: a repeat levels up the entry it matches.
  std::vector<platform::Ref<UpgradePauseMenu>> currentUpgrades;
  // Grows to the largest number of rarities shown so far; spare rows are hidden, not destroyed.
  std::vector<platform::Ref<DropPauseMenu>> lootPauseList;

  // Each name is the key its value is visited under, so renaming one also changes what it is
  // matched by.
  template <class V>
  void Fields(V& v) {
    v("openAnimation", openAnimation);
    v("hideAnimation", hideAnimation);
    v("hideDuration", hideDuration);
    v("menu", menu);
    v("worldText", worldText);
    v("worldTextFormat", worldTextFormat);
    v("upgradeParent", upgradeParent);
    v("upgradePrefab", upgradePrefab);
    v("noUpgradesText", noUpgradesText);
    v("quitConfirmation", quitConfirmation);
    v("showQuitAnimation", showQuitAnimation);
    v("hideQuitAnimation", hideQuitAnimation);
    v("hideQuitDuration", hideQuitDuration);
    v("warningText", warningText);
    v("progressText", progressText);
    v("winstreakText", winstreakText);
    v("soundToggle", soundToggle);
    v("musicToggle", musicToggle);
    v("hapticToggle", hapticToggle);
    v("shakeToggle", shakeToggle);
    v("soundToggleOn", soundToggleOn);
    v("musicToggleOn", musicToggleOn);
    v("hapticToggleOn", hapticToggleOn);
    v("shakeToggleOn", shakeToggleOn);
    v("lootPanel", lootPanel);
    v("firstLootRow", firstLootRow);
    v("lootPanelPadding", lootPanelPadding);
    v("noLootText", noLootText);
    v("joystickSettingsButton", joystickSettingsButton);
    v("joystickSettingsPopup", joystickSettingsPopup);
  }

  void SelfAssign(UIController*) override {}

  void Open();
  void Close();
  void QuitPressed();
  void QuitConfirmCanceled();
  void QuitConfirmPressed();
  void AddCurrentUpgrade(const UpgradeSetting& setting);
  void RemoveUpgrade(UpgradeType type);
  // The four switch handlers, bound in OnInitialize. They are not among the message names.
  void ToggleSound(bool on);
  void ToggleMusic(bool on);
  void ToggleHaptic(bool on);
  void ToggleShake(bool on);
  void OpenJoystickSettings();

  bool IsOpen() const;
  // From the confirmed quit until the menu opens again.
  bool IsQuitting() const { return quitting_; }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  // Every show and hide goes through this, so with no menu set the component switches its own
  // object off.
  platform::GameObject* Menu() { return menu ? menu.get() : gameObject(); }
  void ApplySwitch(void (EffectsController::*set)(bool), platform::GameObject* onPicture, bool on);
  void SetUpTitle();
  void ResetUpgrades();
  void SyncToggles();
  void RefreshDropPanel();
  platform::Routine HideThenResume();
  platform::Routine HideConfirmationLater();
  // Set once the switch and button listeners are added, and never cleared, so they are added once.
  bool bound_ = false;
  bool quitting_ = false;
};

}  // namespace qv
