#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

struct Edge {
  bool held = false, down = false, up = false;
  void Set(bool h) {
    if (h && !held) down = true;
    if (!h && held) up = true;
    held = h;
  }
  void NewFrame() { down = up = false; }
};

struct Finger {
  long long device = 0;
  Touch touch;
};

struct State {
  Vector2 mouse;
  bool mouseSeen = false;
  Vector2 mouseAtFrameStart;
  std::array<Edge, Input::kMouseButtons> mouseButtons;
  std::array<Edge, static_cast<size_t>(KeyCode::Count)> keys;
  std::array<Edge, Input::kGamepadButtons> padButtons;
  bool padConnected = false;
  Vector2 stick;
  std::vector<Finger> fingers;
  // The finger that drives mouse button 0, as touch screens do; -1 when none.
  long long primary = -1;
  bool hasPrimary = false;
  std::string typed;
};

State& S() {
  static State s;
  return s;
}

Edge* KeyEdge(KeyCode key) {
  auto i = static_cast<size_t>(key);
  if (key == KeyCode::None || i >= S().keys.size()) return nullptr;
  return &S().keys[i];
}

const Edge* MouseEdge(int button) {
  if (button < 0 || button >= Input::kMouseButtons) return nullptr;
  return &S().mouseButtons[static_cast<size_t>(button)];
}

const Edge* PadEdge(int button) {
  if (button < 0 || button >= Input::kGamepadButtons) return nullptr;
  return &S().padButtons[static_cast<size_t>(button)];
}

float KeyAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
  float v = 0;
  if (Input::GetKey(negA) || Input::GetKey(negB)) v -= 1;
  if (Input::GetKey(posA) || Input::GetKey(posB)) v += 1;
  return v;
}

float StickAxis(float v) {
  if (!S().padConnected || std::fabs(v) < Input::kStickDeadZone) return 0;
  return std::clamp(v, -1.0f, 1.0f);
}

Finger* FindFinger(long long device) {
  for (auto& f : S().fingers)
    if (f.device == device && f.touch.phase != TouchPhase::Ended &&
        f.touch.phase != TouchPhase::Canceled)
      return &f;
  return nullptr;
}

}  // namespace

Vector3 Input::mousePosition() { return Vector3(S().mouse.x, S().mouse.y, 0); }
bool Input::mousePresent() { return S().mouseSeen; }

bool Input::GetMouseButton(int b) {
  const Edge* e = MouseEdge(b);
  return e && e->held;
}
bool Input::GetMouseButtonDown(int b) {
  const Edge* e = MouseEdge(b);
  return e && e->down;
}
bool Input::GetMouseButtonUp(int b) {
  const Edge* e = MouseEdge(b);
  return e && e->up;
}

int Input::touchCount() {
  if (!S().fingers.empty()) return static_cast<int>(S().fingers.size());
  const Edge& m = S().mouseButtons[0];
  return (m.held || m.down || m.up) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  State& s = S();
  if (!s.fingers.empty()) {
    if (index < 0 || index >= static_cast<int>(s.fingers.size())) return {};
    return s.fingers[static_cast<size_t>(index)].touch;
  }
  if (index != 0 || touchCount() == 0) return {};
  const Edge& m = s.mouseButtons[0];
  Touch t;
  t.fingerId = 0;
  t.position = s.mouse;
  t.deltaPosition = s.mouse - s.mouseAtFrameStart;
  if (m.down) {
    t.phase = TouchPhase::Began;
    t.deltaPosition = {};
  } else if (m.up) {
    t.phase = TouchPhase::Ended;
  } else if (t.deltaPosition.sqrMagnitude() > 0) {
    t.phase = TouchPhase::Moved;
  } else {
    t.phase = TouchPhase::Stationary;
  }
  return t;
}

bool Input::touchSupported() { return true; }

bool Input::GetKey(KeyCode k) {
  const Edge* e = KeyEdge(k);
  return e && e->held;
}
bool Input::GetKeyDown(KeyCode k) {
  const Edge* e = KeyEdge(k);
  return e && e->down;
}
bool Input::GetKeyUp(KeyCode k) {
  const Edge* e = KeyEdge(k);
  return e && e->up;
}
bool Input::anyKey() {
  for (auto& k : S().keys)
    if (k.held) return true;
  for (auto& m : S().mouseButtons)
    if (m.held) return true;
  return false;
}

