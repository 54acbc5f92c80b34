#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/RegisterWatch.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneStructure.h"
#include "platform/scene/UiChanges.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PhysicsRaycaster.h"
#include "platform/ui/Selectable.h"

namespace platform {

namespace {
// Objects from go up to the root.
std::vector<GameObject*> Chain(GameObject* go) {
  std::vector<GameObject*> out;
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    out.push_back(t->gameObject());
  return out;
}
bool InChain(const std::vector<GameObject*>& chain, GameObject* go) {
  return std::find(chain.begin(), chain.end(), go) != chain.end();
}

void Collect(const GameObject& go, std::vector<Graphic*>& out) {
  if (!go.activeInHierarchy() || go.isDestroying()) return;
  for (auto& c : go.components())
    if (auto* g = ComponentCast<Graphic>(c.get()); g && g->enabled() && !g->isDestroying())
      out.push_back(g);
  for (Transform* child : go.transform().children()) Collect(*child->gameObject(), out);
}

// The hover handlers that take part in frames (enabled, in active objects),
// kept as the engine registers components; per thread, as the scenes are.
struct HoverHandlers {
  std::vector<Component*> list;
  uint64_t version = 1;  // moves on whenever the list changes
};
thread_local HoverHandlers gHover;

void WatchHover(Component* c, bool registered) {
  if (registered) {
    if (!ComponentCast<IPointerEnterHandler>(c) && !ComponentCast<IPointerExitHandler>(c)) return;
    gHover.list.push_back(c);
    ++gHover.version;
    return;
  }
  // A leaving component may be half destroyed already: it is only compared.
  auto it = std::find(gHover.list.begin(), gHover.list.end(), c);
  if (it == gHover.list.end()) return;
  *it = gHover.list.back();
  gHover.list.pop_back();
  ++gHover.version;
}
[[maybe_unused]] const bool gHoverWatched = (register_watch::Add(&WatchHover), true);

bool HoldsCollider(const Transform& t) {
  for (auto& c : t.gameObject()->components())
    if (ComponentCast<Collider>(c.get())) return true;
  for (const Transform* child : t.children())
    if (HoldsCollider(*child)) return true;
  return false;
}

// Whether the object the world cast finds could matter to hover: only when a
// hover handler sits on a collider's object or above it. Colliders switched
// off count too, so the answer moves only with the scenes' structure and the
// handlers' list.
bool WorldHoverMatters() {
  struct Answer {
    uint64_t structure = 0, hover = 0;
    bool matters = false;
  };
  static thread_local Answer kept;
  const uint64_t structure = SceneStructure::version();
  if (kept.structure == structure && kept.hover == gHover.version) return kept.matters;
  kept = {structure, gHover.version, false};
  for (Component* c : gHover.list)
    if (c->transform() && HoldsCollider(*c->transform())) {
      kept.matters = true;
      break;
    }
  return kept.matters;
}

// Whether a component is a Graphic, remembered per class. ComponentCast's small
// table for Graphic is shared with every class asked about elsewhere, and a
// screen's tree holds more classes than it has slots, so the casts that miss
// it (walking the class tree) would run every frame. A class is a Graphic or
// not for good, so this table only fills; past its size it casts.
Graphic* AsGraphic(Component* c) {
  struct Known {
    const std::type_info* type;
    bool graphic;
  };
  constexpr std::size_t kSize = 128;  // a power of two
  static thread_local Known known[kSize];
  const std::type_info* type = &typeid(*c);
  std::size_t i = reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull >> 57;
  for (std::size_t probes = 0; probes < kSize; ++probes, i = (i + 1) & (kSize - 1)) {
    if (known[i].type == type) return known[i].graphic ? static_cast<Graphic*>(c) : nullptr;
    if (!known[i].type) {
      auto* g = dynamic_cast<Graphic*>(c);
      known[i] = {type, g != nullptr};
      return g;
    }
  }
  return dynamic_cast<Graphic*>(c);
}

// One canvas tree in walk order (drawing order, as CollectGraphics walks it):
// what the walk finds on each object that only a change of the scenes'
// structure can alter. Whether objects and graphics are switched on, and
// every graphic's settings, are read live on each pass.
struct CanvasWalk {
  struct Node {
    GameObject* go;
    RectTransform* rt;
    int parent;  // the parent's node; -1 for the canvas object
    int end;     // one past this object's subtree
  };
  // An element's world-to-local matrix, and its origin's depth, as of one
  // reading of its transform's change count.
  struct Inverse {
    uint32_t changes = 0;
    bool known = false;
    float originZ = 0;
    Matrix4x4 matrix;
  };
  std::vector<Node> nodes;
  std::vector<Graphic*> graphics;  // each object's, in component order, objects in walk order
  std::vector<int> graphicNode;    // the node each graphic sits on
  std::vector<Inverse> inverses;   // per node, filled as the pointer needs them
  // Objects that were off when this was built, kept without their components
  // and children (hidden screens hold most of the UI); once one of them is
  // on, the walk is built again.
  std::vector<int> dormant;

