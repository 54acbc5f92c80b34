#pragma once
// The consent popup: a checkbox, and an accept button that can be pressed
// only while the checkbox is ticked.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace qv {

class GDPRController;

class GDPRPopUpController : public platform::Component {
  PLATFORM_COMPONENT(GDPRPopUpController)

 public:
  std::string showAnimation;  // tween ids on the popup
  std::string hideAnimation;
  platform::Ref<platform::GameObject> acceptDisabled;
  platform::Ref<platform::GameObject> acceptEnabled;
  platform::Ref<platform::Toggle> checkToggle;
  platform::Ref<platform::Button> acceptButton;
  platform::Ref<GDPRController> controller;

  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("acceptDisabled", acceptDisabled);
    v("acceptEnabled", acceptEnabled);
    v("checkToggle", checkToggle);
    v("acceptButton", acceptButton);
  }

  void Initialize(GDPRController* owner);
  void Show();
  void Hide(bool instant);
  void Toggle(bool on);
  void OnAcceptGDPR();
};

}  // namespace qv
