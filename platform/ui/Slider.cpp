#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace platform {

float Slider::ClampValue(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::nearbyint(v) : v;  // halves to even
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  float nv = ClampValue(v);
  if (nv == value_) {
    UpdateVisuals();
    return;
  }
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  auto span = [&](Vector2& mn, Vector2& mx, float at, bool fill) {
    float a = fill ? (reverse ? 1 - t : 0) : (reverse ? 1 - at : at);
    float b = fill ? (reverse ? 1 : t) : (reverse ? 1 - at : at);
    (axis == 0 ? mn.x : mn.y) = a;
    (axis == 0 ? mx.x : mx.y) = b;
  };
  if (RectTransform* f = fillRect.get()) {
    Vector2 mn = f->anchorMin(), mx = f->anchorMax();
    (axis == 0 ? mn.y : mn.x) = 0;
    (axis == 0 ? mx.y : mx.x) = 1;
    span(mn, mx, t, true);
    f->SetAnchors(mn, mx);
  }
  if (RectTransform* h = handleRect.get()) {
    Vector2 mn = h->anchorMin(), mx = h->anchorMax();
    (axis == 0 ? mn.y : mn.x) = 0;
    (axis == 0 ? mx.y : mx.x) = 1;
    span(mn, mx, t, false);
    h->SetAnchors(mn, mx);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  // The fill's parent is the area the value spans.
  RectTransform* area = nullptr;
  if (RectTransform* f = fillRect.get()) area = f->parentRectTransform();
  if (!area) area = GetRect(gameObject());
  UIRect r = area->rect();
  Vector2 local = area->WorldToLocal(screen);
  int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  float t = axis == 0 ? (local.x - r.x) / size : (local.y - r.y) / size;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace platform
