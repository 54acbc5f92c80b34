#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace platform {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetRect(gameObject());
}

UIRect ScrollRect::ContentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v) return {};
  auto corners = c->GetWorldCorners();
  Vector2 mn = v->WorldToLocal({corners[0].x, corners[0].y});
  Vector2 mx = mn;
  for (auto& w : corners) {
    Vector2 p = v->WorldToLocal({w.x, w.y});
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vector2 ScrollRect::normalizedPosition() const {
  UIRect view = View()->rect(), b = ContentBounds();
  auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
    float range = contentSize - viewSize;
    if (range <= 0) return contentMin > viewMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / range;
  };
  return {axis(view.x, view.width, b.x, b.width), axis(view.y, view.height, b.y, b.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  UIRect view = View()->rect(), b = ContentBounds();
  Vector2 shift;
  if (b.width > view.width)
    shift.x = (view.x - std::clamp(p.x, 0.0f, 1.0f) * (b.width - view.width)) - b.x;
  if (b.height > view.height)
    shift.y = (view.y - std::clamp(p.y, 0.0f, 1.0f) * (b.height - view.height)) - b.y;
  if (shift.sqrMagnitude() == 0) return;
  // The shift is in viewport units; content moves in its parent's.
  c->SetAnchoredPosition(c->anchoredPosition() + shift);
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  SetNormalizedPosition({v, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
  SetNormalizedPosition({normalizedPosition().x, v});
}

void ScrollRect::Clamp() {
  Vector2 p = normalizedPosition();
  Vector2 clamped{std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
  if (!(p == clamped)) SetNormalizedPosition(clamped);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  drag_->dragging = true;
  drag_->lastLocal = View()->WorldToLocal(e.position);
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!drag_->dragging || !c) return;
  Vector2 local = View()->WorldToLocal(e.position);
  Vector2 d = local - drag_->lastLocal;
  drag_->lastLocal = local;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  UIRect view = View()->rect(), b = ContentBounds();
  if (b.width <= view.width) d.x = 0;
  if (b.height <= view.height) d.y = 0;
  if (d.sqrMagnitude() == 0) return;
  c->SetAnchoredPosition(c->anchoredPosition() + d);
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) { drag_->dragging = false; }

}  // namespace platform
