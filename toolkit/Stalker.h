#pragma once
// Followers: move the object toward a target (plus an offset) every frame
// after the per-frame pass; the physics-body variant moves in physics steps.
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class Stalker : public platform::Component {
  PLATFORM_COMPONENT(Stalker)
 public:
  enum class MovementType { Instant = 0, SmoothDamp = 1, MoveTowards = 2 };
  enum IgnoreComponent { None = 0, X = 1, Y = 2, Z = 4, BelowY0 = 8, LowerY = 16 };

  platform::Ref<platform::Transform> target;  // none: idle
  platform::Vector3 offset;
  float speed = 3;
  float precision = 0.1f;
  ActionEvent onDone;  // raised every frame while arrived
  platform::Vector3 velocity;
  MovementType movementType = MovementType::MoveTowards;
  int ignore = None;

  virtual platform::Vector3 position() const;
  virtual void SetPosition(platform::Vector3 p);
  virtual platform::Vector3 targetPosition() const;
  virtual void AfterFrame() { UpdateMovement(); }
  virtual void UpdateMovement();

  void Stalk(platform::Transform* t) { target = t; }
  // Sets the target and jumps there at once.
  void StalkAtOnce(platform::Transform* t);
  void Stop() { target.Reset(); }
  void Destroy(platform::GameObject* t);
  void SendMessageToTarget(const std::string& message);

  // Where the follower heads from p toward m, honouring the ignore flags.
  platform::Vector3 HandleIgnore(platform::Vector3 p, platform::Vector3 m) const;

  void LateUpdate() override { AfterFrame(); }

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("offset", offset);
    v("speed", speed);
    v("precision", precision);
    v("movementType", movementType);
    v("ignore", ignore);
    v("onDone", onDone);
  }

 protected:
  void Once();
};

class StalkerRigidbody : public Stalker {
  PLATFORM_COMPONENT(StalkerRigidbody)
 public:
  platform::Ref<platform::Rigidbody> physicsBody;

  platform::Vector3 position() const override;
  void SetPosition(platform::Vector3 p) override;
  void AfterFrame() override {}
  void FixedUpdate() override { UpdateMovement(); }

  template <class V>
  void Fields(V& v) {
    Stalker::Fields(v);
    v("physicsBody", physicsBody);
  }
};

// Follows a target's place on screen (or a screen point in the world).
class StalkerScreen : public Stalker {
  PLATFORM_COMPONENT(StalkerScreen)
 public:
  enum class ConversionType { WorldToScreen = 0, WorldToView = 1, ScreenToWorld = 2 };

  platform::Ref<platform::Camera> screenCamera;  // the main camera at the first frame when unset
  ConversionType conversionType = ConversionType::WorldToView;
  platform::Ref<platform::RectTransform> rootCanvasRect;

  void SetTarget(platform::Transform* t) { target = t; }
  platform::Vector3 targetPosition() const override;
  void Start() override;

  template <class V>
  void Fields(V& v) {
    Stalker::Fields(v);
    v("screenCamera", screenCamera);
    v("conversionType", conversionType);
    v("rootCanvasRect", rootCanvasRect);
  }
};

// Critically damped follow, as the engine's SmoothDamp (no top speed).
platform::Vector3 SmoothDamp(platform::Vector3 current, platform::Vector3 target,
                             platform::Vector3& velocity, float smoothTime, float deltaTime);

}  // namespace qv

GATERUN_ENUM_NAMES(qv::Stalker::MovementType, {Instant, "Instant"}, {SmoothDamp, "SmoothDamp"},
                   {MoveTowards, "MoveTowards"});
GATERUN_ENUM_NAMES(qv::StalkerScreen::ConversionType, {WorldToScreen, "WorldToScreen"},
                   {WorldToView, "WorldToView"}, {ScreenToWorld, "ScreenToWorld"});
