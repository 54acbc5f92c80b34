#pragma once
// Steers a physics-driven enemy toward a point by blending its body's
// velocity, without a navigation mesh: pushes and knock-backs still act on
// it, because it only steers the velocity it finds each physics step.
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace qv {

class RigidbodyAgent : public platform::Component {
  PLATFORM_COMPONENT(RigidbodyAgent)

 public:
  platform::Ref<platform::Rigidbody> rigidbody;
  float speed = 8;
  float acceleration = 5;
  float lookSpeed = 5;
  float stoppingDistance = 0;
  bool ignoreY = true;
  platform::Vector3 _destination;
  platform::Vector3 _lookDirection;
  bool _reachedDestination = false;

  void Awake() override;
  void FixedUpdate() override;
  // Does not clear the arrival; the next physics step measures again.
  void SetDestination(platform::Vector3 destination) { _destination = destination; }
  float GetRemainingDistance() const;
  bool HasReachedDestination() const { return GetRemainingDistance() <= stoppingDistance; }

  template <class V>
  void Fields(V& v) {
    v("rigidbody", rigidbody);
    v("speed", speed);
    v("acceleration", acceleration);
    v("lookSpeed", lookSpeed);
    v("stoppingDistance", stoppingDistance);
    v("ignoreY", ignoreY);
  }
};

}  // namespace qv
