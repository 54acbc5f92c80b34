#include "toolkit/AnimationEvent.h"

#include "toolkit/UtilityExtensions.h"

namespace qv {

void AnimationEvent::Close(const platform::AnimationEventRecord& evt) {
  onClose.Invoke(evt);
  UtilityExtensions::Hide(this);
}

const platform::AnimationEventRecord& EventRecordOf(const std::any& arg) {
  static const platform::AnimationEventRecord kNone;
  const auto* record = std::any_cast<platform::AnimationEventRecord>(&arg);
  return record ? *record : kNone;
}

bool AnimationEvent::ReceiveMessage(std::string_view name, const std::any& arg) {
  const platform::AnimationEventRecord& evt = EventRecordOf(arg);
  if (name == "EventA") return EventA(evt), true;
  if (name == "EventB") return EventB(evt), true;
  if (name == "EventC") return EventC(evt), true;
  if (name == "EventD") return EventD(evt), true;
  if (name == "Close") return Close(evt), true;
  return false;
}

}  // namespace qv
