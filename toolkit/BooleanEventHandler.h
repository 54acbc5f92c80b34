#pragma once
// Turns a flag into one of two events, for wiring in content.
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class BooleanEventHandler : public platform::Component {
  PLATFORM_COMPONENT(BooleanEventHandler)
 public:
  ActionEvent onTrue;
  ActionEvent onFalse;

  void OnTrue() { onTrue.Invoke(); }
  void OnFalse() { onFalse.Invoke(); }
  void Handle(bool value) { value ? OnTrue() : OnFalse(); }

  template <class V>
  void Fields(V& v) {
    v("onTrue", onTrue);
    v("onFalse", onFalse);
  }
};

}  // namespace qv
