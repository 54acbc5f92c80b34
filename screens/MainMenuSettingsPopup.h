#pragma once
// The main menu's settings popup: four switches (sound, music, haptics,
// camera shake) that mirror and drive the effect toggles, the privacy-policy
// link, the stick settings, and the version line with the build description.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace qv {

class EffectsController;

class MainMenuSettingsPopup : public GameBehaviour {
  PLATFORM_COMPONENT(MainMenuSettingsPopup)

 public:
  std::string showAnimation = "PopupShow";
  std::string hideAnimation = "PopupHide";
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Button> policyButton;
  platform::Ref<platform::Toggle> soundToggle, musicToggle, hapticToggle, shakeToggle;
  platform::Ref<platform::GameObject> soundToggleOn, musicToggleOn, hapticToggleOn, shakeToggleOn;
  platform::Ref<platform::Button> joystickSettingsButton;
  // The stick settings popup's template, copied for each opening.
  platform::Ref<platform::GameObject> joystickSettingsPopup;
  platform::Ref<platform::Text> versionText;
  std::string versionPrefix;

  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("closeButton", closeButton);
    v("policyButton", policyButton);
    v("soundToggle", soundToggle);
    v("musicToggle", musicToggle);
    v("hapticToggle", hapticToggle);
    v("shakeToggle", shakeToggle);
    v("soundToggleOn", soundToggleOn);
    v("musicToggleOn", musicToggleOn);
    v("hapticToggleOn", hapticToggleOn);
    v("shakeToggleOn", shakeToggleOn);
    v("joystickSettingsButton", joystickSettingsButton);
    v("joystickSettingsPopup", joystickSettingsPopup);
    v("versionText", versionText);
    v("versionPrefix", versionPrefix);
  }

  void Show();
  void Hide(bool instant);
  void CheckButtons();
  void ToggleSound(bool on);
  void ToggleMusic(bool on);
  void ToggleHaptic(bool on);
  void ToggleShake(bool on);
  void ShowPolicy();
  void OpenJoystickSettings();
  void SetVersionText();
  static std::string GetBuildInfo();
  // The version line: the prefix, a blank, the version, " - " and the build.
  static std::string VersionLine(const std::string& prefix, const std::string& version, const std::string& build);
  bool IsShown() const;

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  EffectsController* Effects() const;
  void Apply(void (EffectsController::*set)(bool), platform::GameObject* onPicture, bool on);
  bool bound_ = false;
  bool hideBound_ = false;
};

}  // namespace qv
