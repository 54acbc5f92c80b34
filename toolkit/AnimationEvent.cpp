#include "toolkit/AnimationEvent.h"

#include "toolkit/UtilityExtensions.h"

namespace qv {

void AnimationEvent::Close(const platform::AnimationEventRecord& evt) {
  onClose.Invoke(evt);
  UtilityExtensions::Hide(this);
}

bool AnimationEvent::ReceiveMessage(std::string_view name, const std::any& arg) {
  platform::AnimationEventRecord empty;
  const auto* record = std::any_cast<platform::AnimationEventRecord>(&arg);
  const platform::AnimationEventRecord& evt = record ? *record : empty;
  if (name == "EventA") return EventA(evt), true;
  if (name == "EventB") return EventB(evt), true;
  if (name == "EventC") return EventC(evt), true;
  if (name == "EventD") return EventD(evt), true;
  if (name == "Close") return Close(evt), true;
  return false;
}

}  // namespace qv
