#pragma once
// The short-lived object a revive creates at the hero's body: it stills the
// ragdoll, pushes nearby enemies away, stands the hero up and removes
// itself once its shock wave has played.
#include "core/GameBehaviour.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"

namespace qv {

class PlayerInstance;

class ReviveSequence : public GameBehaviour {
  PLATFORM_COMPONENT(ReviveSequence)

 public:
  static constexpr int kEnemyLayer = 12;
  static constexpr int kPhaseEnemyLayer = 26;

  float delayAfterDeath = 0.5f;
  float knockbackForce = 5;
  float knockbackRange = 5;
  float delayAfterKnockback = 0.5f;
  platform::Ref<platform::ParticleSystem> knockbackParticles;
  // The hero; the player controller's when a hub is set.
  platform::Ref<PlayerInstance> player;

  void StartSequence();
  void ReviveKnockback();

  template <class V>
  void Fields(V& v) {
    v("delayAfterDeath", delayAfterDeath);
    v("knockbackForce", knockbackForce);
    v("knockbackRange", knockbackRange);
    v("delayAfterKnockback", delayAfterKnockback);
    v("knockbackParticles", knockbackParticles);
  }

 protected:
  void OnInitialize() override;

 private:
  platform::Routine Sequence();
  void End();
};

}  // namespace qv
