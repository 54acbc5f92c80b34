/*
 * Turns pointer drags, arrow or WASD keys and gamepad axes into one stick direction. Each Update
 * runs the control of the current style first and RealJoystickControl second, so an active
 * keyboard or pad stick overwrites what the touch control wrote. A drag lives between press and
 * release: startPosition is its centre, SetTopPosition limits the knob around it, and the offset
 * between the two becomes the direction. The player's chosen style is kept in the persisted
 * State() and restored in OnInitialize.
 */
#include "player/JoyStick.h"

#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerInstanceSettings.h"

namespace qv {

namespace {

using platform::Input;
using platform::KeyCode;
using platform::Vector2;

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// A zero vector stays zero, which avoids a division by zero when the pointer sits exactly on the
// centre.
Vector2 Unit(Vector2 v) {
  const float l = Length(v);
  return l > 0 ? Vector2{v.x / l, v.y / l} : Vector2{0, 0};
}

// A fresh press of one of these switches the keyboard stick on; KeyboardStick reads the same set,
// so keep the two in step.
constexpr KeyCode kStickKeys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,
                                  KeyCode::DownArrow, KeyCode::A,          KeyCode::D,
                                  KeyCode::W,         KeyCode::S};

// The keyboard's stick: arrows or WASD, diagonals of length 1.
Vector2 KeyboardStick() {
  Vector2 v{0, 0};
  // Opposite keys held together cancel out to 0 on that axis.
  if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) v.x -= 1;
  if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) v.x += 1;
  if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) v.y += 1;
  if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) v.y -= 1;
  // Right and up give (1, 1), length about 1.41, scaled to about (0.71, 0.71); a single key stays
  // at 1.
  const float l = Length(v);
  return l > 1 ? Vector2{v.x / l, v.y / l} : v;
}

}  // namespace

void JoyStick::OnInitialize() {
  // Must come first, as the saved style is read from State() below.
  LoadData();
  if (joystickBase) {
    // Taken before a drag can move the base; RestPosition later relies on its y.
    const platform::Vector3 p = joystickBase->transform()->position();
    basePosition = {p.x, p.y};
  }
  // Scaled in place, so running this twice would apply scaleFactor twice.
  radius *= scaleFactor;
  deadZone *= scaleFactor;
  maxRadius *= scaleFactor;
  qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  if (settings) stickStyle = settings->joystickSettings->joystickStyle;
  // A style the player picked beats the one in the settings, and is copied back so both agree.
  if (State().usePlayerValue) {
    stickStyle = State().style;
    if (settings) settings->joystickSettings->joystickStyle = stickStyle;
  }
  SetJoyStickVisibility(false);
}

void JoyStick::UpdateStickStyle(JoyStickStyle style) {
  if (gameController)
    if (qv::GameSettings* settings = GameSettings()) settings->joystickSettings->joystickStyle = style;
  stickStyle = style;
  // Marks the style as the player's own choice, which makes OnInitialize prefer it over the
  // settings next time.
  State().usePlayerValue = true;
  State().style = style;
  SetDirty();
}

void JoyStick::Update() { HandleInput(); }

void JoyStick::HandleInput() {
  switch (stickStyle) {
    case JoyStickStyle::SKARVEL:
    case JoyStickStyle::MIRTHAVOLEN:
      FloatingControl();
      break;
    case JoyStickStyle::STATIC:
      StaticControl();
      break;
    case JoyStickStyle::EXTRA:
      break;
  }
  RealJoystickControl();
}

bool JoyStick::OverUI() const {
  // A supplied pointerOverUI check replaces the event system test entirely.
  if (pointerOverUI) return pointerOverUI();
  platform::EventSystem* events = platform::EventSystem::current();
  if (!events) return false;
  if (events->IsPointerOverGameObject()) return true;
  if (Input::touchCount() > 0) {
    const platform::Touch t = Input::GetTouch(0);
    // A finger counts only in the frame it lands, asked by its own id because the general test
    // above may not cover touches.
    return t.phase == platform::TouchPhase::Began && events->IsPointerOverGameObject(t.fingerId);
  }
  return false;
}

