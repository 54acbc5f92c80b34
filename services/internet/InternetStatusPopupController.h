#pragma once
// The no-connection popup; it only needs to be shown and removed.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace qv {

class InternetStatusController;

class InternetStatusPopupController : public platform::Component {
  PLATFORM_COMPONENT(InternetStatusPopupController)

 public:
  platform::Ref<InternetStatusController> internetStatus;

  template <class V>
  void Fields(V& /*v*/) {}

  void Initialize(InternetStatusController* controller) {
    internetStatus = controller;
    Show();
  }
  void Show() { gameObject()->SetActive(true); }
};

}  // namespace qv
