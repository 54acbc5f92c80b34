#pragma once
// The internet check: while a connection is required, polls the device's
// reachability every few seconds, shows a popup while there is none and
// removes it when there is.
#include <functional>

#include "core/LazyPrefab.h"
#include "platform/net/Reachability.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class InternetStatusPopupController;
using LazyInternetStatusUI = LazyPrefab<InternetStatusPopupController>;

class InternetStatusController : public platform::Component {
  PLATFORM_COMPONENT(InternetStatusController)

 public:
  bool requiresInternet = false;
  float delayBetweenChecks = 5;  // scaled seconds
  LazyInternetStatusUI lazyInternetStatusUI;
  platform::Ref<InternetStatusPopupController> internetStatusPopupController;
  platform::Ref<platform::Transform> screenParent;
  ActionEvent onHasNoInternet;
  ActionEvent onHasInternet;
  // The device's answer; tests give their own.
  std::function<platform::NetworkReachability()> reachability;

  template <class V>
  void Fields(V& v) {
    v("requiresInternet", requiresInternet);
    v("delayBetweenChecks", delayBetweenChecks);
    v("lazyInternetStatusUI", lazyInternetStatusUI);
    v("screenParent", screenParent);
  }

  bool HasInternet() const { return hasInternet_; }
  void Initialize();
  bool CheckPossibility() const;
  void InitializePopup();
  void ReleasePopup();

  void OnEnable() override;

 private:
  platform::Routine Poll();
  bool hasInternet_ = false;
  bool initializedOnce_ = false;
};

}  // namespace qv
