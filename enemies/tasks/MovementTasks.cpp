#include "enemies/tasks/MovementTasks.h"

#include <cmath>

#include "enemies/EnemyBase.h"
#include "enemies/tasks/TreeOf.h"
#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"
#include "platform/math/Bounds.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tweens.h"
#include "toolkit/DevLog.h"
#include "toolkit/UtilityExtensions.h"

namespace qv {

using bt::TaskStatus;

namespace {

platform::GameObject* OrHolder(const bt::Var<bt::SharedGameObject>& v, platform::GameObject* holder) {
  return ObjectOrHolder(v.Value().get(), holder);
}

}  // namespace

// --- navigation and rigidbody movers ---

void CalculateAndSetPath::OnAwake() {
  path_ = platform::NavMeshPath();
  platform::GameObject* holder = Holder();
  agent_.Reset(holder ? holder->GetComponent<platform::NavMeshAgent>() : nullptr);
}

TaskStatus CalculateAndSetPath::OnUpdate() {
  platform::NavMeshAgent* agent = agent_.get();
  if (!agent || !agent->isActiveAndEnabled()) return TaskStatus::Failure;
  if (agent->CalculatePath(targetPosition.Value(), path_)) agent->SetPath(path_);
  return TaskStatus::Success;
}

void SetRigidbodyDestination::OnAwake() {
  platform::GameObject* holder = Holder();
  agent_.Reset(holder ? holder->GetComponent<RigidbodyAgent>() : nullptr);
}

TaskStatus SetRigidbodyDestination::OnUpdate() {
  RigidbodyAgent* agent = agent_.get();
  if (!agent) return TaskStatus::Failure;
  agent->SetDestination(destination.Value());
  return TaskStatus::Success;
}

void GetRigidbodyDistanceRemaining::OnAwake() {
  platform::GameObject* holder = Holder();
  agent_.Reset(holder ? holder->GetComponent<RigidbodyAgent>() : nullptr);
}

TaskStatus GetRigidbodyDistanceRemaining::OnUpdate() {
  RigidbodyAgent* agent = agent_.get();
  if (!agent) return TaskStatus::Failure;
  storeValue.SetValue(agent->GetRemainingDistance());
  return TaskStatus::Success;
}

TaskStatus UpdateNavMeshAgent::OnUpdate() {
  platform::NavMeshAgent* agent = targetAgent.Value().get();
  if (!agent) return TaskStatus::Failure;
  if (updateSpeed.Value()) agent->SetSpeed(newSpeed.Value());
  if (updateAngularSpeed.Value()) agent->SetAngularSpeed(newAngularSpeed.Value());
  if (updateAcceleration.Value()) agent->SetAcceleration(newAcceleration.Value());
  if (updateStoppingDistance.Value()) agent->SetStoppingDistance(newStoppingDistance.Value());
  return TaskStatus::Success;
}

TaskStatus ToggleNavMeshAgent::OnUpdate() {
  platform::NavMeshAgent* agent = targetAgent.Value().get();
  if (!agent) return TaskStatus::Failure;
  agent->SetEnabled(enabled.Value());
  return TaskStatus::Success;
}

TaskStatus GetNavMeshAgentVelocity::OnUpdate() {
  if (!navMeshAgent.IsValid() || !storeMagnitude.IsValid() || !storeVelocity.IsValid())
    return TaskStatus::Failure;
  platform::NavMeshAgent* agent = navMeshAgent.Value().get();
  if (!agent) return TaskStatus::Failure;
  const platform::Vector3 v = agent->velocity();
  storeMagnitude.SetValue(v.magnitude());
  storeVelocity.SetValue(v);
  return TaskStatus::Success;
}

TaskStatus SampleNavMeshPosition::OnUpdate() {
  platform::NavMeshHit hit;
  if (platform::NavMesh::SamplePosition(position.Value(), hit, 1.0f, platform::NavMesh::AllAreas))
    outputPosition.SetValue(hit.position);
  return TaskStatus::Success;
}

// --- random and bounded positions ---

void RandomPositionAroundOrigin::OnAwake() {
  platform::GameObject* holder = Holder();
  startPos = holder ? holder->transform().position() : platform::Vector3{};
}

TaskStatus RandomPositionAroundOrigin::OnUpdate() {
  platform::GameObject* holder = Holder();
  platform::Vector3 origin = holder ? holder->transform().position() : startPos;
  if (originType.Value() == PositionOriginType::StartPosition) origin = startPos;
  if (originType.Value() == PositionOriginType::CustomPosition) origin = customOrigin.Value();

  const MinMaxFloat& limits = range.Value();
  const float r = tasks::DrawOrCentre(limits.min, limits.max);
  const platform::Vector2 d = platform::Random::insideUnitCircle().normalized();
  platform::Vector3 p{origin.x + d.x * r, origin.y, origin.z + d.y * r};
  if (const platform::Bounds* floor = CurrentFloorBounds()) {
    const platform::Vector2 m = levelBoundsMargin.Value();
    p = tasks::ClampToBounds(p, *floor, {m.x, 0, m.y});
  }
  if (ignoreNavMesh.Value()) {
    storeResult.SetValue(p);
    return TaskStatus::Success;
  }
  // An unknown area name (-1) keeps only its low bits: area 31.
  const int area = platform::NavMesh::GetAreaFromName(navMeshSampleLayerName.Value());
  const int mask = 1 << (area & 31);
  platform::NavMeshHit hit;
  storeResult.SetValue(platform::NavMesh::SamplePosition(p, hit, navMeshSampleMaxDistance.Value(), mask)
                           ? hit.position
                           : origin);
  return TaskStatus::Success;
}

TaskStatus GetRandomPointInLevel::OnUpdate() {
  const platform::Bounds* floor = CurrentFloorBounds();
  if (!floor) return TaskStatus::Failure;
  const platform::Vector3 m = levelBoundsMargin.Value();
  const platform::Vector3 mn = floor->min(), mx = floor->max();
  const float x = tasks::DrawOrCentre(mn.x + m.x, mx.x - m.x);
  const float z = tasks::DrawOrCentre(mn.z + m.z, mx.z - m.z);
  storePosition.SetValue({x, 0, z});
  return TaskStatus::Success;
}

TaskStatus ClampVector3ToLevelBounds::OnUpdate() {
  const platform::Bounds* floor = CurrentFloorBounds();
  if (!floor) return TaskStatus::Failure;
  storePosition.SetValue(tasks::ClampToBounds(inputPosition.Value(), *floor, levelBoundsMargin.Value()));
  return TaskStatus::Success;
}

TaskStatus ScalePositionToBounds::OnUpdate() {
  platform::Vector3 p = position.Value();
  const platform::Vector2 h = horizontalBounds.Value(), v = verticalBounds.Value();
  p.x = tasks::ClampOrCentre(p.x, h.x, h.y);
  p.z = tasks::ClampOrCentre(p.z, v.x, v.y);
  output.SetValue(p);
  return TaskStatus::Success;
}

// --- hovering ---

void DoFlight::OnAwake() {
  platform::GameObject* holder = Holder();
  body_.Reset(holder ? holder->GetComponent<platform::Rigidbody>() : nullptr);
}

TaskStatus DoFlight::OnUpdate() {
  platform::Rigidbody* body = body_.get();
  if (!body) return TaskStatus::Failure;
  const platform::Transform& t = body->gameObject()->transform();
  const platform::Vector3 at = t.position();
  platform::Vector3 v = body->velocity();

  platform::Vector3 f = t.forward();
  f.y = 0;
  f = f.normalized();
  const float radius = checkRadius.Value();
  point1 = platform::Vector3{at.x, 0, at.z} + f * (radius * 0.5f + checkForwardOffset.Value());
  point2 = point1 + platform::Vector3{0, flyingHeight.Value(), 0};
  const bool obstacle =
      platform::Physics::OverlapCapsuleNonAlloc(point1, point2, radius, hits_, checkLayer.Value()) > 0;

  if (obstacle) {
    body->SetVelocity({v.x, upDownSpeed.Value(), v.z});
    if (body->position().y < flyingHeight.Value()) return TaskStatus::Running;
    body->SetVelocity({v.x, 0, v.z});
    storeIsFlying.SetValue(true);
  } else if (at.y > groundHeight.Value()) {
    body->SetVelocity({v.x, -upDownSpeed.Value(), v.z});
    storeIsFlying.SetValue(true);
  } else {
    body->SetVelocity({v.x, 0, v.z});
    storeIsFlying.SetValue(false);
  }
  return TaskStatus::Running;
}

// --- tweened motions ---

void MotionTween::Start(const std::shared_ptr<platform::Tween>& tween, platform::GameObject* holder,
                        std::shared_ptr<bt::SharedBool> doneFlag) {
  Kill();
  if (!tween) return;
  tween_ = tween;
  if (doneFlag) doneFlag->SetValue(false);
  platform::Ref<EnemyBase> enemy(EnemyOn(holder));
  const bool hadEnemy = static_cast<bool>(enemy);
  std::weak_ptr<platform::Tween> self = tween;
  tween->OnUpdate([enemy, hadEnemy, self] {
    // A dead enemy stops where it fell; its ragdoll takes over.
    if (hadEnemy && (!enemy || !enemy->IsAlive()))
      if (auto t = self.lock()) t->Kill();
  });
  std::weak_ptr<bt::SharedBool> flag = doneFlag;
  tween->OnComplete([flag] {
    if (auto f = flag.lock()) f->SetValue(true);
  });
}

void MotionTween::Kill() {
  if (auto t = tween_.lock())
    if (t->IsActive()) t->Kill();
  tween_.reset();
}

bool MotionTween::Running() const {
  auto t = tween_.lock();
  return t && t->IsActive() && !t->IsComplete();
}

namespace {

void Ease(platform::Tween& tween, const bt::Var<bt::SharedAnimationCurve>& curve) {
  // A curve without keys would hold the motion at its start.
  if (curve.Value().length() > 0) tween.SetEase(curve.Value());
}

}  // namespace

TaskStatus TweenJump::OnUpdate() {
  platform::GameObject* holder = Holder();
  if (!holder) return TaskStatus::Failure;
  motion.Kill();
  auto tween = platform::Tweens::Jump(holder->transform(), targetPosition.Value(), jumpPower.Value(), 1,
                                      jumpDuration.Value());
  Ease(*tween, easeCurve);
  motion.Start(tween, holder, destinationReached.Shared());
  return TaskStatus::Success;
}

TaskStatus TweenMove::OnUpdate() {
  platform::GameObject* holder = Holder();
  if (!holder) return TaskStatus::Failure;
  motion.Kill();
  auto tween = platform::Tweens::Move(holder->transform(), targetPosition.Value(), timeToReachDestination.Value());
  Ease(*tween, easeCurve);
  motion.Start(tween, holder, destinationReached.Shared());
  return TaskStatus::Success;
}

TaskStatus TweenRotate::OnUpdate() {
  platform::GameObject* holder = Holder();
  if (!holder) return TaskStatus::Failure;
  motion.Kill();
  auto tween = platform::Tweens::Rotate(holder->transform(), targetRotation.Value(), duration.Value());
  Ease(*tween, easeCurve);
  motion.Start(tween, holder, done.Shared());
  return TaskStatus::Success;
}

void MotionTask::OnBehaviorComplete() {
  if (!Owner().IsRunning()) motion.Kill();
}

// --- facing and vector helpers ---

void LookAtHorizontal::OnStart() {
  platform::GameObject* o = OrHolder(targetGameObject, Holder());
  if (o != turnedFrom_.get() || !turned_) {
    turnedFrom_.Reset(o);
    turned_.Reset(o ? &o->transform() : nullptr);
  }
}

TaskStatus LookAtHorizontal::OnUpdate() {
  platform::Transform* t = turned_.get();
  if (!t) {
    DevLog::LogWarning(nullptr, "Transform is null");
    return TaskStatus::Failure;
  }
  if (platform::GameObject* look = targetLookAt.Value().get())
    UtilityExtensions::LookAtHorizontal(t, look->transform().position());
  else
    UtilityExtensions::LookAtHorizontal(t, worldPosition.Value());
  return TaskStatus::Success;
}

void TiltForward::OnAwake() {
  minAngle = angleLimits.Value().min;
  maxAngle = angleLimits.Value().max;
}

TaskStatus TiltForward::OnUpdate() {
  platform::Transform* t = targetTransform.Value().get();
  if (!t) return TaskStatus::Failure;
  const platform::Vector3 e = t->eulerAngles();
  t->SetEulerAngles({platform::Mathf::Lerp(minAngle, maxAngle, anglePercentage.Value()), e.y, e.z});
  return TaskStatus::Success;
}

TaskStatus GetPositionInFront::OnUpdate() {
  platform::GameObject* o = OrHolder(targetObject, Holder());
  if (!o) return TaskStatus::Failure;
  storePosition.SetValue(o->transform().position() + o->transform().forward() * distanceFromTarget.Value());
  return TaskStatus::Success;
}

TaskStatus AddRandomCircularOffset::OnUpdate() {
  const platform::Vector2 c = platform::Random::insideUnitCircle();
  const MinMaxFloat& limits = randomOffset.Value();
  const float r = tasks::DrawOrCentre(limits.min, limits.max);
  const platform::Vector3 p = targetPosition.Value();
  result.SetValue({p.x + c.x * r, p.y, p.z + c.y * r});
  return TaskStatus::Success;
}

TaskStatus GetTargetDirection::OnUpdate() {
  if (!target.IsValid() || !storeDirectionTo.IsValid() || !storeDirectionFrom.IsValid()) return TaskStatus::Failure;
  platform::GameObject* t = target.Value().get();
  platform::GameObject* holder = Holder();
  if (!t || !holder) return TaskStatus::Failure;
  platform::Vector3 to = t->transform().position() - holder->transform().position();
  platform::Vector3 from = -to;
  if (normalized.Value()) {
    to = to.normalized();
    from = from.normalized();
  }
  if (normalizeY.Value()) {
    to.y = 0;
    from.y = 0;
  }
  storeDirectionTo.SetValue(to);
  storeDirectionFrom.SetValue(from);
  return TaskStatus::Success;
}

TaskStatus GetRotationVector::OnUpdate() {
  platform::GameObject* o = OrHolder(targetGameObject, Holder());
  if (!o) return TaskStatus::Failure;
  storeValue.SetValue(o->transform().eulerAngles());
  return TaskStatus::Success;
}

void RegisterMovementTasks(bt::TaskRegistry& tasks) {
  tasks.Add<CalculateAndSetPath>("CalculateAndSetPath");
  tasks.Add<SetRigidbodyDestination>("SetRigidbodyDestination");
  tasks.Add<GetRigidbodyDistanceRemaining>("GetRigidbodyDistanceRemaining");
  tasks.Add<UpdateNavMeshAgent>("UpdateNavMeshAgent");
  tasks.Add<ToggleNavMeshAgent>("ToggleNavMeshAgent");
  tasks.Add<GetNavMeshAgentVelocity>("GetNavMeshAgentVelocity");
  tasks.Add<SampleNavMeshPosition>("SampleNavMeshPosition");
  tasks.Add<RandomPositionAroundOrigin>("RandomPositionAroundOrigin");
  tasks.Add<GetRandomPointInLevel>("GetRandomPointInLevel");
  tasks.Add<ClampVector3ToLevelBounds>("ClampVector3ToLevelBounds");
  tasks.Add<ScalePositionToBounds>("ScalePositionToBounds");
  tasks.Add<DoFlight>("DoFlight");
  tasks.Add<TweenJump>("TweenJump");
  tasks.Add<TweenMove>("TweenMove");
  tasks.Add<TweenRotate>("TweenRotate");
  tasks.Add<LookAtHorizontal>("LookAtHorizontal");
  tasks.Add<TiltForward>("TiltForward");
  tasks.Add<GetPositionInFront>("GetPositionInFront");
  tasks.Add<AddRandomCircularOffset>("AddRandomCircularOffset");
  tasks.Add<GetTargetDirection>("GetTargetDirection");
  tasks.Add<GetRotationVector>("GetRotationVector");
}

}  // namespace qv
