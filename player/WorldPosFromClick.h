#pragma once
// Casts the pointer onto one collider in the world and reports the point
// through events, placing a marker where it is held and one where it let go.
#include "core/GameBehaviour.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class WorldPosFromClick : public GameBehaviour {
  PLATFORM_COMPONENT(WorldPosFromClick)

 public:
  platform::Ref<platform::Camera> rayCaster;
  platform::Ref<platform::Collider> hitMe;  // the only collider the ray is tested against
  float distance = 1000;
  platform::Ref<platform::Transform> mousePointDown;
  platform::Ref<platform::Transform> mousePointUp;  // optional
  Vector3Event onHit;
  Vector3Event onDown;
  Vector3Event onUp;

  void ReleaseTarget();
  // There is no drag-to-steer mode: it always reads false, and a write only
  // hides the release marker.
  bool useJoystick() const { return false; }
  void SetUseJoystick(bool);

  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("rayCaster", rayCaster);
    v("hitMe", hitMe);
    v("distance", distance);
    v("mousePointDown", mousePointDown);
    v("mousePointUp", mousePointUp);
    v("onHit", onHit);
    v("onDown", onDown);
    v("onUp", onUp);
  }

 protected:
  void OnInitialize() override;

 private:
  platform::Vector3 dragDirection_{0, 0, 0};
  bool pressHit_ = false;  // this press has touched hitMe
  platform::Vector3 lastPoint_{0, 0, 0};
};

}  // namespace qv
