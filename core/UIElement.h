#pragma once
// Base of screens and popups: Open and Close raise OnOpen and OnClose, and
// the owner's initialisation may hide the screen or move it to its authored
// start position.
#include "core/UIBehaviour.h"
#include "platform/math/Vector3.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class UIElement : public UIBehaviour {
  PLATFORM_COMPONENT(UIElement)
 public:
  bool hideOnStart = false;
  bool customStartPosition = false;
  platform::Vector3 startPosition{};
  ActionEvent OnOpen;
  ActionEvent OnClose;

  void SelfAssign(UIController* /*controller*/) override {}
  virtual void Open() { OnOpen.Invoke(); }
  virtual void Close() { OnClose.Invoke(); }

  template <class V>
  void Fields(V& v) {
    v("hideOnStart", hideOnStart);
    v("customStartPosition", customStartPosition);
    v("startPosition", startPosition);
    v("OnOpen", OnOpen);
    v("OnClose", OnClose);
  }

 protected:
  // Closes through the screen's own Close first, then moves.
  void OnInitialize() override;
};

}  // namespace qv
