/*
 * Shows and puts away the focus highlight, the pressing hand and the tap blocker as one layer. The
 * layer's object is switched on first, then the highlight is shown, then the hand, and a part
 * whose reference is empty is skipped. The layer keeps no state of its own.
 */
#include "screens/TutorialUI.h"

#include "core/ScreenTweens.h"
#include "platform/scene/Transform.h"
#include "toolkit/DevLog.h"

namespace qv {

bool TutorialUI::ShowFocus(bool withHand, const TutorialFocusTarget& focusTarget) {
  platform::RectTransform* control = focusTarget.targetTransform.get();
  if (!control) {
    DevLog::LogError(this, "[Tutorial] -> The focus target's control is missing; nothing is focused");
    return false;
  }
  ShowFocus(withHand, control->transform(), focusTarget.FocusSize());
  return true;
}

void TutorialUI::ShowFocus(bool withHand, platform::Transform* target, platform::Vector2 size) {
  // An earlier HideAll may have switched the layer's object off, so it comes on before the
  // highlight and the hand are shown.
  SetActive(gameObject(), true);
  if (TutorialFocusRoundedRect* focus = tutorialFocus.get()) focus->Show(target, size);
  TutorialHandPress* hand = tutorialHand.get();
  if (!hand) return;
  if (withHand) {
    hand->Clear();
    hand->Show();
    hand->SetPosition(target);
  } else {
    hand->Hide();
  }
}

void TutorialUI::ShowFocus(bool withHand, platform::Vector3 position, platform::Vector2 size) {
  SetActive(gameObject(), true);
  if (TutorialFocusRoundedRect* focus = tutorialFocus.get()) focus->Show(position, size);
  TutorialHandPress* hand = tutorialHand.get();
  if (!hand) return;
  if (withHand) {
    hand->Show();
    hand->SetPosition(position);
  } else {
    hand->Hide();
  }
}

void TutorialUI::ShowHandFocus(platform::Vector2 position) {
  SetActive(gameObject(), true);
  TutorialHandPress* hand = tutorialHand.get();
  if (!hand) return;
  hand->Clear();
  hand->Show();
  // A screen position has no depth, so (120, 300) becomes (120, 300, 0).
  hand->SetPosition(platform::Vector3(position.x, position.y, 0));
}

void TutorialUI::HideAll(bool includeObject) {
  if (TutorialFocusRoundedRect* focus = tutorialFocus.get()) focus->Hide();
  // Cleared and put away: a cleared hand shows nothing until shown again.
  if (TutorialHandPress* hand = tutorialHand.get()) hand->SetHidden();
  // The blocker goes too, so a complete overlay left on does not keep taking taps.
  SetActive(overlayBlocker.get(), false);
  if (includeObject) SetActive(gameObject(), false);
}

void TutorialUI::ShowCompleteOverlay() { SetActive(overlayBlocker.get(), true); }

void TutorialUI::HideCompleteOverlay() { SetActive(overlayBlocker.get(), false); }

// Reads the blocker's own switch, so it can be true while the layer's object is off. A missing
// blocker counts as not shown.
bool TutorialUI::BlockerShown() const { return overlayBlocker && overlayBlocker->activeSelf(); }

}  // namespace qv
