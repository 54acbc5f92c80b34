#pragma once
// The stick-style popup of the settings and pause menus: one toggle per
// style; the style chosen applies at once and is saved as the player's.
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "player/JoyStickStyle.h"

namespace qv {

struct JoystickSettingsOption {
  JoyStickStyle joyStickStyle = JoyStickStyle::MIRTHAVOLEN;
  platform::Ref<platform::Toggle> toggle;
  platform::Ref<platform::GameObject> isOn;
  template <class V>
  void Fields(V& v) {
    v("joyStickStyle", joyStickStyle);
    v("toggle", toggle);
    v("isOn", isOn);
  }
};

class JoystickSettingsPopup : public GameBehaviour {
  PLATFORM_COMPONENT(JoystickSettingsPopup)

 public:
  std::string showAnimation = "PopupShow";
  std::string hideAnimation = "PopupHide";
  std::string clickAnimation = "OptionClick";
  float hideDuration = 0.25f;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Button> saveButton;
  platform::Ref<platform::ToggleGroup> joystickTypeToggle;
  std::vector<JoystickSettingsOption> settings;
  bool isClosing = false;

  void Show();
  void Hide(bool instant);
  void ToggleJoystick(JoyStickStyle style);

  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("clickAnimation", clickAnimation);
    v("hideDuration", hideDuration);
    v("closeButton", closeButton);
    v("saveButton", saveButton);
    v("joystickTypeToggle", joystickTypeToggle);
    v("settings", settings);
  }

 protected:
  void OnInitialize() override;

 private:
  void CheckToggles();
  platform::Routine DestroyAfter(float seconds);
  bool wired_ = false;
};

}  // namespace qv
