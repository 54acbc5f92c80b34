/*
 * Moves a rigid body toward a destination by blending its velocity in each physics step, and turns
 * it to face that way. FixedUpdate stops the body and marks the arrival once GetRemainingDistance
 * is within the stopping distance, then rests until the point is farther away again.
 */
#include "enemies/RigidbodyAgent.h"

#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace qv {

void RigidbodyAgent::Awake() {
  if (!rigidbody) rigidbody.Reset(gameObject()->GetComponent<platform::Rigidbody>());
  _lookDirection = transform()->forward();
}

float RigidbodyAgent::GetRemainingDistance() const {
  platform::Vector3 here = rigidbody ? rigidbody->position() : transform()->position();
  platform::Vector3 there = _destination;
  if (ignoreY) here.y = there.y = 0;
  return (there - here).magnitude();
}

void RigidbodyAgent::FixedUpdate() {
  if (!rigidbody) return;
  if (_reachedDestination) {
    if (GetRemainingDistance() <= stoppingDistance) return;
    _reachedDestination = false;
  }
  const float t = platform::Time::fixedDeltaTime();
  const platform::Vector3 velocity = rigidbody->velocity();
  const platform::Vector3 direction = (_destination - rigidbody->position()).normalized();
  platform::Vector3 desired = direction * speed;
  // The body keeps its vertical velocity here, so a fall goes on while it is steered.
  if (ignoreY) desired.y = velocity.y;
  // With acceleration 5 and a step of 0.02 the factor is 0.1: from rest at speed 8 the first blend
  // is 0.8, whose square 0.64 passes the test below.
  const platform::Vector3 blended = platform::Vector3::Lerp(velocity, desired, acceleration * t);
  // A blend this small leaves the body as it is.
  if (blended.sqrMagnitude() >= 0.1f) rigidbody->SetVelocity(blended);
  if (GetRemainingDistance() <= stoppingDistance) {
    _reachedDestination = true;
    rigidbody->SetVelocity({0, 0, 0});
    return;
  }
  _lookDirection = platform::Vector3::Lerp(transform()->forward(), direction, lookSpeed * t);
  if (ignoreY) _lookDirection.y = 0;
  if (_lookDirection.sqrMagnitude() > 0)
    rigidbody->SetRotation(platform::Quaternion::LookRotation(_lookDirection));
}

}  // namespace qv
