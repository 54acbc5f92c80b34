/*
 * Answers an enemy tree's questions about the scene around it: what stands in a sphere, box or
 * cone, how far a target is, whether something is alive or set. Every OnUpdate settles its answer
 * within one call as Success or Failure, and some also write a result into a tree variable for
 * later tasks. The shape tests share the helpers below, which pick the starting object, turn a
 * layer number into a mask and trace a collider to its body. Two tasks depend on earlier calls:
 * CheckBoxInFront uses sizes prepared in OnAwake, and ToleranceCounter keeps its hits between
 * runs.
 */
#include "enemies/tasks/PerceptionTasks.h"

#include <array>

#include "enemies/EnemyController.h"
#include "enemies/tasks/TreeOf.h"
#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace qv {

using bt::TaskStatus;

namespace {

// The object a shape test starts from: checkFrom's, else the holder.
platform::GameObject* From(const bt::Var<bt::SharedGameObject>& checkFrom, platform::GameObject* holder) {
  return ObjectOrHolder(checkFrom.Value().get(), holder);
}

// Turns a layer number into a one-bit mask: layer 8 gives 256. The & 31 keeps the shift within the
// int's 32 bits, so 33 wraps round to layer 1.
int SingleLayer(int layer) { return 1 << (layer & 31); }

// Goes through the rigidbody, so several colliders on one body all resolve to the same object. A
// null or bodiless collider gives null.
platform::GameObject* BodyObject(platform::Collider* c) {
  platform::Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
  return body ? body->gameObject() : nullptr;
}

}  // namespace

// Narrows down from sphere to view cone to sight ray, and writes storeTarget only after the last
// test passes, so a failed run leaves the previous target in place.
TaskStatus DetectTarget::OnUpdate() {
  if (!visionLayer.IsValid() || !lineOfSightLayer.IsValid() || !visionDepth.IsValid() || !visionAngle.IsValid() ||
      !storeTarget.IsValid())
    return TaskStatus::Failure;
  platform::GameObject* holder = Holder();
  if (!holder) return TaskStatus::Failure;
  const platform::Vector3 from = holder->transform().position();
  const float depth = visionDepth.Value();
  // One slot, so the whole verdict rests on the collider the query puts there.
  std::array<platform::Collider*, 1> first{};
  if (platform::Physics::OverlapSphereNonAlloc(from, depth, first, visionLayer.Value()) == 0)
    return TaskStatus::Failure;
  // A collider without a body names no one to chase.
  platform::GameObject* candidate = BodyObject(first[0]);
  if (!candidate) return TaskStatus::Failure;
  // This flag governs the cone as well as the ray: when it is off, being inside the sphere is
  // enough and visionAngle plays no part.
  if (requireLineOfSight.Value()) {
    const platform::Vector3 direction = (candidate->transform().position() - from).normalized();
    if (!tasks::WithinViewCone(holder->transform().forward(), direction, visionAngle.Value()))
      return TaskStatus::Failure;
    // Eye to chest: the seen collider's middle, wherever its body stands.
    const platform::Vector3 eye = from + platform::Vector3{0, sightHeight, 0};
    const platform::Vector3 toChest = first[0]->bounds().center - eye;
    platform::RaycastHit hit;
    // The ray has to hit something, so lineOfSightLayer must include the target's own layer
    // besides whatever blocks the view. Its reach is depth measured from the raised eye, not from
    // the feet.
    if (!platform::Physics::Raycast(eye, toChest.normalized(), hit, depth, lineOfSightLayer.Value()))
      return TaskStatus::Failure;
    // The nearest hit must belong to the candidate's body. A wall without a rigidbody resolves to
    // null, which never equals the candidate, since that is non-null by now.
    if (BodyObject(hit.collider) != candidate) return TaskStatus::Failure;
  }
  storeTarget.SetValue(platform::Ref<platform::GameObject>(candidate));
  return TaskStatus::Success;
}

// Must run before OnUpdate, which reads only these halves. Width 2, height 4 and length 6 give
// extents (1, 2, 3), and later changes to the variables do not reach the box.
void CheckBoxInFront::OnAwake() {
  halfLength = length.Value() / 2;
  halfWidth = width.Value() / 2;
  halfHeight = height.Value() / 2;
  halfExtents = {halfWidth, halfHeight, halfLength};
}