bool Input::gamepadConnected() { return S().padConnected; }
bool Input::GetGamepadButton(int b) {
  const Edge* e = PadEdge(b);
  return S().padConnected && e && e->held;
}
bool Input::GetGamepadButtonDown(int b) {
  const Edge* e = PadEdge(b);
  return S().padConnected && e && e->down;
}
bool Input::GetGamepadButtonUp(int b) {
  const Edge* e = PadEdge(b);
  return S().padConnected && e && e->up;
}

float Input::GetAxis(std::string_view name) {
  float keys = 0, stick = 0;
  if (name == "Horizontal") {
    keys = KeyAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    stick = StickAxis(S().stick.x);
  } else if (name == "Vertical") {
    keys = KeyAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    stick = StickAxis(S().stick.y);
  } else {
    return 0;
  }
  return std::fabs(keys) >= std::fabs(stick) ? keys : stick;
}

void Input::NewFrame() {
  State& s = S();
  s.mouseAtFrameStart = s.mouse;
  s.typed.clear();
  for (auto& e : s.mouseButtons) e.NewFrame();
  for (auto& e : s.keys) e.NewFrame();
  for (auto& e : s.padButtons) e.NewFrame();
  std::erase_if(s.fingers, [](const Finger& f) {
    return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
  });
  for (auto& f : s.fingers) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = {};
  }
}

void Input::Reset() { S() = State{}; }

const std::string& Input::inputString() { return S().typed; }

void Input::AddInputString(std::string_view typed) { S().typed.append(typed); }

void Input::SetMousePosition(Vector2 p) {
  S().mouse = p;
  S().mouseSeen = true;
}

void Input::SetMouseButton(int button, bool held) {
  if (button < 0 || button >= kMouseButtons) return;
  S().mouseSeen = true;
  S().mouseButtons[static_cast<size_t>(button)].Set(held);
}

void Input::SetKey(KeyCode key, bool held) {
  if (Edge* e = KeyEdge(key)) e->Set(held);
}

void Input::SetGamepadConnected(bool connected) {
  State& s = S();
  s.padConnected = connected;
  if (!connected) {
    // A pad that goes away releases everything it held.
    for (auto& b : s.padButtons) b.Set(false);
    s.stick = {};
  }
}

void Input::SetGamepadButton(int button, bool held) {
  if (button < 0 || button >= kGamepadButtons) return;
  S().padButtons[static_cast<size_t>(button)].Set(held);
}

void Input::SetGamepadStick(Vector2 v) {
  S().stick = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
}

void Input::FingerDown(long long device, Vector2 position) {
  State& s = S();
  if (FindFinger(device)) return;
  int id = 0;
  for (bool taken = true; taken; ++id) {
    taken = std::any_of(s.fingers.begin(), s.fingers.end(),
                        [&](const Finger& f) { return f.touch.fingerId == id; });
    if (!taken) break;
  }
  Finger f;
  f.device = device;
  f.touch.fingerId = id;
  f.touch.position = position;
  f.touch.phase = TouchPhase::Began;
  s.fingers.push_back(f);
  if (!s.hasPrimary) {
    s.hasPrimary = true;
    s.primary = device;
    s.mouse = position;
    s.mouseSeen = true;
    s.mouseButtons[0].Set(true);
  }
}

void Input::FingerMove(long long device, Vector2 position) {
  Finger* f = FindFinger(device);
  if (!f) return;
  f->touch.deltaPosition += position - f->touch.position;
  f->touch.position = position;
  if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
  if (S().hasPrimary && S().primary == device) S().mouse = position;
}

void Input::FingerUp(long long device, Vector2 position) {
  Finger* f = FindFinger(device);
  if (!f) return;
  f->touch.deltaPosition += position - f->touch.position;
  f->touch.position = position;
  f->touch.phase = TouchPhase::Ended;
  State& s = S();
  if (s.hasPrimary && s.primary == device) {
    s.hasPrimary = false;
    s.mouse = position;
    s.mouseButtons[0].Set(false);
  }
}

}  // namespace platform