void JoyStick::FloatingControl() {
  const platform::Vector3 m = Input::mousePosition();
  const Vector2 pointer{m.x, m.y};
  if (Input::GetMouseButtonDown(0)) {
    // Leaving before pointerDrag_ is set means a press that began on the UI never becomes a drag,
    // even if it slides off.
    if (OverUI()) return;
    joystickDelta = {0, 0};
    startPosition = pointer;
    SetPosition(pointer);
    knobPosition = pointer;
    joystickActive = true;
    pointerDrag_ = true;
    direction = {0, 0};
    // The other floating style runs the same drag without showing the stick.
    if (stickStyle == JoyStickStyle::MIRTHAVOLEN) SetJoyStickVisibility(true);
  } else if (Input::GetMouseButton(0) && pointerDrag_) {
    SetTopPosition(pointer);
    joystickDelta = {knobPosition.x - startPosition.x, knobPosition.y - startPosition.y};
    // A knob offset of 60 gives 0.6. trueDirection keeps this value even inside the dead zone,
    // where direction is held at zero.
    trueDirection = {joystickDelta.x / 100, joystickDelta.y / 100};
    direction = Length(joystickDelta) < deadZone ? Vector2{0, 0} : trueDirection;
  } else if (Input::GetMouseButtonUp(0) && (joystickActive || pointerDrag_)) {
    pointerDrag_ = false;
    direction = {0, 0};
    trueDirection = {0, 0};
    SetPosition(RestPosition());
    joystickActive = false;
    SetJoyStickVisibility(false);
  }
}

void JoyStick::StaticControl() {
  const platform::Vector3 m = Input::mousePosition();
  const Vector2 pointer{m.x, m.y};
  if (Input::GetMouseButtonDown(0)) {
    if (OverUI()) return;
    joystickDelta = {0, 0};
    // The knob travels around the base where it is drawn, which is its rest
    // point after the first release.
    if (joystickBase) {
      const platform::Vector3 at = joystickBase->transform()->position();
      startPosition = {at.x, at.y};
    } else {
      startPosition = basePosition;
    }
    joystickActive = true;
    pointerDrag_ = true;
    // Release does not hide the stick in this style, so it stays on screen after the first press
    // until the component is disabled.
    SetJoyStickVisibility(true);
  } else if (Input::GetMouseButton(0) && pointerDrag_) {
    SetTopPosition(pointer);
    const Vector2 delta{knobPosition.x - startPosition.x, knobPosition.y - startPosition.y};
    if (Length(delta) < deadZone) {
      direction = {0, 0};
      joystickDelta = {0, 0};
    } else {
      joystickDelta = delta;
      direction = {delta.x / 100, delta.y / 100};
      // An offset of 150 gives 1.5 and is cut to length 1; shorter offsets keep their partial
      // strength.
      if (Length(direction) > 1) direction = Unit(direction);
    }
  } else if (Input::GetMouseButtonUp(0) && (joystickActive || pointerDrag_)) {
    pointerDrag_ = false;
    direction = {0, 0};
    SetPosition(RestPosition());
    joystickActive = false;
  }
}

// Limits the pointer to the style's travel and stores the result in knobPosition, from which the
// callers compute their offset.
void JoyStick::SetTopPosition(Vector2 p) {
  Vector2 s = startPosition;
  const auto toward = [](Vector2 from, Vector2 to, float distance) {
    // The unit vector points from the target back to the start, hence the subtraction below: from
    // (0, 0) toward (300, 0) by 100 gives (100, 0).
    const Vector2 u = Unit(Vector2{from.x - to.x, from.y - to.y});
    return Vector2{from.x - u.x * distance, from.y - u.y * distance};
  };
  const auto dist = [](Vector2 a, Vector2 b) { return Length(Vector2{a.x - b.x, a.y - b.y}); };
  switch (stickStyle) {
    case JoyStickStyle::MIRTHAVOLEN: {
      const float d = dist(s, p);
      if (d > maxRadius) {
        // The centre trails a pointer that goes beyond maxRadius. With radius 100 and maxRadius
        // 150, a pointer at 200 pulls the centre to 50 and leaves the knob at 150, still 100 from
        // it.
        s = toward(s, p, d - maxRadius);
        // Stored because the caller measures its offset from startPosition; with the old centre
        // the offset would exceed radius.
        startPosition = s;
        SetPosition(s);
        p = toward(s, p, radius);
      } else if (d > radius) {
        p = toward(s, p, radius);
      }
      break;
    }
    case JoyStickStyle::SKARVEL:
      // The centre stays where the press landed; only the knob is held back.
      if (dist(s, p) > radius) p = toward(s, p, radius);
      break;
    case JoyStickStyle::STATIC:
      // The static travel is in the canvas plane's units: one per pixel here.
      if (dist(s, p) > staticRadius * 100) p = toward(s, p, staticRadius * 100);
      break;
    case JoyStickStyle::EXTRA:
      return;
  }
  knobPosition = p;
  if (joystickTop) joystickTop->transform()->SetPosition({p.x, p.y, 0});
}

