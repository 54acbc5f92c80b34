#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneStructure.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {

void Canvas::Awake() {
  CanvasRenderer::Install();
  GetRect(gameObject());
  UpdateLayout();
}

void Canvas::SetScaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1; }

RectTransform* Canvas::rectTransform() const { return GetRect(gameObject()); }

Vector2 Canvas::size() const {
  if (renderMode == RenderMode::WorldSpace) {
    RectTransform* rt = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->sizeDelta() : Vector2{};
  }
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr) {
    w = static_cast<float>(cam->pixelWidth());
    h = static_cast<float>(cam->pixelHeight());
  }
  return {w / scaleFactor_, h / scaleFactor_};
}

bool Canvas::isOverlay() const {
  return renderMode == RenderMode::ScreenSpaceOverlay ||
         (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera);
}

Camera* Canvas::eventCamera() const {
  if (isOverlay()) return nullptr;
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main();
}

Canvas* Canvas::RootOf(const GameObject* go) {
  Canvas* root = nullptr;
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

const Canvas::Lookups& Canvas::lookups() const {
  uint64_t now = SceneStructure::version();
  if (lookups_.version == now && LayoutRebuilder::keepsLookups()) return lookups_;
  // Adding the missing rectangle moves the count on: look again at the new one.
  lookups_.rect = GetRect(gameObject());
  lookups_.version = SceneStructure::version();
  Transform* parent = gameObject()->transform().parent();
  lookups_.above = parent ? parent->gameObject()->GetComponentInParent<Canvas>(true) : nullptr;
  return lookups_;
}

void Canvas::UpdateLayout() {
  if (!gameObject()) return;
  const Lookups& found = lookups();
  if (found.above) {
    // A nested canvas is an element of its root canvas: sized and placed by it.
    if (LayoutRebuilder::RebuildIfChanged(*found.rect)) ++layoutPasses_;
    return;
  }
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (referenceResolution.x > 0 && referenceResolution.y > 0 && w > 0 && h > 0) {
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    SetScaleFactor(std::pow(2.0f, lw + (lh - lw) * m));
  }
  RectTransform* rt = found.rect;
  rt->SetRootSize(size());
  Transform& t = gameObject()->transform();
  // Placing the root (following a camera, say) moves no element within it:
  // that alone leaves the layout as it is.
  const bool marked = t.uiChanged();
  const Vector2 pivot = rt->pivot();
  if (const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr) {
    // Facing the camera at planeDistance, filling its view there.
    const Transform& ct = *cam->transform();
    float d = std::max(planeDistance, cam->nearClipPlane);
    float viewHeight = cam->orthographic
                           ? 2 * cam->orthographicSize
                           : 2 * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    float unit = viewHeight / std::max(size().y, 1e-3f);
    rt->SetPivot({0.5f, 0.5f});
    t.SetPosition(ct.position() + ct.forward() * d);
    t.SetRotation(ct.rotation());
    Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
    t.SetLocalScale({unit / parentScale.x, unit / parentScale.y, unit / parentScale.z});
  } else if (renderMode != RenderMode::WorldSpace) {
    // Canvas units to screen pixels, origin bottom-left, also when the canvas
    // sits inside a template's object (a hero's HUD): the parent's place does
    // not move it.
    rt->SetPivot({0.5f, 0.5f});
    t.SetPosition({w * 0.5f, h * 0.5f, 0});
    t.SetRotation(Quaternion::identity());
    Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
    t.SetLocalScale({scaleFactor_ / parentScale.x, scaleFactor_ / parentScale.y, 1 / parentScale.z});
  }
  const Vector2 now = rt->pivot();
  if (!marked && std::memcmp(&pivot, &now, sizeof now) == 0) t.ClearUiChanged();
  if (LayoutRebuilder::RebuildIfChanged(*rt)) ++layoutPasses_;
}

void Canvas::OnEnable() {
  if (Transform* t = transform()) t->MarkUiChanged();
  if (Engine* e = engine()) e->Active<Canvas>().Add(this);
}

void Canvas::OnDisable() {
  if (Engine* e = engine()) e->Active<Canvas>().Remove(this);
}

std::vector<Canvas*> Canvas::AllCanvases() {
  std::vector<Canvas*> out;
  AllCanvases(out);
  return out;
}

void Canvas::AllCanvases(std::vector<Canvas*>& out) {
  out.clear();
  if (Engine* e = Engine::Current()) e->Active<Canvas>().ItemsInto(out);
}

void Canvas::ForceUpdateCanvases() {
  // Runs every frame: the list is kept between calls (a call from within one
  // takes a fresh list instead of writing over the outer one).
  static std::vector<Canvas*> kept;
  std::vector<Canvas*> list;
  list.swap(kept);
  AllCanvases(list);
  for (Canvas* c : list) {
    // Nested canvases are laid out by their root canvas. Only a canvas with
    // one above it (active or not) needs the full check.
    if (c->lookups().above && c->transform()->parent() &&
        c->transform()->parent()->gameObject()->GetComponentInParent<Canvas>())
      continue;
    c->UpdateLayout();
  }
  list.clear();
  if (list.capacity() > kept.capacity()) list.swap(kept);
}

bool Canvas::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                Vector2& local) {
  Canvas* root = RootOf(rect.gameObject());
  return ScreenPointToLocalPointInRectangle(rect, screen, root ? root->eventCamera() : nullptr,
                                            local);
}

