#pragma once
// Holds an integer and announces each change, and whether it went up or down.
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class Counter : public platform::Component {
  PLATFORM_COMPONENT(Counter)
 public:
  int lastValue = 0;
  IntEvent onValueChanged;
  IntEvent onValueUp;
  IntEvent onValueDown;

  int LastValue() const { return lastValue; }
  explicit operator int() const { return lastValue; }
  bool SetValue(int value) { return _HandleValue(value, lastValue < value); }
  bool HandleValue(int value) { return SetValue(value); }
  void Add(int plus) {
    if (plus != 0) _HandleValue(lastValue + plus, plus > 0);
  }
  void Subtract(int min) {
    if (min != 0) _HandleValue(lastValue - min, min < 0);
  }
  virtual bool _HandleValue(int value, bool higher) {
    if (value == lastValue) return false;
    lastValue = value;
    onValueChanged.Invoke(value);
    if (higher)
      onValueUp.Invoke(value);
    else
      onValueDown.Invoke(value);
    return true;
  }

  template <class V>
  void Fields(V& v) {
    v("lastValue", lastValue);
    v("onValueChanged", onValueChanged);
    v("onValueUp", onValueUp);
    v("onValueDown", onValueDown);
  }
};

}  // namespace qv
