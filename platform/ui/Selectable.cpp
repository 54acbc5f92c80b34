#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::Interactable(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
  pointer_->inside = pointer_->down = false;
  pointer_->state = Normal;
  DoStateTransition(Normal, true);
}

void Selectable::Update() {
  // A canvas group above may have changed what we may do.
  if (ComputeState() != pointer_->state) EvaluateAndTransition();
}

int Selectable::ComputeState() const {
  if (!IsInteractable()) return Disabled;
  if (pointer_->down) return Pressed;
  if (pointer_->inside) return Highlighted;
  return Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!isActiveAndEnabled() && !instant) return;
  pointer_->state = ComputeState();
  DoStateTransition(pointer_->state, instant);
}

void Selectable::DoStateTransition(int state, bool /*instant*/) {
  if (transition != Transition::ColorTint || !targetGraphic) return;
  Color c = state == Highlighted ? colors.highlightedColor
            : state == Pressed   ? colors.pressedColor
            : state == Disabled  ? colors.disabledColor
                                 : colors.normalColor;
  targetGraphic->CrossFadeColor(c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointer_->down = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointer_->down = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointer_->inside = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointer_->inside = false;
  EvaluateAndTransition();
}

}  // namespace platform