Vector2 JoyStick::RestPosition() const {
  // The canvas plane's x = 0 is the middle of the screen.
  float middle = 0;
  if (const auto* canvasRect = gameObject() ? gameObject()->GetComponent<platform::RectTransform>() : nullptr) {
    const auto corners = canvasRect->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their mean x is the middle: -540 and 540 give 0.
    middle = (corners[0].x + corners[2].x) * 0.5f;
  }
  return {middle, basePosition.y};
}

void JoyStick::OnDisable() {
  // A release while disabled would go unseen, so the drag ends here and the stick cannot resume or
  // keep steering once enabled again.
  pointerDrag_ = false;
  joystickActive = false;
  direction = {0, 0};
  trueDirection = {0, 0};
  joystickDelta = {0, 0};
  SetJoyStickVisibility(false);
  PersistedGameBehaviour<CurrentJoystickSettings>::OnDisable();
}

void JoyStick::SetPosition(Vector2 p) {
  if (joystickBase) joystickBase->transform()->SetPosition({p.x, p.y, 0});
  if (joystickTop) joystickTop->transform()->SetPosition({p.x, p.y, 0});
}

void JoyStick::SetJoyStickVisibility(bool state) {
  if (joystickBase) joystickBase->gameObject()->SetActive(state);
  if (joystickTop) joystickTop->gameObject()->SetActive(state);
}

void JoyStick::RealJoystickControl() {
  bool keyDown = false;
  // Only the frame a key goes down counts, so a key held since before does not switch the stick
  // back on after a screen press.
  for (KeyCode key : kStickKeys) keyDown = keyDown || Input::GetKeyDown(key);
  const bool padPressed = Input::gamepadConnected() && Input::GetGamepadButtonDown(0);
  // One press toggles once: either off or on, never both in one frame.
  if (useJoyEasterEgg) {
    if (padPressed) {
      useJoyEasterEgg = false;
      DevLog::Log(this, "EasterEgg disabled.");
    } else if (Input::GetMouseButtonDown(0) && !OverUI()) {
      // A press on the screen hands the stick back to the touch styles;
      // the style control has already started its drag this frame.
      useJoyEasterEgg = false;
      return;
    }
  } else if (padPressed || keyDown) {
    useJoyEasterEgg = true;
    DevLog::Log(this, "EasterEgg activated.");
    // The persisted flag limits LogEasterEgg to the first activation, across sessions too once the
    // state is saved.
    if (!State().didActivateEasterEgg) {
      State().didActivateEasterEgg = true;
      SetDirty();
      if (LogEasterEgg) LogEasterEgg();
    }
  }
  if (!useJoyEasterEgg) return;
  Vector2 v = KeyboardStick();
  // Held keys win; the axes are read only when the keys give no direction.
  if (v.x == 0 && v.y == 0) {
    v = {std::clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f),
         std::clamp(Input::GetAxis("Vertical"), -1.0f, 1.0f)};
  }
  // Replaces the touch result of this frame, with no dead zone applied here.
  direction = v;
  trueDirection = v;
  joystickActive = v.x != 0 || v.y != 0;
}

}  // namespace qv
