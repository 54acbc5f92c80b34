#pragma once
// Re-raises a position (moved by `offset`) and a score's amount. The type name
// is spelled as the content names it.
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class PostionEventHandler : public platform::Component {
  PLATFORM_COMPONENT(PostionEventHandler)
 public:
  Vector3Event onPosition;
  IntEvent onInt;
  platform::Vector3 offset;

  void SetPosition(platform::Vector3 vector) { onPosition.Invoke(vector + offset); }
  void SetPosition(const ScorePosition& sp) {
    SetPosition(sp.position);
    onInt.Invoke(sp.amount);
  }

  template <class V>
  void Fields(V& v) {
    v("offset", offset);
    v("onPosition", onPosition);
    v("onInt", onInt);
  }
};

}  // namespace qv
