#pragma once
// Turns the primary pointer into the stick output the hero steers by, once
// per frame. The keyboard (arrows, WASD) counts as a connected gamepad: its
// first key press switches the gamepad mode on as button 0 does, and a press
// on the screen switches back to the touch styles.
#include <functional>
#include <string>

#include "core/PersistedGameBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "player/JoyStickStyle.h"

namespace qv {

struct CurrentJoystickSettings {
  static constexpr std::string_view kXmlName = "CurrentJoystickSettings";
  bool usePlayerValue = false;
  JoyStickStyle style = JoyStickStyle::SKARVEL;
  bool didActivateEasterEgg = false;
  template <class V>
  void Fields(V& v) {
    v("usePlayerValue", usePlayerValue);
    v("style", style);
    v("didActivateEasterEgg", didActivateEasterEgg);
  }
};

class JoyStick : public PersistedGameBehaviour<CurrentJoystickSettings> {
  PLATFORM_COMPONENT(JoyStick)

 public:
  static constexpr const char* persistedFieldName = "JoystickState";
  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // Authored; screen pixels before the scale factor, except staticRadius.
  platform::Ref<platform::RectTransform> joystickBase;
  platform::Ref<platform::RectTransform> joystickTop;
  float radius = 80;
  float staticRadius = 2;
  float maxRadius = 120;
  float deadZone = 10;
  float scaleFactor = 1;  // the canvas's scale factor (taken from the canvas at initialisation)

  platform::Vector2 direction{0, 0};
  platform::Vector2 trueDirection{0, 0};
  bool joystickActive = false;
  platform::Vector2 startPosition{0, 0};
  platform::Vector2 joystickDelta{0, 0};
  platform::Vector2 basePosition{0, 0};  // the base's rest point (screen pixels)
  platform::Vector2 knobPosition{0, 0};
  JoyStickStyle stickStyle = JoyStickStyle::MIRTHAVOLEN;
  bool useJoyEasterEgg = false;

  // Answers whether a pointer position is over a UI element; unset: the
  // event system's own test.
  std::function<bool()> pointerOverUI;
  // Sent the first time the gamepad mode is ever switched on.
  std::function<void()> LogEasterEgg;

  float JoyStickDeltaSqrMag() const {
    return joystickDelta.x * joystickDelta.x + joystickDelta.y * joystickDelta.y;
  }
  void UpdateStickStyle(JoyStickStyle style);
  bool UsePlayerValue() { return State().usePlayerValue; }
  JoyStickStyle Style() { return State().style; }
  bool DidActivateEasterEgg() { return State().didActivateEasterEgg; }

  void Update() override;
  // Switched off (the in-run screen closed): no drag goes on steering.
  void OnDisable() override;

  // One frame of the controls; Update runs it with the engine's input.
  void HandleInput();
  // Where base and knob rest between drags: the canvas's middle at the
  // base's starting height.
  platform::Vector2 RestPosition() const;

  template <class V>
  void Fields(V& v) {
    v("joystickBase", joystickBase);
    v("joystickTop", joystickTop);
    v("radius", radius);
    v("staticRadius", staticRadius);
    v("maxRadius", maxRadius);
    v("deadZone", deadZone);
  }

 protected:
  void OnInitialize() override;

 private:
  bool OverUI() const;
  void FloatingControl();
  void StaticControl();
  void RealJoystickControl();
  void SetTopPosition(platform::Vector2 p);
  void SetPosition(platform::Vector2 p);
  void SetJoyStickVisibility(bool state);

  bool pointerDrag_ = false;  // a press not over UI is being held
};

}  // namespace qv

GATERUN_XML_NAME(qv::JoyStickStyle, "JoyStickStyle");