  void Add(GameObject& go, int parent) {
    if (go.isDestroying()) return;
    const int index = static_cast<int>(nodes.size());
    if (!go.activeInHierarchy()) {
      nodes.push_back({&go, nullptr, parent, index + 1});
      dormant.push_back(index);
      return;
    }
    nodes.push_back({&go, go.GetComponent<RectTransform>(), parent, 0});
    for (auto& c : go.components())
      if (Graphic* g = AsGraphic(c.get()); g && !g->isDestroying()) {
        graphics.push_back(g);
        graphicNode.push_back(index);
      }
    for (Transform* child : go.transform().children()) Add(*child->gameObject(), index);
    nodes[index].end = static_cast<int>(nodes.size());
  }

  // The same matrix Transform::worldToLocalMatrix() computes, kept while the
  // transform's world pose stands.
  const Inverse& InverseOf(int node) {
    if (inverses.size() != nodes.size()) inverses.assign(nodes.size(), Inverse{});
    Inverse& inv = inverses[static_cast<size_t>(node)];
    const Transform& t = *nodes[static_cast<size_t>(node)].rt->transform();
    const uint32_t changes = t.worldChangeCount();
    if (!inv.known || inv.changes != changes) {
      inv.matrix = t.worldToLocalMatrix();
      inv.originZ = t.position().z;
      inv.changes = changes;
      inv.known = true;
    }
    return inv;
  }
};

// The walks of the canvases asked about since the structure last changed.
CanvasWalk& WalkOf(GameObject& canvas) {
  struct Kept {
    uint64_t version = 0;
    std::unordered_map<const GameObject*, CanvasWalk> walks;
  };
  static thread_local Kept kept;
  const uint64_t version = SceneStructure::version();
  if (kept.version != version) {
    kept.walks.clear();
    kept.version = version;
  }
  auto [it, fresh] = kept.walks.try_emplace(&canvas);
  CanvasWalk& walk = it->second;
  bool woke = false;
  for (int i : walk.dormant) woke = woke || walk.nodes[static_cast<size_t>(i)].go->activeInHierarchy();
  if (fresh || woke) {
    walk = CanvasWalk{};
    walk.Add(canvas, -1);
  }
  return walk;
}

// One canvas's share of RaycastAll. The graphics are visited in drawing
// order; only a raycast target's rectangle is worked out, from its parents'
// rectangles handed down (each found once per cast), and the pointer is
// tested against it before its canvas groups and masks are walked.
struct CanvasCast {
  Vector2 screen;
  Vector3 onPlane;
  bool overlay;
  int sortingOrder;
  float distance;
  std::vector<RaycastResult>& hits;

  // An object's rectangle as its parents' rectangles place it; an object
  // without a RectTransform has the empty one rect() takes for such a parent.
  const UIRect& RectOf(const CanvasWalk& walk, int node, std::vector<UIRect>& rects,
                       std::vector<uint32_t>& found, uint32_t cast) {
    const size_t i = static_cast<size_t>(node);
    if (found[i] == cast) return rects[i];
    const CanvasWalk::Node& n = walk.nodes[i];
    UIRect rect;
    if (n.rt) rect = n.parent >= 0 ? n.rt->RectWithin(RectOf(walk, n.parent, rects, found, cast)) : n.rt->rect();
    rects[i] = rect;
    found[i] = cast;
    return rects[i];
  }

