#pragma once
// Routes the pointers (the mouse, and each finger by its id) to the UI: each
// press goes to the topmost raycast target under it and up its parents to the
// first object that handles it. Enter, exit, down, up, click and drags follow.
//
// Headless runs and tests find elements by their path of names and click them
// by name, or press at a screen point through the same routing as a finger.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Guarded.h"
#include "platform/scene/Ref.h"

namespace platform {

class Canvas;
class Graphic;

struct PointerEventData {
  static constexpr int kMouse = -1;
  int pointerId = kMouse;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;     // the object that took the press
  Ref<GameObject> rawPointerPress;  // the object hit by the press
  Ref<GameObject> pointerDrag;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

class ExecuteEvents {
 public:
  // Calls f on every live, enabled component of go that implements H.
  template <class H, class F>
  static bool Execute(GameObject* go, F&& f);
  // The first object from go up its parents with an H; null when none.
  template <class H>
  static GameObject* GetEventHandler(GameObject* go);
  template <class H, class F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
    GameObject* h = GetEventHandler<H>(go);
    if (h) Execute<H>(h, f);
    return h;
  }
};

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
  int depth = 0;         // drawing order within its canvas
  bool overlay = true;   // on an overlay canvas: over every camera and world canvas
  float distance = 0;    // camera and world canvases: from the camera along the ray
};

class EventSystem : public Component {
  PLATFORM_COMPONENT(EventSystem)
 public:
  // Pixels a pointer moves before a press becomes a drag.
  int pixelDragThreshold = 10;

  // The enabled event system of the current engine; null without one.
  static EventSystem* current();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  void Update() override;

  // Every raycast target under a screen point, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vector2 screen);
  // Every graphic of a canvas in drawing order (parents before children).
  static void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out);

  // Whether the pointer (kMouse, or a finger id) is over a raycast target.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouse) const;
  // What the pointer hit the last time it was routed (null when nothing).
  GameObject* CurrentHit(int pointerId) const;

  // --- driving by hand (tests, headless pilots) ---
  // Feeds one frame of a pointer: where it is, whether it went down or up.
  void ProcessPointer(int pointerId, Vector2 screen, bool pressed, bool released);
  // A press and release at a point, routed like a finger.
  GameObject* ClickAt(Vector2 screen, int pointerId = 99);

  // An element by its path of names ("Canvas/Menu/Play") or, failing that, by
  // its name anywhere in the UI; inactive ones included.
  static GameObject* Find(std::string_view pathOrName);
  // Clicks an element found by Find: down, up and click, as a tap on it.
  // False (logged) when it is missing, switched off or takes no clicks.
  static bool ClickByName(std::string_view pathOrName);

  template <class V>
  void Fields(V& v) {
    v("pixelDragThreshold", pixelDragThreshold);
  }

 private:
  void ProcessInput();
  // Whether the mouse is where it was at its last pass, with nothing pressed
  // or released and nothing that decides what lies under it changed since.
  bool MouseStill(Vector2 screen) const;
  void UpdateHover(PointerEventData& data, GameObject* hit);
  // What the mouse's last pass saw, for MouseStill.
  struct MouseStamp {
    bool valid = false;
    Vector2 position;
    uint64_t ui = 0, world = 0;
  };
  MouseStamp mouseStamp_;
  std::map<int, PointerEventData> pointers_;
  std::map<int, Ref<GameObject>> lastHit_;
};

// --- templates ------------------------------------------------------------------

template <class H, class F>
bool ExecuteEvents::Execute(GameObject* go, F&& f) {
  if (!go || !go->activeInHierarchy()) return false;
  // Handles: a handler may destroy the ones after it.
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components())
    if (c->enabled() && !c->isDestroying() && ComponentCast<H>(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c) continue;
    // A handler that throws is logged; the other handlers and the pointer go on.
    detail::Guarded(c, "A pointer handler", [&] { f(*ComponentCast<H>(c)); });
  }
  return !targets.empty();
}

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) continue;
    for (auto& c : g->components())
      if (c->enabled() && !c->isDestroying() && ComponentCast<H>(c.get())) return g;
  }
  return nullptr;
}

}  // namespace platform
