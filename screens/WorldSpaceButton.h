#pragma once
// A tap target on a 3D object with a collider (play buttons, fortresses,
// pedestals): a press on the collider and a release over it, filtered by
// the optional double-tap pause, hold time and pointer travel.
#include <functional>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIEvent.h"

namespace qv {

class WorldSpaceButton : public platform::Component,
                         public platform::IPointerDownHandler,
                         public platform::IPointerClickHandler {
  PLATFORM_COMPONENT(WorldSpaceButton)

 public:
  int world = 0;
  platform::UIEvent<> onClick;
  std::function<void(int)> onButtonPressed;
  bool doubleClickPrevention = false;
  float disabledTime = 1;
  bool hasMaxPressedTime = false;
  float maxPressedTime = 0.1f;
  bool hasMaxPressedDistance = false;
  float maxPressedDistanceNormalized = 0.1f;
  bool blockInput = false;
  float pressedTime = 0;
  platform::Vector2 startPosition;
  bool ignorePresses = false;

  template <class V>
  void Fields(V& v) {
    v("world", world);
    v("onClick", onClick);
    v("doubleClickPrevention", doubleClickPrevention);
    v("disabledTime", disabledTime);
    v("hasMaxPressedTime", hasMaxPressedTime);
    v("maxPressedTime", maxPressedTime);
    v("hasMaxPressedDistance", hasMaxPressedDistance);
    v("maxPressedDistanceNormalized", maxPressedDistanceNormalized);
    v("blockInput", blockInput);
  }

  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerClick(platform::PointerEventData& e) override;
  void EnablePresses() { ignorePresses = false; }
  // The checks of a release at `position`; true when the tap goes through.
  bool Release(platform::Vector2 position, bool overUI);

 private:
  platform::Routine EnableLater();
};

}  // namespace qv
