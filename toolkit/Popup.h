#pragma once
// A popup that plays its authored show tweens when it starts and its hide
// tweens on Close, destroying itself when the first hide tween completes.
// Without a hide tween, Close plays nothing and the popup stays.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace qv {

class Popup : public platform::Component {
  PLATFORM_COMPONENT(Popup)
 public:
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Button> backgroundButton;
  std::string showTweenId;
  std::string hideTweenId;

  void Start() override;
  void Close();
  bool isClosing() const { return closing_; }

  template <class V>
  void Fields(V& v) {
    v("closeButton", closeButton);
    v("backgroundButton", backgroundButton);
    v("showTweenId", showTweenId);
    v("hideTweenId", hideTweenId);
  }

 private:
  bool closing_ = false;
};

}  // namespace qv
