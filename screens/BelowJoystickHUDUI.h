#pragma once
// The dot drawn on the in-run canvas where the stick points: the hero moves it
// each frame while the stick is held and hides it otherwise.
#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Camera;
}

namespace qv {

class BelowJoystickHUDUI : public GameBehaviour {
  PLATFORM_COMPONENT(BelowJoystickHUDUI)
 public:
  platform::Ref<platform::RectTransform> dotHolder;
  platform::Ref<platform::RectTransform> uiControllerRect;
  platform::Vector3 oneScale{1, 1, 1};

  void OnInitialize() override;
  void TurnOffDotIndicator();
  // Shows the dot at the screen point of a world position.
  void SetDotPosition(platform::Vector3 worldPosition);
  // Scales the dot by the hero's dot curve at the stick's squared offset / 10000.
  void AdjustDotSize(float value);

  template <class V>
  void Fields(V& v) {
    v("dotHolder", dotHolder);
  }

 private:
  platform::Camera* MainCamera() const;
};

}  // namespace qv
