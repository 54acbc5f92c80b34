#pragma once
// How the authored trees move an enemy: navigation-mesh paths and agent
// settings, the physics-driven RigidbodyAgent, random places inside the
// floor, tweened jumps, moves and turns, hovering over obstacles, and the
// vector helpers that aim and place things around the enemy or a target.
#include <array>
#include <memory>

#include "enemies/RigidbodyAgent.h"
#include "enemies/tasks/GameAction.h"
#include "enemies/tasks/TaskMath.h"
#include "platform/bt/Task.h"
#include "platform/bt/Variable.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

namespace platform::bt {
class TaskRegistry;
}

namespace qv {

namespace bt = platform::bt;

// --- navigation and rigidbody movers ---

class CalculateAndSetPath : public bt::Action {
 public:
  bt::Var<bt::SharedVector3> targetPosition;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetPosition", targetPosition);
  }

 private:
  platform::NavMeshPath path_;
  platform::Ref<platform::NavMeshAgent> agent_;
};

class SetRigidbodyDestination : public bt::Action {
 public:
  bt::Var<bt::SharedVector3> destination;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("destination", destination);
  }

 private:
  platform::Ref<RigidbodyAgent> agent_;
};

class GetRigidbodyDistanceRemaining : public bt::Action {
 public:
  bt::Var<bt::SharedFloat> storeValue;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("storeValue", storeValue);
  }

 private:
  platform::Ref<RigidbodyAgent> agent_;
};

class UpdateNavMeshAgent : public bt::Action {
 public:
  bt::Var<SharedNavMeshAgent> targetAgent;
  bt::Var<bt::SharedFloat> newSpeed, newAngularSpeed, newAcceleration, newStoppingDistance;
  bt::Var<bt::SharedBool> updateSpeed, updateAngularSpeed, updateAcceleration, updateStoppingDistance;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetAgent", targetAgent);
    v("newSpeed", newSpeed);
    v("newAngularSpeed", newAngularSpeed);
    v("newAcceleration", newAcceleration);
    v("newStoppingDistance", newStoppingDistance);
    v("updateSpeed", updateSpeed);
    v("updateAngularSpeed", updateAngularSpeed);
    v("updateAcceleration", updateAcceleration);
    v("updateStoppingDistance", updateStoppingDistance);
  }
};

class ToggleNavMeshAgent : public bt::Action {
 public:
  bt::Var<SharedNavMeshAgent> targetAgent;
  bt::Var<bt::SharedBool> enabled;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetAgent", targetAgent);
    v("enabled", enabled);
  }
};

class GetNavMeshAgentVelocity : public bt::Action {
 public:
  bt::Var<SharedNavMeshAgent> navMeshAgent;
  bt::Var<bt::SharedFloat> storeMagnitude;
  bt::Var<bt::SharedVector3> storeVelocity;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("navMeshAgent", navMeshAgent);
    v("storeMagnitude", storeMagnitude);
    v("storeVelocity", storeVelocity);
  }
};

class SampleNavMeshPosition : public bt::Action {
 public:
  bt::Var<bt::SharedVector3> position, outputPosition;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("position", position);
    v("outputPosition", outputPosition);
  }
};

// --- random and bounded positions ---

class RandomPositionAroundOrigin : public bt::Action {
 public:
  bt::Var<bt::SharedBool> ignoreNavMesh{false};
  bt::Var<bt::SharedFloat> navMeshSampleMaxDistance{5.0f};
  bt::Var<bt::SharedString> navMeshSampleLayerName{std::string("Walkable")};
  bt::Var<SharedPositionOriginType> originType{PositionOriginType::StartPosition};
  bt::Var<bt::SharedVector3> customOrigin;
  bt::Var<SharedMinMaxFloat> range{MinMaxFloat(1, 5)};
  bt::Var<bt::SharedVector2> levelBoundsMargin{platform::Vector2(1, 1)};
  bt::Var<bt::SharedVector3> storeResult;
  platform::Vector3 startPos;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("ignoreNavMesh", ignoreNavMesh);
    v("navMeshSampleMaxDistance", navMeshSampleMaxDistance);
    v("navMeshSampleLayerName", navMeshSampleLayerName);
    v("originType", originType);
    v("customOrigin", customOrigin);
    v("range", range);
    v("levelBoundsMargin", levelBoundsMargin);
    v("storeResult", storeResult);
  }
};

class GetRandomPointInLevel : public GameAction {
 public:
  bt::Var<bt::SharedVector3> levelBoundsMargin, storePosition;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("levelBoundsMargin", levelBoundsMargin);
    v("storePosition", storePosition);
  }
};

class ClampVector3ToLevelBounds : public GameAction {
 public:
  bt::Var<bt::SharedVector3> inputPosition, levelBoundsMargin, storePosition;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("inputPosition", inputPosition);
    v("levelBoundsMargin", levelBoundsMargin);
    v("storePosition", storePosition);
  }
};

// It clamps; it does not scale.
class ScalePositionToBounds : public bt::Action {
 public:
  bt::Var<bt::SharedVector3> position;
  bt::Var<bt::SharedVector2> horizontalBounds, verticalBounds;
  bt::Var<bt::SharedVector3> output;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("position", position);
    v("horizontalBounds", horizontalBounds);
    v("verticalBounds", verticalBounds);
    v("output", output);
  }
};

// --- hovering ---

