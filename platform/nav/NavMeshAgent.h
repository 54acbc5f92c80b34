#pragma once
// Moves its object over the navigation mesh towards a destination, steering
// around obstacles and other agents. The agent owns the object's position
// while it is on a mesh; moving the transform by hand warps it.
#include <memory>

#include "platform/math/Vector3.h"
#include "platform/nav/NavMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"

namespace platform {

class NavWorld;

// What an agent does while it runs; a copy starts without a destination and
// off the navigation mesh.
struct NavMeshAgentRun {
  bool isStopped_ = false;
  bool hasDestination_ = false;
  Vector3 destination_;
  // Set by the navigation world while the agent is on a mesh.
  int surface_ = -1;
  int crowdIndex_ = -1;
  Vector3 written_;
  NavWorld* world_ = nullptr;
};

class NavMeshAgent : public Component, private FreshBase<NavMeshAgentRun> {
  PLATFORM_COMPONENT(NavMeshAgent)
 public:
  NavMeshAgent() = default;

  float speed() const { return speed_; }
  void SetSpeed(float v);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float v);
  // Degrees per second.
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float v) { angularSpeed_ = v; }
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float v) { stoppingDistance_ = v < 0 ? 0 : v; }
  float radius() const { return radius_; }
  void SetRadius(float v);
  float height() const { return height_; }
  void SetHeight(float v);
  bool updateRotation = true;
  int areaMask = NavMesh::AllAreas;

  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);
  bool isOnNavMesh() const;
  bool hasPath() const;
  Vector3 destination() const { return destination_; }
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 nextPosition() const;
  // Distance left along the current path (0 without one).
  float remainingDistance() const;

  bool SetDestination(Vector3 target);
  bool CalculatePath(Vector3 target, NavMeshPath& path) const;
  bool SetPath(const NavMeshPath& path);
  void ResetPath();
  // Moves to the nearest mesh point of `position` at once.
  bool Warp(Vector3 position);
  // Moves by `offset` along the mesh surface, without a path.
  void Move(Vector3 offset);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    v("speed", speed_);
    v("acceleration", acceleration_);
    v("angularSpeed", angularSpeed_);
    v("stoppingDistance", stoppingDistance_);
    v("radius", radius_);
    v("height", height_);
    v("updateRotation", updateRotation);
    v("areaMask", areaMask);
  }

 private:
  friend class NavWorld;
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace platform
