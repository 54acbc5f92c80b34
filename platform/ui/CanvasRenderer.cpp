/*
 * Turns canvas trees into textured quads, for the overlay pass and for individual cameras. Both
 * entry points registered with Overlay take the root canvases in sorting order, update the layout
 * of those they accept and hand each to PopulateCanvas. That walks the tree, lets graphics and
 * particle systems append quads, and cuts the new quads at the masks above their element. The
 * coordinate space of the canvas in progress sits in gSpace, so ToQuadSpace and QuadScale give
 * that canvas's answer only while PopulateCanvas runs.
 */
#include "platform/ui/CanvasRenderer.h"

#include <algorithm>

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace platform {

void CanvasRenderer::Install() {
  // Later calls return early, so the two sources are registered once however many canvases ask.
  static bool installed = false;
  if (installed) return;
  installed = true;
  Overlay::AddSource([](std::vector<OverlayQuad>& out) { Populate(out); });
  Overlay::AddWorldSource(
      [](const Camera& cam, std::vector<WorldQuadBatch>& out) { PopulateWorld(cam, out); });
}

bool CanvasRenderer::Clip(UIQuad& q, Vector2 mn, Vector2 mx) {
  // Only quads whose corners line up with the axes (bl, tl, tr, br).
  bool aligned = q.pos[0].x == q.pos[1].x && q.pos[2].x == q.pos[3].x && q.pos[0].y == q.pos[3].y &&
                 q.pos[1].y == q.pos[2].y;
  if (!aligned) return true;
  float x0 = q.pos[0].x, x1 = q.pos[2].x, y0 = q.pos[0].y, y1 = q.pos[1].y;
  // Empty or mirrored quads are dropped here, which also keeps the divisions in u and v from
  // dividing by zero.
  if (x1 <= x0 || y1 <= y0) return false;
  float cx0 = std::max(x0, mn.x), cx1 = std::min(x1, mx.x);
  float cy0 = std::max(y0, mn.y), cy1 = std::min(y1, mx.y);
  if (cx1 <= cx0 || cy1 <= cy0) return false;
  // Texture coordinates shrink in proportion to the cut: a quad from x 0 to 100 with u 0 to 1, cut
  // at x 25, starts at u 0.25.
  auto u = [&](float x) { return q.uv[0].x + (q.uv[2].x - q.uv[0].x) * (x - x0) / (x1 - x0); };
  auto v = [&](float y) { return q.uv[0].y + (q.uv[1].y - q.uv[0].y) * (y - y0) / (y1 - y0); };
  // All four are worked out before q.uv is overwritten, because the lambdas read q by reference.
  float u0 = u(cx0), u1 = u(cx1), v0 = v(cy0), v1 = v(cy1);
  q.pos[0] = {cx0, cy0};
  q.pos[1] = {cx0, cy1};
  q.pos[2] = {cx1, cy1};
  q.pos[3] = {cx1, cy0};
  q.uv[0] = {u0, v0};
  q.uv[1] = {u0, v1};
  q.uv[2] = {u1, v1};
  q.uv[3] = {u1, v0};
  return true;
}

namespace {

// The space of the canvas being drawn.
struct QuadSpace {
  bool overlay = true;
  Matrix4x4 toQuad;
  float scale = 1;
};
QuadSpace gSpace;

// Parents come before their children, and an inactive object drops its whole subtree. Nested
// canvases are not stopped at, so their elements land in the root's list.
void Walk(const GameObject& go, std::vector<const Component*>& out) {
  if (!go.activeInHierarchy() || go.isDestroying()) return;
  for (auto& c : go.components()) {
    if (!c->enabled() || c->isDestroying()) continue;
    // PopulateCanvas relies on this filter: whatever is not a Graphic it casts to ParticleSystem
    // unchecked.
    if (ComponentCast<const Graphic>(c.get()) || ComponentCast<const ParticleSystem>(c.get()))
      out.push_back(c.get());
  }
  for (Transform* child : go.transform().children()) Walk(*child->gameObject(), out);
}

void AddParticles(const ParticleSystem& ps, float alpha, std::vector<UIQuad>& out) {
  if (ps.particleCount() == 0) return;
  auto* pr = ps.gameObject()->GetComponent<ParticleSystemRenderer>();
  // A disabled renderer hides the particles; a missing one still draws them, with the soft circle
  // texture.
  if (pr && !pr->enabled()) return;
  // Sizes follow the canvas: canvas units, scaled like the system's object.
  float scale = ps.transform()->lossyScale().x * CanvasRenderer::QuadScale();
  if (pr) scale *= pr->sizeMultiplier;
  const Texture2D* tex = pr ? pr->texture() : Texture2D::SoftCircle().get();
  static const Vector2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Quads face the canvas: squares in its plane.
  for (const Particle& p : ps.particles()) {
    if (p.remainingLifetime <= 0) continue;
    // With the system and canvas both at world scale 0.01, QuadScale is 100 and scale comes to 1,
    // so a particle of size 20 gets a half of 10 canvas units.
    float half = p.GetCurrentSize(ps) * scale * 0.5f;
    // Written as a negation so that NaN is rejected too.
    if (!(half > 0)) continue;
    Vector2 c = CanvasRenderer::ToQuadSpace(ps.ToWorld(p.position));
    UIQuad q;
    q.pos[0] = {c.x - half, c.y - half};
    q.pos[1] = {c.x - half, c.y + half};
    q.pos[2] = {c.x + half, c.y + half};
    q.pos[3] = {c.x + half, c.y - half};
    for (int i = 0; i < 4; ++i) q.uv[i] = kUV[i];
    q.color = p.GetCurrentColor(ps);
    q.color.a *= alpha;
    q.texture = tex;
    out.push_back(q);
  }
}

std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::AllCanvases()) {
    Transform* p = c->transform()->parent();
    if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;  // drawn with its root
    canvases.push_back(c);
  }
  // Stable, so canvases with equal sortingOrder keep their AllCanvases order from frame to frame.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

}  // namespace

