#pragma once
// Holds a current value against a maximum and announces the fraction on every write.
#include "platform/math/Mathf.h"
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class UITimer : public platform::Component {
  PLATFORM_COMPONENT(UITimer)
 public:
  float max = 0;
  float current = 0;
  FloatEvent onLerpChange;

  float Max() const { return max; }
  float Current() const { return current; }
  void SetMax(float value) {
    max = value;
    onLerpChange.Invoke(LerpValue());
  }
  void SetCurrent(float value) {
    current = value;
    onLerpChange.Invoke(LerpValue());
  }
  float LerpValue() const { return platform::Mathf::InverseLerp(0, max, current); }

  template <class V> void Fields(V& v) {
    v("max", max);
    v("current", current);
    v("onLerpChange", onLerpChange);
  }
};

}  // namespace qv
