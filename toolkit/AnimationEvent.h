#pragma once
// Relays the key-time events of an animation ("EventA" ... "EventD", "Close")
// to authored listeners; "Close" also hides the object.
#include <any>
#include <string_view>

#include "platform/anim/AnimationEventRecord.h"
#include "platform/scene/Component.h"
#include "toolkit/Event.h"

namespace qv {

// The record an animation event's message carries; an empty one for any other argument.
const platform::AnimationEventRecord& EventRecordOf(const std::any& arg);

class AnimationClipEvent : public Event<const platform::AnimationEventRecord&> {};

class AnimationEvent : public platform::Component {
  PLATFORM_COMPONENT(AnimationEvent)
 public:
  AnimationClipEvent onClose;
  AnimationClipEvent eventA;
  AnimationClipEvent eventB;
  AnimationClipEvent eventC;
  AnimationClipEvent eventD;

  void EventA(const platform::AnimationEventRecord& evt) { eventA.Invoke(evt); }
  void EventB(const platform::AnimationEventRecord& evt) { eventB.Invoke(evt); }
  void EventC(const platform::AnimationEventRecord& evt) { eventC.Invoke(evt); }
  void EventD(const platform::AnimationEventRecord& evt) { eventD.Invoke(evt); }
  void Close(const platform::AnimationEventRecord& evt);

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;

  template <class V>
  void Fields(V& v) {
    v("onClose", onClose);
    v("eventA", eventA);
    v("eventB", eventB);
    v("eventC", eventC);
    v("eventD", eventD);
  }
};

}  // namespace qv