  void Walk(CanvasWalk& walk) {
    static thread_local std::vector<UIRect> rects;
    static thread_local std::vector<uint32_t> found;  // the cast each rectangle was found in
    static thread_local uint32_t cast = 0;
    bool started = false;
    int depth = 0;  // graphics met so far: each one's place in CollectGraphics' list
    for (size_t k = 0; k < walk.graphics.size(); ++k) {
      Graphic* g = walk.graphics[k];
      if (!g->enabled()) continue;
      const int node = walk.graphicNode[k];
      const CanvasWalk::Node& n = walk.nodes[static_cast<size_t>(node)];
      GameObject& go = *n.go;
      // An object switched off hides its subtree: its graphics are not drawn.
      if (!go.activeInHierarchy()) continue;
      const int index = depth++;
      if (!g->raycastTarget || !n.rt) continue;
      if (!started) {
        started = true;
        if (++cast == 0) {  // wrapped: forget every earlier cast's marks
          std::fill(found.begin(), found.end(), 0u);
          cast = 1;
        }
        if (rects.size() < walk.nodes.size()) {
          rects.resize(walk.nodes.size());
          found.resize(walk.nodes.size(), 0u);
        }
      }
      const UIRect& rect = RectOf(walk, node, rects, found, cast);
      const CanvasWalk::Inverse& inv = walk.InverseOf(node);
      const Vector3 at = overlay ? inv.matrix.MultiplyPoint3x4({screen.x, screen.y, inv.originZ})
                                 : inv.matrix.MultiplyPoint3x4(onPlane);
      const Vector2 local{at.x, at.y};
      if (!rect.Contains(local) || !CanvasGroup::BlocksRaycasts(&go)) continue;
      bool masked = overlay ? RectMask2D::PassesMasks(&go, screen)
                            : RectMask2D::PassesMasks3D(&go, onPlane);
      if (!masked || !g->HitTest(local)) continue;
      hits.push_back({&go, g, sortingOrder, index, overlay, distance});
    }
  }
};
}  // namespace

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  std::vector<EventSystem*> all = e->Active<EventSystem>().Items();
  return all.empty() ? nullptr : all.front();
}

void EventSystem::OnEnable() {
  pointers_.clear();
  mouseStamp_ = {};
  if (Engine* e = engine()) e->Active<EventSystem>().Add(this);
}

void EventSystem::OnDisable() {
  if (Engine* e = engine()) e->Active<EventSystem>().Remove(this);
}

void EventSystem::Update() { ProcessInput(); }

void EventSystem::CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) {
  if (canvas.gameObject()) Collect(*canvas.gameObject(), out);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
  std::vector<RaycastResult> hits;
  for (Canvas* canvas : Canvas::AllCanvases()) {
    // Nested canvases are walked with their root.
    Transform* p = canvas->transform()->parent();
    if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;
    if (!GraphicRaycaster::CanvasTakesHits(*canvas)) continue;
    // Camera and world canvases are hit where the pointer's ray meets their plane.
    bool overlay = canvas->isOverlay();
    Vector3 onPlane;
    if (!overlay && !canvas->ScreenToWorld(screen, onPlane)) continue;
    float distance = 0;
    if (const Camera* cam = overlay ? nullptr : canvas->eventCamera())
      distance = Vector3::Distance(cam->transform()->position(), onPlane);
    CanvasCast cast{screen, onPlane, overlay, canvas->sortingOrder, distance, hits};
    cast.Walk(WalkOf(*canvas->gameObject()));
  }
  // Overlays are drawn last, so they are on top; nearer camera canvases before farther ones.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (!a.overlay && a.distance != b.distance) return a.distance < b.distance;
    return a.depth > b.depth;
  });
  return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // Asked fresh, so the answer does not depend on which Update ran first.
  if (pointerId == PointerEventData::kMouse) {
    Vector3 m = Input::mousePosition();
    return !RaycastAll({m.x, m.y}).empty();
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId == pointerId) return !RaycastAll(t.position).empty();
  }
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && CurrentHit(pointerId) != nullptr;
}

