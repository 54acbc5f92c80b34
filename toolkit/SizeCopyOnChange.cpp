#include "toolkit/SizeCopyOnChange.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace qv {

void SizeCopyOnChange::StopRunning() {
  if (routine_.IsRunning()) StopCoroutine(routine_);
  routine_ = {};
  run = 0;
}

void SizeCopyOnChange::LateUpdate() {
  if (!own_) own_ = gameObject()->GetComponent<platform::RectTransform>();
  platform::RectTransform* rt = own_.get();
  if (!rt) return;
  platform::Vector2 size = rt->rect().size();
  if (lastSize_.x >= 0 && (size.x != lastSize_.x || size.y != lastSize_.y))
    OnRectTransformDimensionsChange();
  lastSize_ = size;
}

void SizeCopyOnChange::OnRectTransformDimensionsChange() {
  if (!isActiveAndEnabled()) return;
  if (routine_.IsRunning()) {
    run = std::min(run + 1, 2);
    return;
  }
  run = 2;
  routine_ = StartCoroutine(Run());
}

platform::Routine SizeCopyOnChange::Run() {
  co_await platform::NextFrame();
  while (true) {
    UpdateLayout();
    run -= 1;
    if (run <= 0) break;
    co_await platform::NextFrame();
  }
}

void SizeCopyOnChange::UpdateLayout() {
  platform::Canvas::ForceUpdateCanvases();
  if (!own_) own_ = gameObject()->GetComponent<platform::RectTransform>();
  platform::RectTransform* self = own_.get();
  platform::RectTransform* to = copyTo.get();
  if (!self || !to || (!copyWidth && !copyHeight)) return;
  platform::Vector2 d = self->sizeDelta();
  float w = d.x, h = d.y;
  // Nudge the size so dependent layout recomputes.
  self->SetSizeDelta({w + 0.1f, h});
  self->SetSizeDelta({(w + 0.1f) - 0.1f, h});
  lastSize_ = self->rect().size();
  platform::Vector2 target = to->sizeDelta();
  to->SetSizeDelta(
      {(copyWidth ? (w + 0.1f) - 0.1f : target.x) + add.x, (copyHeight ? h : target.y) + add.y});
}

}  // namespace qv
