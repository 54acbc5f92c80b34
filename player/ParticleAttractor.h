#pragma once
// Particles that fly to a target and report each arrival: the linear kind
// pulls freshly emitted particles in at an exponential rate; the moving kind
// lets them fall and scatter first, then homes them in at a fixed speed
// once activated, consuming each one near the target.
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "toolkit/ScaledCurve.h"
#include "toolkit/TypedEvents.h"

namespace platform {
class Camera;
}

namespace qv {

class ParticleAttractorLinear : public GameBehaviour {
  PLATFORM_COMPONENT(ParticleAttractorLinear)

 public:
  platform::Ref<platform::ParticleSystem> ps;
  ActionEvent OnAttractFinished;
  platform::Ref<platform::Transform> target;
  float maxDistanceFromTarget = 1;
  float speed = 5;
  float delay = 0;
  float emitDelay = 0.1f;
  int emitLimit = -1;
  int numParticlesAlive = 0;
  int emitCount = 0;
  platform::Vector3 from{0, 0, 0};
  bool isActive = false;

  void Emit(platform::Vector3 at, int amount);
  void Burst(platform::Vector3 at, int amount);
  // The same from a point seen through `originCamera`, started at that
  // screen spot in `targetCamera`'s view (the world view to the overlay's).
  void EmitToUICamera(platform::Vector3 at, const platform::Camera* originCamera,
                      const platform::Camera* targetCamera, int amount);
  void BurstToUICamera(platform::Vector3 at, const platform::Camera* originCamera,
                       const platform::Camera* targetCamera, int amount);
  static platform::Vector3 ToCamera(platform::Vector3 at, const platform::Camera* originCamera,
                                    const platform::Camera* targetCamera);
  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("ps", ps);
    v("OnAttractFinished", OnAttractFinished);
    v("target", target);
    v("maxDistanceFromTarget", maxDistanceFromTarget);
    v("speed", speed);
    v("delay", delay);
    v("emitDelay", emitDelay);
    v("emitLimit", emitLimit);
  }

 protected:
  void OnInitialize() override {}

 private:
  int Clamped(int amount) const;
  platform::Routine EmitOneByOne(int amount);
  platform::Routine BurstThenPull(int amount);
  std::vector<platform::Particle> m_Particles;
};

class ParticleAttractorMove : public GameBehaviour {
  PLATFORM_COMPONENT(ParticleAttractorMove)

 public:
  platform::Ref<platform::ParticleSystem> particleSystem;
  float speed = 5;
  float postActivateLifetime = 6;
  // Emission rate for PlayOverTime, by the amount played.
  ScaledCurve amountScaler{{platform::Keyframe(0, 10, 0, 0), platform::Keyframe(9500, 50, 0, 0)}};
  int preActivated = 0;
  int postActivated = 0;
  ActionEvent onTargetReached;
  // Raised once, after the last particle of a played system is gone and no
  // more are coming, whether or not it was activated.
  ActionEvent onParticlesFinished;
  int numParticlesAlive = 0;
  float lifetimeLossOnTarget = 100;
  float targetDistance = 1;
  // Movement scaled over each particle's age (its lifetime against the
  // system's duration, taken when it is played).
  bool useCurve = false;
  platform::AnimationCurve movementCurve = platform::AnimationCurve::Linear(0, 1, 1, 1);
  float maxLifetime = 0;
  bool isActive = false;

  platform::Transform* Target() const { return target_.get(); }
  void Target(platform::Transform* value) { target_.Reset(value); }
  void PrepParticles();
  void PlayBurst(int amount, platform::Vector3 position);
  void PlayOverTime(int amount, platform::Vector3 position);
  void Play();
  void Activate();
  // Collection by touch before activation: one particle per collision event with `other`.
  void RecheckAllAliveParticles(platform::GameObject* other);
  // The same for contacts its user found itself (particles lying inside a
  // trigger never collide with it): per contact, the live particle nearest
  // the target is consumed and reported. Answers how many were consumed.
  int CollectNearest(int contacts);
  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("particleSystem", particleSystem);
    v("speed", speed);
    v("postActivateLifetime", postActivateLifetime);
    v("amountScaler", amountScaler);
    v("preActivated", preActivated);
    v("postActivated", postActivated);
    v("lifetimeLossOnTarget", lifetimeLossOnTarget);
    v("targetDistance", targetDistance);
    v("useCurve", useCurve);
    v("movementCurve", movementCurve);
  }

 protected:
  void OnInitialize() override {}

 private:
  platform::Ref<platform::Transform> target_;
  std::vector<platform::Particle> particles_;
  bool played_ = false;
  bool finished_ = false;
};

}  // namespace qv
