#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasRenderer.h"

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
    q.pos[i] = CanvasRenderer::ToQuadSpace(t.TransformPoint(corners[i]));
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

bool Image::HitTest(Vector2 local) const {
  if (alphaHitTestMinimumThreshold <= 0 || !sprite || !sprite->texture()) return true;
  UIRect r = rectTransform()->rect();
  if (r.width <= 0 || r.height <= 0) return false;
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
  if (fillMethod == FillMethod::Radial360) {
    PopulateRadial(out, r, c, tex);
    return;
  }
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

void Image::PopulateRadial(std::vector<UIQuad>& out, const UIRect& r, Color c,
                           const Texture2D* tex) const {
  // A fan from the centre to points on the rectangle's edge. Points between
  // two corners lie on one straight edge, so the start, the end and the
  // corners in between are all the points the fan needs.
  const float kDeg = Mathf::Deg2Rad;
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  Vector2 centre = r.center();
  static const float kOrigin[4] = {-90, 0, 90, 180};
  float start = kOrigin[std::clamp(fillOrigin, 0, 3)];
  float sweep = fillAmount_ * 360.0f;
  float dir = fillClockwise ? -1.0f : 1.0f;
  std::vector<float> offsets{0, sweep};
  float cornerAngles[4] = {std::atan2(hh, hw) / kDeg, std::atan2(hh, -hw) / kDeg,
                           std::atan2(-hh, -hw) / kDeg, std::atan2(-hh, hw) / kDeg};
  for (float ca : cornerAngles) {
    float off = std::fmod(dir * (ca - start) + 720.0f, 360.0f);
    if (off > 0 && off < sweep) offsets.push_back(off);
  }
  std::sort(offsets.begin(), offsets.end());
  auto edgePoint = [&](float off) {
    float a = (start + dir * off) * kDeg;
    Vector2 d{std::cos(a), std::sin(a)};
    float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
    return centre + d * std::min(tx, ty);
  };
  const Transform& t = gameObject()->transform();
  auto world = [&](Vector2 p) { return CanvasRenderer::ToQuadSpace(t.TransformPoint({p.x, p.y, 0})); };
  auto uv = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    Vector2 a = edgePoint(offsets[i]), b = edgePoint(offsets[i + 1]);
    // Same winding as the rectangles (clockwise on screen).
    Vector2 ea = a - centre, eb = b - centre;
    if (ea.x * eb.y - ea.y * eb.x > 0) std::swap(a, b);
    UIQuad q;
    Vector2 pts[4] = {centre, a, b, b};
    for (int k = 0; k < 4; ++k) {
      q.pos[k] = world(pts[k]);
      q.uv[k] = uv(pts[k]);
    }
    q.color = c;
    q.texture = tex;
    out.push_back(q);
  }
}

bool Image::ReceiveMessage(std::string_view name, const std::any& arg) {
  if (name != "SetFillAmount") return false;
  if (const float* v = std::any_cast<float>(&arg)) SetFillAmount(*v);
  return true;
}

}  // namespace platform
