#pragma once
// Hides a component's object at the end of the current frame, when the object
// is still on; an object already off is left alone.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "toolkit/UtilityExtensions.h"

namespace qv {

inline platform::Routine HideAtEndOfFrame(platform::Component* owner) {
  co_await platform::EndOfFrame();
  UtilityExtensions::Hide(owner);
}

inline void DeferredHide(platform::Component* owner) {
  if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) return;
  owner->StartCoroutine(HideAtEndOfFrame(owner));
}

}  // namespace qv