TaskStatus CheckBoxInFront::OnUpdate() {
  if (!width.IsValid() || !length.IsValid() || !layer.IsValid()) return TaskStatus::Failure;
  platform::GameObject* o = From(checkFrom, Holder());
  if (!o) return TaskStatus::Failure;
  const platform::Transform& t = o->transform();
  orientation = t.rotation();
  // Moving the centre forward by half the length puts the near face at the object: length 6
  // centres the box 3 ahead and covers 0 to 6.
  center = t.position() + t.forward() * halfLength;
  std::array<platform::Collider*, 1> any{};
  const int found =
      platform::Physics::OverlapBoxNonAlloc(center, halfExtents, any, orientation, SingleLayer(layer.Value()));
  return found > 0 ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus CheckConeInFront::OnUpdate() {
  if (!radius.IsValid() || !layer.IsValid()) return TaskStatus::Failure;
  platform::GameObject* o = From(checkFrom, Holder());
  if (!o) return TaskStatus::Failure;
  const platform::Transform& t = o->transform();
  std::array<platform::Collider*, 1> first{};
  if (platform::Physics::OverlapSphereNonAlloc(t.position(), radius.Value(), first, SingleLayer(layer.Value())) == 0)
    return TaskStatus::Failure;
  // A non-zero count means the slot is filled, so it is read without a null check. The cone is
  // then measured to the body's position, not to the collider's.
  platform::Rigidbody* body = first[0]->attachedRigidbody();
  if (!body) return TaskStatus::Failure;
  const platform::Vector3 direction = (body->gameObject()->transform().position() - t.position()).normalized();
  return tasks::WithinViewCone(t.forward(), direction, angle.Value()) ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus CheckSphereInFront::OnUpdate() {
  if (!radius.IsValid() || !distance.IsValid() || !layer.IsValid()) return TaskStatus::Failure;
  platform::GameObject* o = From(checkFrom, Holder());
  platform::Vector3 centre = checkFromPosition.Value();
  // A custom position replaces the object entirely, so a missing object fails the task only on
  // this branch. With distance 3 and radius 1 the sphere covers 2 to 4 units ahead.
  if (!useCustomPosition.Value()) {
    if (!o) return TaskStatus::Failure;
    centre = o->transform().position() + o->transform().forward() * distance.Value();
  }
  return platform::Physics::CheckSphere(centre, radius.Value(), SingleLayer(layer.Value())) ? TaskStatus::Success
                                                                                           : TaskStatus::Failure;
}

TaskStatus TargetInRange::OnUpdate() {
  platform::GameObject* t = target.Value().get();
  platform::GameObject* holder = Holder();
  if (!t || !holder) return TaskStatus::Failure;
  const float d = platform::Vector3::Distance(holder->transform().position(), t->transform().position());
  // The limit is inclusive: with range 5, a target exactly 5 away succeeds.
  return d <= range.Value() ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus IsEnemyAlive::OnUpdate() {
  if (!enemyInstance.IsValid()) return TaskStatus::Failure;
  EnemyBase* enemy = enemyInstance.Value().get();
  return enemy && enemy->IsAlive() ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus IsValid::OnUpdate() {
  const bt::Variable* v = object.Get();
  if (!v || v->IsNone()) return TaskStatus::Failure;
  // Texts and numbers always hold something; object kinds read "null"
  // when they hold nothing live, and a shot record may be absent.
  if (dynamic_cast<const bt::SharedString*>(v)) return TaskStatus::Success;
  if (auto* shot = dynamic_cast<const SharedProjectile*>(v))
    return shot->Value().has_value() ? TaskStatus::Success : TaskStatus::Failure;
  // The test is on text, so an object kind counts as empty only if its ToString gives exactly
  // "null". A new variable type must keep to that.
  return v->ToString() == "null" ? TaskStatus::Failure : TaskStatus::Success;
}

TaskStatus GetActiveEnemyCount::OnUpdate() {
  EnemyController* registry = GetEnemyController();
  if (!registry) return TaskStatus::Failure;
  enemyCount.SetValue(excludeBosses.Value() ? registry->ActiveEnemyCountExcludeBosses()
                                            : registry->ActiveEnemyCount());
  return TaskStatus::Success;
}

// Succeeds even when there is no spawned enemy, in which case nothing is changed.
TaskStatus SetPackLeader::OnUpdate() {
  EnemyBase* spawned = spawnedEnemy.Value().get();
  if (spawned) {
    EnemyBase* self = Self();
    // An enemy without a tree skips only this step; the currency rule below still applies to it.
    if (bt::Tree* tree = TreeOf(*spawned))
      tree->SetVariableValue<bt::SharedGameObject>(
          "PackLeader", platform::Ref<platform::GameObject>(self ? self->gameObject() : nullptr));
    if (!canDropCurrency.Value()) spawned->droppedCurrency = BigValue(0.0);
  }
  return TaskStatus::Success;
}

// Success means only that the run was counted. Whether the threshold was met is in
// storeToleranceMet, so a tree has to branch on that variable.
TaskStatus ToleranceCounter::OnUpdate() {
  if (!toleranceThreshold.IsValid() || !storeToleranceMet.IsValid()) return TaskStatus::Failure;
  storeToleranceMet.SetValue(_hits.Count(toleranceThreshold.Value(), loop));
  return TaskStatus::Success;
}

TaskStatus DistanceToGameObject::OnUpdate() {
  platform::GameObject* t = targetGameObject.Value().get();
  platform::GameObject* holder = Holder();
  if (!t || !holder) return TaskStatus::Failure;
  storeResult.SetValue(platform::Vector3::Distance(holder->transform().position(), t->transform().position()));
  return TaskStatus::Success;
}

// Measures between the two origins, so collider sizes do not shorten the distance. On failure
// storeResult keeps its old value.
TaskStatus DistanceToTransform::OnUpdate() {
  platform::Transform* t = targetTransform.Value().get();
  platform::GameObject* holder = Holder();
  if (!t || !holder) return TaskStatus::Failure;
  storeResult.SetValue(platform::Vector3::Distance(holder->transform().position(), t->position()));
  return TaskStatus::Success;
}

void RegisterPerceptionTasks(bt::TaskRegistry& tasks) {
  tasks.Add<DetectTarget>("DetectTarget");
  tasks.Add<CheckBoxInFront>("CheckBoxInFront");
  tasks.Add<CheckConeInFront>("CheckConeInFront");
  tasks.Add<CheckSphereInFront>("CheckSphereInFront");
  tasks.Add<TargetInRange>("TargetInRange");
  tasks.Add<IsEnemyAlive>("IsEnemyAlive");
  tasks.Add<IsValid>("IsValid");
  tasks.Add<GetActiveEnemyCount>("GetActiveEnemyCount");
  tasks.Add<SetPackLeader>("SetPackLeader");
  tasks.Add<ToleranceCounter>("ToleranceCounter");
  tasks.Add<DistanceToGameObject>("DistanceToGameObject");
  tasks.Add<DistanceToTransform>("DistanceToTransform");
}

}  // namespace qv
