#pragma once
// A viewport onto a larger content rectangle, moved by dragging. The
// normalized position is 0 at the content's left or bottom edge, 1 at its
// right or top edge; content no larger than the viewport does not move.
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  PLATFORM_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  UIEvent<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  bool dragging() const { return drag_->dragging; }

  template <class V>
  void Fields(V& v) {
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("onValueChanged", onValueChanged);
  }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  RectTransform* View() const;
  // Content bounds in the viewport's local space.
  UIRect ContentBounds() const;
  void Clamp();
  struct Drag {
    bool dragging = false;
    Vector2 lastLocal;
  };
  Fresh<Drag> drag_;
};

}  // namespace platform
