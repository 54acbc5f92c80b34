#pragma once
// Raises one of two authored colours, for an on and an off look.
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class SetColor : public platform::Component {
  PLATFORM_COMPONENT(SetColor)
 public:
  ColorEvent onSetColor;
  platform::Color colorActive = platform::Color::white();
  platform::Color colorInactive = platform::Color::gray();

  void SetActive(bool set) {
    if (set)
      SetActive();
    else
      SetInactive();
  }
  void SetActive() { onSetColor.Invoke(colorActive); }
  void SetInactive() { onSetColor.Invoke(colorInactive); }

  template <class V>
  void Fields(V& v) {
    v("colorActive", colorActive);
    v("colorInactive", colorInactive);
    v("onSetColor", onSetColor);
  }
};

}  // namespace qv