GameObject* EventSystem::CurrentHit(int pointerId) const {
  auto it = lastHit_.find(pointerId);
  return it == lastHit_.end() ? nullptr : it->second.get();
}

bool EventSystem::MouseStill(Vector2 screen) const {
  const MouseStamp& s = mouseStamp_;
  return s.valid && std::memcmp(&s.position, &screen, sizeof screen) == 0 &&
         s.ui == UiChanges::version() &&
         (!WorldHoverMatters() || s.world == PhysicsRaycaster::WorldStamp());
}

void EventSystem::ProcessInput() {
  Canvas::ForceUpdateCanvases();
  Vector3 m = Input::mousePosition();
  const Vector2 at{m.x, m.y};
  const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
  bool mouseActive = Input::GetMouseButton(0) || down || up;
  // No mouse anywhere (headless, or one that never entered the window) has
  // nothing to route. A still mouse over a still screen would find what it
  // found last time: skipped, its hover stands.
  if (Input::mousePresent() && (down || up || !MouseStill(at))) {
    // Read before the pass: what its handlers change is looked at next frame.
    const MouseStamp stamp{true, at, UiChanges::version(), PhysicsRaycaster::WorldStamp()};
    ProcessPointer(PointerEventData::kMouse, at, down, up);
    mouseStamp_ = stamp;
  }
  // With the mouse button in use, touch 0 is the mouse itself.
  if (mouseActive) return;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    bool began = t.phase == TouchPhase::Began;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPointer(t.fingerId, t.position, began, ended);
  }
}