// Rises over walls in front and sinks back when clear; never finishes by
// itself.
class DoFlight : public bt::Action {
 public:
  bt::Var<SharedLayerMask> checkLayer{1 << 10};
  bt::Var<bt::SharedFloat> checkRadius{5.0f};
  bt::Var<bt::SharedFloat> checkForwardOffset;
  bt::Var<bt::SharedFloat> flyingHeight{5.0f};
  bt::Var<bt::SharedFloat> groundHeight;
  bt::Var<bt::SharedFloat> upDownSpeed{2.0f};
  bt::Var<bt::SharedBool> storeIsFlying;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("checkLayer", checkLayer);
    v("checkRadius", checkRadius);
    v("checkForwardOffset", checkForwardOffset);
    v("flyingHeight", flyingHeight);
    v("groundHeight", groundHeight);
    v("upDownSpeed", upDownSpeed);
    v("storeIsFlying", storeIsFlying);
  }

  // The two ends of the last obstacle test.
  platform::Vector3 point1, point2;

 private:
  platform::Ref<platform::Rigidbody> body_;
  std::array<platform::Collider*, 1> hits_{};
};

// --- tweened motions ---

// The tween the task started last. A new one kills it first, and so do the
// enemy's death and its tree being switched off: two motions never fight
// over one enemy, and a dead one stops where it fell.
class MotionTween {
 public:
  void Start(const std::shared_ptr<platform::Tween>& tween, platform::GameObject* holder,
             std::shared_ptr<bt::SharedBool> doneFlag);
  void Kill();
  bool Running() const;

 private:
  std::weak_ptr<platform::Tween> tween_;
};

// The base of the tween tasks: the motion it owns, ended with the tree.
class MotionTask : public bt::Action {
 public:
  MotionTween motion;
  // A tree switched off (its enemy died or left) ends the motion with it; a
  // tree that only finished one round and starts over keeps it.
  void OnBehaviorComplete() override;
};

class TweenJump : public MotionTask {
 public:
  bt::Var<bt::SharedVector3> targetPosition;
  bt::Var<bt::SharedFloat> jumpPower, jumpDuration;
  bt::Var<bt::SharedAnimationCurve> easeCurve;
  bt::Var<bt::SharedBool> destinationReached;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetPosition", targetPosition);
    v("jumpPower", jumpPower);
    v("jumpDuration", jumpDuration);
    v("easeCurve", easeCurve);
    v("destinationReached", destinationReached);
  }
};

class TweenMove : public MotionTask {
 public:
  bt::Var<bt::SharedVector3> targetPosition;
  bt::Var<bt::SharedFloat> timeToReachDestination;
  bt::Var<bt::SharedAnimationCurve> easeCurve;
  bt::Var<bt::SharedBool> destinationReached;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetPosition", targetPosition);
    v("timeToReachDestination", timeToReachDestination);
    v("easeCurve", easeCurve);
    v("destinationReached", destinationReached);
  }
};

class TweenRotate : public MotionTask {
 public:
  bt::Var<bt::SharedVector3> targetRotation;
  bt::Var<bt::SharedFloat> duration;
  bt::Var<bt::SharedAnimationCurve> easeCurve;
  bt::Var<bt::SharedBool> done;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetRotation", targetRotation);
    v("duration", duration);
    v("easeCurve", easeCurve);
    v("done", done);
  }
};

// --- facing and vector helpers ---

class LookAtHorizontal : public GameAction {
 public:
  bt::Var<bt::SharedGameObject> targetGameObject, targetLookAt;
  bt::Var<bt::SharedVector3> worldPosition;
  void OnStart() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetGameObject", targetGameObject);
    v("targetLookAt", targetLookAt);
    v("worldPosition", worldPosition);
  }

 private:
  platform::Ref<platform::Transform> turned_;
  platform::Ref<platform::GameObject> turnedFrom_;
};

class TiltForward : public bt::Action {
 public:
  bt::Var<bt::SharedTransform> targetTransform;
  bt::Var<bt::SharedFloat> anglePercentage;
  bt::Var<SharedMinMaxFloat> angleLimits;
  float minAngle = 0, maxAngle = 0;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetTransform", targetTransform);
    v("anglePercentage", anglePercentage);
    v("angleLimits", angleLimits);
  }
};

class GetPositionInFront : public bt::Action {
 public:
  bt::Var<bt::SharedGameObject> targetObject;
  bt::Var<bt::SharedFloat> distanceFromTarget;
  bt::Var<bt::SharedVector3> storePosition;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetObject", targetObject);
    v("distanceFromTarget", distanceFromTarget);
    v("storePosition", storePosition);
  }
};

class AddRandomCircularOffset : public bt::Action {
 public:
  bt::Var<bt::SharedVector3> targetPosition;
  bt::Var<SharedMinMaxFloat> randomOffset;
  bt::Var<bt::SharedVector3> result;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetPosition", targetPosition);
    v("randomOffset", randomOffset);
    v("result", result);
  }
};

class GetTargetDirection : public bt::Action {
 public:
  bt::Var<bt::SharedGameObject> target;
  bt::Var<bt::SharedBool> normalized{true};
  bt::Var<bt::SharedBool> normalizeY{false};
  bt::Var<bt::SharedVector3> storeDirectionTo, storeDirectionFrom;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("normalized", normalized);
    v("normalizeY", normalizeY);
    v("storeDirectionTo", storeDirectionTo);
    v("storeDirectionFrom", storeDirectionFrom);
  }
};

class GetRotationVector : public bt::Action {
 public:
  bt::Var<bt::SharedGameObject> targetGameObject;
  bt::Var<bt::SharedVector3> storeValue;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetGameObject", targetGameObject);
    v("storeValue", storeValue);
  }
};

void RegisterMovementTasks(bt::TaskRegistry& tasks);

}  // namespace qv
