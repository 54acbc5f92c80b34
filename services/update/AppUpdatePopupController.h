#pragma once
// The forced-update popup: a message and one store button; it cannot be closed.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace qv {

class AppUpdateController;
enum class AppUpdateCheckState;

class AppUpdatePopupController : public platform::Component {
  PLATFORM_COMPONENT(AppUpdatePopupController)

 public:
  static constexpr const char* UPDATE_REQUIRED_TEXT = "Please update the game to the latest version!";

  platform::Ref<platform::Button> goToStoreButton;
  std::string showAnimation;
  platform::Ref<platform::Text> messageText;
  platform::Ref<AppUpdateController> appUpdateChecker;

  template <class V>
  void Fields(V& v) {
    v("goToStoreButton", goToStoreButton);
    v("showAnimation", showAnimation);
    v("messageText", messageText);
  }

  void Initialize(AppUpdateController* checker, AppUpdateCheckState context);
  void OpenStore();
  void Show() { gameObject()->SetActive(true); }
  static bool OpenAppStore(const std::string& link);
};

}  // namespace qv
