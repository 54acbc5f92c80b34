#pragma once
// The consent popup's owner: creates the popup when consent is not on
// record, shows it when the time-zone check asks for it, and records the
// consent when the player accepts.
#include "core/GameBehaviour.h"
#include "core/LazyPrefab.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace qv {

class CheckForGDPR;
class GDPRPopUpController;
using LazyGDPR = LazyPrefab<GDPRPopUpController>;

class GDPRController : public GameBehaviour {
  PLATFORM_COMPONENT(GDPRController)

 public:
  bool useName = true;
  platform::Ref<CheckForGDPR> gdprChecker;
  LazyGDPR popUpUI;
  platform::Ref<platform::Transform> screenParent;
  platform::Ref<GDPRPopUpController> gdprPopUpController;

  template <class V>
  void Fields(V& v) {
    v("useName", useName);
    v("gdprChecker", gdprChecker);
    v("popUpUI", popUpUI);
    v("screenParent", screenParent);
  }

  void InitGDPR();
  bool GivenConsent() const;
  void OnPushGDPR();
  void AcceptGDPRConsent();

 protected:
  void OnInitialize() override {}
};

}  // namespace qv
