#include "toolkit/SmartButton.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace qv {

float SmartCore::Clock() { return platform::Time::unscaledTime(); }

bool SmartCore::IsBlockingInteraction(bool isInteractable) {
  if (!isInteractable) return true;
  return BlockInteraction(delayInteraction) == BlockResult::Failed;
}

BlockResult SmartCore::BlockInteraction(float length) {
  float now = Clock();
  if (now < *blockUntil) return BlockResult::Failed;
  *blockUntil = now + length;
  return BlockResult::Succeeded;
}

void SmartCore::ResetInteraction() { *blockUntil = Clock(); }

void SmartCore::DoStateTransition(int state, bool /*instant*/) {
  if (!useEvents) return;
  switch (state) {
    case 0:
      onNormal.Invoke();
      break;
    case 1:
      onHighlighted.Invoke();
      break;
    case 2:
      onPressed.Invoke();
      break;
    case 3:
      onDisabled.Invoke();
      break;
    default:
      break;
  }
}

void SmartCore::HandleTint(platform::Selectable::Transition transition,
                           const platform::ColorBlock& colors, int state) {
  if (transition != platform::Selectable::Transition::ColorTint) return;
  switch (state) {
    case 0:
      onColorTint.Invoke(colors.normalColor);
      break;
    case 1:
      onColorTint.Invoke(colors.highlightedColor);
      break;
    case 2:
      onColorTint.Invoke(colors.pressedColor);
      break;
    case 3:
      onColorTint.Invoke(colors.disabledColor);
      break;
    default:
      break;
  }
}

// --- SmartButton ------------------------------------------------------------------

void SmartButton::OnPointerClick(platform::PointerEventData& e) {
  if (core.IsBlockingInteraction(IsInteractable())) return;
  Button::OnPointerClick(e);
}

void SmartButton::DoStateTransition(int state, bool instant) {
  if (isActiveAndEnabled()) core.DoStateTransition(state, instant);
  core.HandleTint(transition, colors, state);
  Button::DoStateTransition(state, instant);
}

void SmartToggle::OnPointerClick(platform::PointerEventData& e) {
  if (core.IsBlockingInteraction(IsInteractable())) return;
  Toggle::OnPointerClick(e);
}

void SmartToggle::DoStateTransition(int state, bool instant) {
  if (isActiveAndEnabled()) core.DoStateTransition(state, instant);
  core.HandleTint(transition, colors, state);
  Toggle::DoStateTransition(state, instant);
}

// --- SmartButtonHoldable --------------------------------------------------------

void SmartButtonHoldable::Awake() {
  SmartButton::Awake();
  ResetState();
}

void SmartButtonHoldable::ResetState() {
  hasPointer_ = false;
  isPressing = false;
  isFirstPressDone = false;
  currentInterval = triggerInterval;
}

void SmartButtonHoldable::OnPointerDown(platform::PointerEventData& e) {
  if (!IsInteractable()) {
    ResetState();
    return;
  }
  SmartButton::OnPointerDown(e);
  pressingPointer_ = e.pointerId;
  hasPointer_ = true;
  isPressing = true;
  currentInterval = triggerInterval;
}

void SmartButtonHoldable::OnPointerUp(platform::PointerEventData& e) {
  if (IsInteractable()) SmartButton::OnPointerUp(e);
  ResetState();
}

void SmartButtonHoldable::OnPointerExit(platform::PointerEventData& e) {
  if (IsInteractable()) SmartButton::OnPointerExit(e);
  ResetState();
}

void SmartButtonHoldable::OnPointerClick(platform::PointerEventData& e) {
  SmartButton::OnPointerClick(e);
  ResetState();
}

void SmartButtonHoldable::Update() {
  SmartButton::Update();
  if (!isPressing || !hasPointer_) return;
  float now = SmartCore::Clock();
  if (now < lastTrigger + currentInterval) return;
  lastTrigger = now;
  currentInterval = std::max(triggerMinimumInterval, currentInterval - intervalDecrease);
  if (isFirstPressDone) {
    platform::PointerEventData data;
    data.pointerId = pressingPointer_;
    SmartButton::OnPointerClick(data);
  }
  isFirstPressDone = true;
}

}  // namespace qv
