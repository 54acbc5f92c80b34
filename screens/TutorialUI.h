#pragma once
// The main menu's tutorial layer: the focus highlight, the pointing hand and
// a full-screen blocker that takes every tap. The menu tutorials point the
// player at one control at a time through it.
#include "core/UIElement.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "screens/TutorialFocus.h"
#include "screens/TutorialHand.h"

namespace qv {

class TutorialUI : public UIElement {
  PLATFORM_COMPONENT(TutorialUI)

 public:
  platform::Ref<TutorialFocusRoundedRect> tutorialFocus;
  platform::Ref<TutorialHandPress> tutorialHand;
  platform::Ref<platform::GameObject> overlayBlocker;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("tutorialFocus", tutorialFocus);
    v("tutorialHand", tutorialHand);
    v("overlayBlocker", overlayBlocker);
  }

  // Sized by the target's rectangle times its multiplier; false (logged)
  // when the target's control is gone, and nothing is shown.
  bool ShowFocus(bool withHand, const TutorialFocusTarget& focusTarget);
  void ShowFocus(bool withHand, platform::Transform* target, platform::Vector2 size);
  void ShowFocus(bool withHand, platform::Vector3 position, platform::Vector2 size);
  void ShowHandFocus(platform::Vector2 position);
  // With `includeObject` the layer itself goes too.
  void HideAll(bool includeObject);
  void ShowCompleteOverlay();
  void HideCompleteOverlay();
  bool BlockerShown() const;
};

}  // namespace qv