void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
  GameObject* old = data.pointerEnter.get();
  if (old == hit) return;
  std::vector<GameObject*> oldChain = Chain(old), newChain = Chain(hit);
  for (GameObject* g : oldChain)
    if (!InChain(newChain, g))
      ExecuteEvents::Execute<IPointerExitHandler>(
          g, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  data.pointerEnter = hit;
  for (GameObject* g : newChain)
    if (!InChain(oldChain, g))
      ExecuteEvents::Execute<IPointerEnterHandler>(
          g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::ProcessPointer(int pointerId, Vector2 screen, bool pressed, bool released) {
  if (pointerId == PointerEventData::kMouse) mouseStamp_.valid = false;  // routed by hand
  auto hits = RaycastAll(screen);
  GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
  lastHit_[pointerId] = hit;  // UI only: the over-UI test ignores 3D objects
  // No UI under the pointer: the 3D object under it, when a camera casts for
  // it. Between a press and a release only hover reads that object, and over
  // the world hover reaches no handler unless one sits on or above a collider.
  // Without one the world is not cast: over nothing sends the same events as
  // over an object without handlers.
  if (!hit && (pressed || released || WorldHoverMatters()))
    hit = PhysicsRaycaster::RaycastWorld(screen);
  PointerEventData& data = pointers_[pointerId];
  data.pointerId = pointerId;
  data.delta = screen - data.position;
  data.position = screen;
  UpdateHover(data, hit);

  if (pressed) {
    data.pressPosition = screen;
    data.delta = {};
    data.eligibleForClick = true;
    data.rawPointerPress = hit;
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    data.pointerPress = press;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    data.dragging = false;
  }

  if (!pressed && !released && data.pointerDrag && !data.dragging &&
      Vector2::Distance(screen, data.pressPosition) >= static_cast<float>(pixelDragThreshold)) {
    data.dragging = true;
    GameObject* drag = data.pointerDrag.get();
    ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                              [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // A press that turned into a drag elsewhere is no click any more.
    if (data.pointerPress.get() != drag) {
      ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                                [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
    }
  }
  if (data.dragging && data.pointerDrag && data.delta.sqrMagnitude() > 0)
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(),
                                         [&](IDragHandler& h) { h.OnDrag(data); });

  if (released) {
    GameObject* press = data.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(press,
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (press && press == clickHandler && data.eligibleForClick) {
      ++data.clickCount;
      ExecuteEvents::Execute<IPointerClickHandler>(
          press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                              [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
    // A finger that lifts leaves whatever it was over.
    if (pointerId != PointerEventData::kMouse) UpdateHover(data, nullptr);
  }
}

GameObject* EventSystem::ClickAt(Vector2 screen, int pointerId) {
  Canvas::ForceUpdateCanvases();
  ProcessPointer(pointerId, screen, true, false);
  GameObject* took = pointers_[pointerId].pointerPress.get();
  ProcessPointer(pointerId, screen, false, true);
  pointers_.erase(pointerId);
  return took;
}

GameObject* EventSystem::Find(std::string_view pathOrName) {
  Engine* e = Engine::Current();
  if (!e || pathOrName.empty()) return nullptr;
  std::string_view first = pathOrName.substr(0, pathOrName.find('/'));
  // A path from a canvas ("Canvas/Menu/Play"), or from any root.
  for (Scene* s : {&e->activeScene(), &e->persistentScene()})
    for (GameObject* root : s->roots()) {
      if (root->isDestroying() || root->name() != first) continue;
      if (first.size() == pathOrName.size()) return root;
      if (Transform* t = root->transform().Find(pathOrName.substr(first.size() + 1)))
        return t->gameObject();
    }
  // A path below a canvas, or a plain name anywhere in the UI. The canvases
  // are only gathered here: a path from a root is the common, cheap case.
  std::vector<Canvas*> canvases;
  for (Scene* s : {&e->activeScene(), &e->persistentScene()})
    for (Canvas* c : s->FindObjectsOfType<Canvas>(true)) canvases.push_back(c);
  for (Canvas* c : canvases) {
    if (Transform* t = c->transform()->Find(pathOrName)) return t->gameObject();
  }
  std::string_view leaf = pathOrName.substr(pathOrName.rfind('/') + 1);
  for (Canvas* c : canvases) {
    std::vector<Transform*> stack{c->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      if (t->gameObject()->name() == leaf && !t->gameObject()->isDestroying())
        return t->gameObject();
      for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
  }
  return nullptr;
}

bool EventSystem::ClickByName(std::string_view pathOrName) {
  GameObject* go = Find(pathOrName);
  std::string name(pathOrName);
  if (!go) {
    log::Write(LogLevel::Warning, "[UI] No element '" + name + "' to click");
    return false;
  }
  if (!go->activeInHierarchy()) {
    log::Write(LogLevel::Warning, "[UI] Element '" + name + "' is switched off; not clicked", go);
    return false;
  }
  if (!CanvasGroup::BlocksRaycasts(go)) {
    log::Write(LogLevel::Warning, "[UI] Element '" + name + "' takes no pointer; not clicked", go);
    return false;
  }
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(go);
  if (!clickHandler) {
    log::Write(LogLevel::Warning, "[UI] Element '" + name + "' takes no clicks", go);
    return false;
  }
  // A widget that is not interactable would swallow the tap: say so.
  for (auto& c : clickHandler->components())
    if (auto* sel = ComponentCast<Selectable>(c.get());
        sel && sel->enabled() && !sel->IsInteractable()) {
      log::Write(LogLevel::Warning, "[UI] Element '" + name + "' is not interactable; not clicked",
                 go);
      return false;
    }
  PointerEventData data;
  data.pointerId = 100;
  if (auto* rt = go->GetComponent<RectTransform>()) {
    auto c = rt->GetWorldCorners();
    data.position = data.pressPosition = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
  data.eligibleForClick = true;
  data.rawPointerPress = go;
  GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      go, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  data.pointerPress = press ? press : clickHandler;
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  data.clickCount = 1;
  ExecuteEvents::Execute<IPointerClickHandler>(
      clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  return true;
}

}  // namespace platform
