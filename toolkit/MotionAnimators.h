#pragma once
// Small movers and one-call setters placed on authored objects: a random
// fly-out and its manager, a scale pulse, a slide down a box, and setters of
// rotation, scale, parent and pose.
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Component.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

class TimedObjectsManager;

class AnimateRandomly : public platform::Component {
  PLATFORM_COMPONENT(AnimateRandomly)
 public:
  platform::AnimationCurve curve = platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float speed = 1;
  bool doPositions = true;
  bool doRotations = false;
  bool doScaling = false;
  MinMaxFloat distanceX, distanceY, distanceZ, rotation, scaling;
  platform::Vector3 spawnPosition;
  platform::Vector3 spawnRotation;  // Euler degrees
  platform::Vector3 spawnScale = platform::Vector3::one();
  platform::Ref<TimedObjectsManager> myManager;
  bool autoStart = false;
  bool hideWhenDone = false;
  bool useLocalPosition = false;

  void Animate();
  void Init(TimedObjectsManager* tom, platform::Vector3 pos, platform::Vector3 rot,
            platform::Vector3 scale);

  void OnEnable() override;
  void OnDisable() override;

  template <class V>
  void Fields(V& v) {
    v("curve", curve);
    v("speed", speed);
    v("doPositions", doPositions);
    v("doRotations", doRotations);
    v("doScaling", doScaling);
    v("distanceX", distanceX);
    v("distanceY", distanceY);
    v("distanceZ", distanceZ);
    v("rotation", rotation);
    v("scaling", scaling);
    v("autoStart", autoStart);
    v("hideWhenDone", hideWhenDone);
    v("useLocalPosition", useLocalPosition);
  }

 private:
  platform::Routine Motion();
};

class TimedObjectsManager : public platform::Component {
  PLATFORM_COMPONENT(TimedObjectsManager)
 public:
  std::vector<platform::Ref<AnimateRandomly>> animatedObjects;
  int lastActive = 0;
  platform::Ref<platform::Transform> spawnPos;

  // Starts the next object of the list (the first call after enabling starts the second).
  void NewTimedObject();
  void Done(AnimateRandomly* completedAnim);
  void OnEnable() override;

  template <class V>
  void Fields(V& v) {
    v("animatedObjects", animatedObjects);
    v("spawnPos", spawnPos);
  }
};

class PulseEffect : public platform::Component {
  PLATFORM_COMPONENT(PulseEffect)
 public:
  float animationSpeed = 0;
  platform::AnimationCurve pulseCurve;
  float animationScale = 1;
  bool loop = false;
  bool isPulsing = false;

  // Only on an active object and when no pulse runs.
  void Pulse();

  template <class V>
  void Fields(V& v) {
    v("animationSpeed", animationSpeed);
    v("pulseCurve", pulseCurve);
    v("animationScale", animationScale);
    v("loop", loop);
  }

 private:
  platform::Routine PulseRoutine();
};

class SlideAlongCollider : public platform::Component {
  PLATFORM_COMPONENT(SlideAlongCollider)
 public:
  platform::Ref<platform::BoxCollider> boxCollider;
  platform::Vector3 gravity{0, -3, 0};  // in this component's local space
  platform::AnimationCurve slideSpeedOverTime;

  // Slides the body attached to `collider` down until it leaves the box, then drops it.
  void Slide(platform::Collider* collider);
  void Restart() { StopAllCoroutines(); }

  template <class V>
  void Fields(V& v) {
    v("boxCollider", boxCollider);
    v("gravity", gravity);
    v("slideSpeedOverTime", slideSpeedOverTime);
  }

 private:
  platform::Routine SlideRoutine(platform::Ref<platform::Rigidbody> body);
};

class RotateMe : public platform::Component {
  PLATFORM_COMPONENT(RotateMe)
 public:
  platform::Ref<platform::Transform> rotate;  // own object when unset
  platform::Vector3 axis;

  void SetAngle(float angle);
  void SetLookdir(platform::Vector3 look);
  void Awake() override;

  template <class V>
  void Fields(V& v) {
    v("rotate", rotate);
    v("axis", axis);
  }
};

class RandomRotation : public platform::Component {
  PLATFORM_COMPONENT(RandomRotation)
 public:
  bool atStart = false;
  void RotateNow();
  void Start() override {
    if (atStart) RotateNow();
  }
  template <class V>
  void Fields(V& v) {
    v("atStart", atStart);
  }
};

class Scaler : public platform::Component {
  PLATFORM_COMPONENT(Scaler)
 public:
  platform::Vector3 baseScale = platform::Vector3::one();
  platform::Vector3 offset;
  // Hides and shows the object (its enable hooks run again), then scales it.
  void SetScale(float scale);
  void SetScaleNoVis(float scale);
  template <class V>
  void Fields(V& v) {
    v("baseScale", baseScale);
    v("offset", offset);
  }
};

class SetParent : public platform::Component {
  PLATFORM_COMPONENT(SetParent)
 public:
  platform::Ref<platform::Transform> parent;
  void OnEnable() override;
  template <class V>
  void Fields(V& v) {
    v("parent", parent);
  }
};

class TransformCopy : public platform::Component {
  PLATFORM_COMPONENT(TransformCopy)
 public:
  void CopyLocalPosition(const platform::Transform* from);
  void CopyLocalRotation(const platform::Transform* from);
  void CopyLocalScale(const platform::Transform* from);
  void CopyLocalRotationScale(const platform::Transform* from);
  void CopyLocal(const platform::Transform* from);
};

}  // namespace qv
