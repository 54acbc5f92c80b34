#include "platform/ui/CanvasRenderer.h"

#include <algorithm>

#include "platform/render/Overlay.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace platform {

void CanvasRenderer::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Overlay::AddSource([](std::vector<OverlayQuad>& out) { Populate(out); });
}

bool CanvasRenderer::Clip(UIQuad& q, Vector2 mn, Vector2 mx) {
  // Only quads whose corners line up with the axes (bl, tl, tr, br).
  bool aligned = q.pos[0].x == q.pos[1].x && q.pos[2].x == q.pos[3].x && q.pos[0].y == q.pos[3].y &&
                 q.pos[1].y == q.pos[2].y;
  if (!aligned) return true;
  float x0 = q.pos[0].x, x1 = q.pos[2].x, y0 = q.pos[0].y, y1 = q.pos[1].y;
  if (x1 <= x0 || y1 <= y0) return false;
  float cx0 = std::max(x0, mn.x), cx1 = std::min(x1, mx.x);
  float cy0 = std::max(y0, mn.y), cy1 = std::min(y1, mx.y);
  if (cx1 <= cx0 || cy1 <= cy0) return false;
  auto u = [&](float x) { return q.uv[0].x + (q.uv[2].x - q.uv[0].x) * (x - x0) / (x1 - x0); };
  auto v = [&](float y) { return q.uv[0].y + (q.uv[1].y - q.uv[0].y) * (y - y0) / (y1 - y0); };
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

void CanvasRenderer::Populate(std::vector<UIQuad>& out) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::AllCanvases()) {
    Transform* p = c->transform()->parent();
    if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;  // drawn with its root
    canvases.push_back(c);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases) {
    c->UpdateLayout();
    std::vector<Graphic*> graphics;
    EventSystem::CollectGraphics(*c, graphics);
    for (Graphic* g : graphics) {
      float alpha = CanvasGroup::EffectiveAlpha(g->gameObject());
      if (alpha <= 0) continue;
      size_t first = out.size();
      g->Populate(out, alpha);
      // Masks above the element cut its quads.
      for (Transform* t = &g->gameObject()->transform(); t; t = t->parent()) {
        auto* mask = t->gameObject()->GetComponent<RectMask2D>();
        auto* rt = t->gameObject()->GetComponent<RectTransform>();
        if (!mask || !mask->enabled() || !rt) continue;
        auto corners = rt->GetWorldCorners();
        Vector2 mn{corners[0].x, corners[0].y}, mx{corners[2].x, corners[2].y};
        size_t keep = first;
        for (size_t i = first; i < out.size(); ++i)
          if (Clip(out[i], mn, mx)) out[keep++] = out[i];
        out.resize(keep);
      }
    }
  }
}

}  // namespace platform
