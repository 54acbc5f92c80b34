#pragma once
// How the authored trees sense the world and branch on it: the hero in a
// vision sphere (with view cone and line of sight), shapes in front of an
// enemy, ranges and distances, liveness and validity, the floor's enemy
// count, a hit-tolerance counter and the pack-leader link.
#include "enemies/tasks/GameAction.h"
#include "enemies/tasks/TaskMath.h"
#include "platform/bt/Task.h"
#include "platform/bt/Variable.h"
#include "platform/math/Quaternion.h"

namespace platform::bt {
class TaskRegistry;
}

namespace qv {

namespace bt = platform::bt;

class DetectTarget : public bt::Action {
 public:
  bt::Var<SharedLayerMask> visionLayer, lineOfSightLayer;
  bt::Var<bt::SharedFloat> visionDepth, visionAngle;
  bt::Var<bt::SharedBool> requireLineOfSight;
  bt::Var<bt::SharedGameObject> storeTarget;
  // The sight ray starts this high above the enemy's feet and ends in the
  // middle of the seen collider: from feet to feet it grazes the floor and
  // passes under a body that stands on it.
  float sightHeight = 1;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("visionLayer", visionLayer);
    v("lineOfSightLayer", lineOfSightLayer);
    v("visionDepth", visionDepth);
    v("visionAngle", visionAngle);
    v("requireLineOfSight", requireLineOfSight);
    v("storeTarget", storeTarget);
    v("sightHeight", sightHeight);
  }
};

// The box starts at the object and reaches `length` forward; its sizes are
// read once, when the tree wakes the task.
class CheckBoxInFront : public bt::Conditional {
 public:
  bt::Var<bt::SharedGameObject> checkFrom;
  bt::Var<bt::SharedFloat> width, length, height;
  bt::Var<bt::SharedInt> layer;
  float halfLength = 0, halfWidth = 0, halfHeight = 0;
  platform::Vector3 halfExtents, center;
  platform::Quaternion orientation;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("checkFrom", checkFrom);
    v("width", width);
    v("length", length);
    v("height", height);
    v("layer", layer);
  }
};

// Only the first collider found is judged against the cone.
class CheckConeInFront : public bt::Conditional {
 public:
  bt::Var<bt::SharedGameObject> checkFrom;
  bt::Var<bt::SharedFloat> radius;
  bt::Var<bt::SharedFloat> angle{45.0f};
  bt::Var<bt::SharedInt> layer;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("checkFrom", checkFrom);
    v("radius", radius);
    v("angle", angle);
    v("layer", layer);
  }
};

class CheckSphereInFront : public bt::Conditional {
 public:
  bt::Var<bt::SharedGameObject> checkFrom;
  bt::Var<bt::SharedBool> useCustomPosition;
  bt::Var<bt::SharedVector3> checkFromPosition;
  bt::Var<bt::SharedFloat> radius;
  bt::Var<bt::SharedFloat> distance{-1.0f};
  bt::Var<bt::SharedInt> layer;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("checkFrom", checkFrom);
    v("useCustomPosition", useCustomPosition);
    v("checkFromPosition", checkFromPosition);
    v("radius", radius);
    v("distance", distance);
    v("layer", layer);
  }
};

class TargetInRange : public bt::Conditional {
 public:
  bt::Var<bt::SharedGameObject> target;
  bt::Var<bt::SharedFloat> range{5.0f};
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("range", range);
  }
};

class IsEnemyAlive : public bt::Conditional {
 public:
  bt::Var<SharedEnemy> enemyInstance;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("enemyInstance", enemyInstance);
  }
};

// Takes a variable of any type: the tree binds whatever the name holds.
class IsValid : public bt::Conditional {
 public:
  bt::AnyVar object;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("object", object);
  }
};

class GetActiveEnemyCount : public GameAction {
 public:
  bt::Var<bt::SharedBool> excludeBosses;
  bt::Var<bt::SharedInt> enemyCount;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("excludeBosses", excludeBosses);
    v("enemyCount", enemyCount);
  }
};

// Gives a spawned tree enemy its leader (this tree's enemy) in the variable
// its tree already has under "PackLeader", so every task bound there sees it.
class SetPackLeader : public GameAction {
 public:
  bt::Var<SharedEnemy> spawnedEnemy;
  bt::Var<bt::SharedBool> canDropCurrency;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("spawnedEnemy", spawnedEnemy);
    v("canDropCurrency", canDropCurrency);
  }
};

// The count belongs to the task and survives from one run to the next.
class ToleranceCounter : public bt::Action {
 public:
  bool loop = true;
  bt::Var<bt::SharedInt> toleranceThreshold;
  bt::Var<bt::SharedBool> storeToleranceMet;
  tasks::HitTolerance _hits;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("loop", loop);
    v("toleranceThreshold", toleranceThreshold);
    v("storeToleranceMet", storeToleranceMet);
  }
};

// No target: failure, the stored distance left as it was.
class DistanceToGameObject : public bt::Action {
 public:
  bt::Var<bt::SharedGameObject> targetGameObject;
  bt::Var<bt::SharedFloat> storeResult;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetGameObject", targetGameObject);
    v("storeResult", storeResult);
  }
};

class DistanceToTransform : public bt::Action {
 public:
  bt::Var<bt::SharedTransform> targetTransform;
  bt::Var<bt::SharedFloat> storeResult;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetTransform", targetTransform);
    v("storeResult", storeResult);
  }
};

void RegisterPerceptionTasks(bt::TaskRegistry& tasks);

}  // namespace qv
