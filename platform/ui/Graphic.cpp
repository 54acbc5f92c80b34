#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/GameObject.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return GetRect(gameObject()); }

void Graphic::AddRect(std::vector<UIQuad>& out, const UIRect& r, Color c, const Texture2D* tex,
                      Vector2 uvMin, Vector2 uvMax) const {
  const Transform& t = gameObject()->transform();
  UIQuad q;
  Vector3 corners[4] = {{r.xMin(), r.yMin(), 0},
                        {r.xMin(), r.yMax(), 0},
                        {r.xMax(), r.yMax(), 0},
                        {r.xMax(), r.yMin(), 0}};
  Vector2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
  for (int i = 0; i < 4; ++i) {
    Vector3 w = t.TransformPoint(corners[i]);
    q.pos[i] = {w.x, w.y};
    q.uv[i] = uvs[i];
  }
  q.color = c;
  q.texture = tex;
  out.push_back(q);
}

void Graphic::Populate(std::vector<UIQuad>& out, float alpha) const {
  Color c = drawnColor(alpha);
  AddRect(out, rectTransform()->rect(), c, nullptr);
}

void Image::SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }

bool Image::HitTest(Vector2 world) const {
  if (alphaHitTestMinimumThreshold <= 0 || !sprite || !sprite->texture()) return true;
  UIRect r = rectTransform()->rect();
  if (r.width <= 0 || r.height <= 0) return false;
  Vector2 local = rectTransform()->WorldToLocal(world);
  const Texture2D& tex = *sprite->texture();
  int x = static_cast<int>((local.x - r.x) / r.width * static_cast<float>(tex.width()));
  int y = static_cast<int>((local.y - r.y) / r.height * static_cast<float>(tex.height()));
  return tex.GetPixel(x, y).a >= alphaHitTestMinimumThreshold;
}

void Image::Populate(std::vector<UIQuad>& out, float alpha) const {
  Color c = drawnColor(alpha);
  const Texture2D* tex = sprite && sprite->texture() ? sprite->texture().get() : nullptr;
  UIRect r = rectTransform()->rect();
  if (type != Type::Filled || fillAmount_ >= 1) {
    AddRect(out, r, c, tex);
    return;
  }
  if (fillAmount_ <= 0) return;
  UIRect f = r;
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  if (fillMethod == FillMethod::Horizontal) {
    f.width = r.width * fillAmount_;
    if (fillOrigin == 1) {
      f.x = r.xMax() - f.width;
      uvMin.x = 1 - fillAmount_;
    } else {
      uvMax.x = fillAmount_;
    }
  } else {
    f.height = r.height * fillAmount_;
    if (fillOrigin == 1) {
      f.y = r.yMax() - f.height;
      uvMin.y = 1 - fillAmount_;
    } else {
      uvMax.y = fillAmount_;
    }
  }
  AddRect(out, f, c, tex, uvMin, uvMax);
}

}  // namespace platform