bool Canvas::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                const Camera* camera, Vector2& local) {
  if (!camera || !rect.transform()) {
    local = rect.WorldToLocal(screen);
    return true;
  }
  const Transform& t = *rect.transform();
  Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
  Plane plane(t.forward(), t.position());
  float enter = 0;
  if (!plane.Raycast(ray, enter)) {
    local = {};
    return false;
  }
  local = rect.WorldToLocal3D(ray.GetPoint(enter));
  return true;
}

bool Canvas::ScreenToWorld(Vector2 screen, Vector3& world) const {
  const Transform* t = gameObject() ? &gameObject()->transform() : nullptr;
  const Camera* cam = eventCamera();
  if (!cam || !t) {
    world = {screen.x, screen.y, t ? t->position().z : 0};
    return true;
  }
  Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
  Plane plane(t->forward(), t->position());
  float enter = 0;
  if (!plane.Raycast(ray, enter)) {
    world = t->position();
    return false;
  }
  world = ray.GetPoint(enter);
  return true;
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
  Vector3 world;
  ScreenToWorld(screen, world);
  return world;
}

// --- CanvasGroup ----------------------------------------------------------------

namespace {
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (auto& c : t->gameObject()->components()) {
      auto* g = ComponentCast<CanvasGroup>(c.get());
      if (!g || !g->enabled() || g->isDestroying()) continue;
      f(*g);
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  ForEachGroup(go, [&](CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::Interactable(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

bool GraphicRaycaster::CanvasTakesHits(const Canvas& canvas) {
  auto* r = canvas.gameObject()->GetComponent<GraphicRaycaster>();
  return !r || r->enabled();
}

bool RectMask2D::PassesMasks3D(const GameObject* go, Vector3 world) {
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    auto* m = t->gameObject()->GetComponent<RectMask2D>();
    if (!m || !m->enabled()) continue;
    auto* rt = t->gameObject()->GetComponent<RectTransform>();
    if (rt && !rt->ContainsWorldPoint3D(world)) return false;
  }
  return true;
}

bool RectMask2D::PassesMasks(const GameObject* go, Vector2 world) {
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    auto* m = t->gameObject()->GetComponent<RectMask2D>();
    if (!m || !m->enabled()) continue;
    auto* rt = t->gameObject()->GetComponent<RectTransform>();
    if (rt && !rt->ContainsWorldPoint(world)) return false;
  }
  return true;
}

GameObject* CreateUIObject(Scene& scene, const std::string& name, Transform* parent) {
  GameObject* go = scene.CreateGameObject(name, parent);
  GetRect(go);
  return go;
}

}  // namespace platform