Vector2 CanvasRenderer::ToQuadSpace(Vector3 world) {
  if (gSpace.overlay) return {world.x, world.y};
  Vector3 p = gSpace.toQuad.MultiplyPoint3x4(world);
  return {p.x, p.y};
}

float CanvasRenderer::QuadScale() { return gSpace.scale; }

void CanvasRenderer::PopulateCanvas(const Canvas& root, std::vector<UIQuad>& out) {
  QuadSpace saved = gSpace;
  const Transform& rt = *root.transform();
  gSpace.overlay = root.isOverlay();
  gSpace.toQuad = rt.worldToLocalMatrix();
  float s = rt.lossyScale().x;
  // A root scale of 0.01 gives 100; a zero scale falls back to 1 instead of dividing by zero.
  gSpace.scale = gSpace.overlay || s == 0 ? 1 : 1 / s;
  std::vector<const Component*> parts;
  Walk(*root.gameObject(), parts);
  for (const Component* part : parts) {
    float alpha = CanvasGroup::EffectiveAlpha(part->gameObject());
    if (alpha <= 0) continue;
    // Marks where this element's quads begin, so its masks leave earlier elements' quads alone.
    size_t first = out.size();
    if (auto* g = dynamic_cast<const Graphic*>(part))
      g->Populate(out, alpha);
    else
      AddParticles(*static_cast<const ParticleSystem*>(part), alpha, out);
    // Masks above the element cut its quads.
    for (Transform* t = &part->gameObject()->transform(); t; t = t->parent()) {
      // The climb starts at the element itself, so a mask also cuts graphics on its own object.
      // Successive masks intersect: 20 to 80 and then 50 to 120 leave 50 to 80.
      auto* mask = t->gameObject()->GetComponent<RectMask2D>();
      auto* mrt = t->gameObject()->GetComponent<RectTransform>();
      if (!mask || !mask->enabled() || !mrt) continue;
      auto corners = mrt->GetWorldCorners();
      Vector2 mn = ToQuadSpace(corners[0]), mx = ToQuadSpace(corners[2]);
      // Survivors are packed down in place, which keeps their drawing order; keep never passes i.
      size_t keep = first;
      for (size_t i = first; i < out.size(); ++i)
        if (Clip(out[i], mn, mx)) out[keep++] = out[i];
      out.resize(keep);
    }
  }
  gSpace = saved;
}

void CanvasRenderer::Populate(std::vector<UIQuad>& out) {
  for (Canvas* c : RootCanvases()) {
    if (!c->isOverlay()) continue;
    c->UpdateLayout();
    PopulateCanvas(*c, out);
  }
}

void CanvasRenderer::PopulateWorld(const Camera& camera, std::vector<WorldQuadBatch>& out) {
  for (Canvas* c : RootCanvases()) {
    if (c->isOverlay()) continue;
    if (c->renderMode == RenderMode::ScreenSpaceCamera) {
      // A camera-space canvas goes to its own camera alone, without a look at cullingMask; other
      // canvases need their layer's bit set, for layer 5 the value 32.
      if (c->eventCamera() != &camera) continue;
    } else if (!(camera.cullingMask & (1 << c->gameObject()->layer()))) {
      continue;
    }
    c->UpdateLayout();
    WorldQuadBatch batch;
    batch.model = c->transform()->localToWorldMatrix();
    batch.sortingOrder = c->sortingOrder;
    PopulateCanvas(*c, batch.quads);
    if (!batch.quads.empty()) out.push_back(std::move(batch));
  }
}

}  // namespace platform
