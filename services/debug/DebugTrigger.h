#pragma once
// The authored hook the debug console pulls to open the save-snapshot picker:
// the content wires `onOpenSaveSlots` to whatever shows the picker, so the
// console needs to know nothing about it.
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class DebugTrigger : public platform::Component {
  PLATFORM_COMPONENT(DebugTrigger)

 public:
  ActionEvent onOpenSaveSlots;

  template <class V>
  void Fields(V& v) {
    v("onOpenSaveSlots", onOpenSaveSlots);
  }

  void OpenSaveSlots();
};

}  // namespace qv
