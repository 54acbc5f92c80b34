#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
  PLATFORM_COMPONENT(Button)
 public:
  UIEvent<> onClick;

  template <class V>
  void Fields(V& v) {
    Selectable::Fields(v);
    v("onClick", onClick);
  }

  // A click on an active, interactable button raises onClick.
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Press();
};

}  // namespace platform
