#pragma once
// Player input as game code reads it: mouse, touches, keys and a gamepad.
//
// The state is fed from outside: by the window's SDL events in window mode, and
// by tests or the headless harness through the Set/Press functions. Call
// NewFrame() once before feeding a frame's events, so "down" and "up" edges last
// exactly one frame. Positions are screen pixels with the origin bottom-left.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

enum class KeyCode {
  None,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  BackQuote,
  F1,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // --- mouse ---
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Whether a mouse (or a finger standing in for it) has reported a position
  // or a button since the last Reset. Headless runs and a window the pointer
  // never entered have none: no pointer is anywhere.
  static bool mousePresent();

  // --- touches: real fingers, or the mouse's button 0 as touch 0 when none ---
  static int touchCount();
  // An index outside 0..touchCount-1 answers a default touch.
  static Touch GetTouch(int index);
  static bool touchSupported();

  // --- keyboard ---
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  // The text typed since the last frame (UTF-8), for text fields.
  static const std::string& inputString();

  // --- gamepad and axes ---
  static bool gamepadConnected();
  static bool GetGamepadButton(int button);
  static bool GetGamepadButtonDown(int button);
  static bool GetGamepadButtonUp(int button);
  // "Horizontal" (left -1, right +1) and "Vertical" (down -1, up +1): the stronger of
  // the keys (arrows, WASD) and the gamepad's left stick. Unknown names answer 0.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

  // --- feeding ---
  static void NewFrame();
  static void Reset();
  static void SetMousePosition(Vector2 screenPosition);
  static void SetMouseButton(int button, bool held);
  static void SetKey(KeyCode key, bool held);
  static void AddInputString(std::string_view typed);
  static void SetGamepadConnected(bool connected);
  static void SetGamepadButton(int button, bool held);
  // Left stick, each in -1..1, y up.
  static void SetGamepadStick(Vector2 value);
  // Real fingers by a device id of the caller's choosing; the finger gets the
  // lowest free fingerId, as touch screens number them. The first finger down
  // also drives mouse button 0 and the mouse position until it lifts.
  static void FingerDown(long long deviceFinger, Vector2 position);
  static void FingerMove(long long deviceFinger, Vector2 position);
  static void FingerUp(long long deviceFinger, Vector2 position);

  static constexpr int kMouseButtons = 3;
  static constexpr int kGamepadButtons = 16;
  static constexpr float kStickDeadZone = 0.19f;
};

}  // namespace platform
