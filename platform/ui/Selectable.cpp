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
  pointerInside_ = pointerDown_ = false;
  state_ = Normal;
  DoStateTransition(Normal, true);
}

void Selectable::Update() {
  // A canvas group above may have changed what we may do.
  if (ComputeState() != state_) EvaluateAndTransition();
}

int Selectable::ComputeState() const {
  if (!IsInteractable()) return Disabled;
  if (pointerDown_) return Pressed;
  if (pointerInside_) return Highlighted;
  return Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!isActiveAndEnabled() && !instant) return;
  state_ = ComputeState();
  DoStateTransition(state_, instant);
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
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

}  // namespace platform
