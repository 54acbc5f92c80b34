#pragma once
// Waits for timed routines that hang on animation and effects:
//   co_await WaitForAnimatorStateEnd(animator);   // the gateway's door
//   co_await WaitForParticlesFinished(system);
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"

namespace platform {

// Until the layer's state is not looping and its normalized time reached 1.
// A destroyed animator ends the wait.
struct WaitForAnimatorStateEnd {
  Ref<Animator> animator;
  int layer = 0;
  explicit WaitForAnimatorStateEnd(Animator* a, int l = 0) : animator(a), layer(l) {}
  bool keepWaiting() const {
    Animator* a = animator.get();
    if (!a) return false;
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layer);
    return info.loop || info.normalizedTime < 1.0f;
  }
};

// Until the system and its children have no live particles and stopped playing.
struct WaitForParticlesFinished {
  Ref<ParticleSystem> system;
  explicit WaitForParticlesFinished(ParticleSystem* s) : system(s) {}
  bool keepWaiting() const { return system && system->IsAlive(true); }
};

}  // namespace platform
