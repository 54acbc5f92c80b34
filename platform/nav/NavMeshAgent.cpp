#include "platform/nav/NavMeshAgent.h"

#include "platform/log/Log.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

void NavMeshAgent::SetSpeed(float v) {
  speed_ = v < 0 ? 0 : v;
  if (world_) world_->AgentParamsChanged(this);
}
void NavMeshAgent::SetAcceleration(float v) {
  acceleration_ = v < 0 ? 0 : v;
  if (world_) world_->AgentParamsChanged(this);
}
void NavMeshAgent::SetRadius(float v) {
  radius_ = v < 0 ? 0 : v;
  if (world_) world_->AgentParamsChanged(this);
}
void NavMeshAgent::SetHeight(float v) {
  height_ = v > 0 ? v : 0.01f;
  if (world_) world_->AgentParamsChanged(this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (!world_ || !world_->AgentOnMesh(this)) {
    log::Write(
        LogLevel::Error,
        "\"isStopped\" can only be set on an active agent that has been placed on a NavMesh.");
    return;
  }
  isStopped_ = stopped;
  world_->StopAgent(this, stopped);
}

bool NavMeshAgent::isOnNavMesh() const {
  return world_ && isActiveAndEnabled() && world_->AgentOnMesh(this);
}
bool NavMeshAgent::hasPath() const { return world_ && world_->AgentHasPath(this); }
Vector3 NavMeshAgent::velocity() const { return world_ ? world_->AgentVelocity(this) : Vector3{}; }
void NavMeshAgent::SetVelocity(Vector3 v) {
  if (world_) world_->SetAgentVelocity(this, v);
}
Vector3 NavMeshAgent::nextPosition() const {
  return world_ ? world_->AgentPosition(this) : transform()->position();
}
float NavMeshAgent::remainingDistance() const {
  return world_ ? world_->RemainingDistance(this) : 0.0f;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!isOnNavMesh()) {
    log::Write(LogLevel::Error,
               "\"SetDestination\" can only be called on an active agent that has been placed on a "
               "NavMesh.");
    return false;
  }
  destination_ = target;
  hasDestination_ = true;
  return world_->SetDestination(this, target);
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) const {
  if (!isOnNavMesh()) {
    path.ClearCorners();
    return false;
  }
  return world_->CalculatePath(nextPosition(), target, areaMask, path);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
  if (path.corners().empty() || path.status() == NavMeshPathStatus::PathInvalid) {
    ResetPath();
    return false;
  }
  return SetDestination(path.corners().back());
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  if (world_) world_->ResetPath(this);
}

bool NavMeshAgent::Warp(Vector3 position) {
  hasDestination_ = false;
  return world_ && world_->Warp(this, position);
}

void NavMeshAgent::Move(Vector3 offset) {
  if (world_) world_->Move(this, offset);
}

void NavMeshAgent::OnEnable() {
  Scene* s = gameObject()->scene();
  if (!s || !s->engine()) return;
  world_ = s->engine()->GetSystem<NavWorld>();
  if (world_) world_->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
  if (world_) world_->RemoveAgent(this);
  world_ = nullptr;
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

}  // namespace platform
