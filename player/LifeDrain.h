#pragma once
// A dead enemy's life flying to the hero: a burst of particles that home in
// and heal the hero once, when the first arrives or at floor clear.
#include "core/GameBehaviour.h"
#include "platform/scene/Ref.h"
#include "player/ParticleAttractor.h"

namespace qv {

class PlayerInstance;

class LifeDrain : public GameBehaviour {
  PLATFORM_COMPONENT(LifeDrain)

 public:
  platform::Ref<ParticleAttractorMove> particleAttractor;
  platform::Ref<platform::Transform> floorCollision;
  float floorHeight = -1;
  int particleAmount = 10;
  platform::Ref<PlayerInstance> player;
  bool healed = false;

  void Initialize(GameController* hub, PlayerInstance* hero);
  using GameBehaviour::Initialize;
  // Only the first call heals.
  void GiveHealth(float fraction);
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    v("particleAttractor", particleAttractor);
    v("floorCollision", floorCollision);
    v("floorHeight", floorHeight);
    v("particleAmount", particleAmount);
  }

 protected:
  void OnInitialize() override {}

 private:
  void HealFromHero();
  bool listening_ = false;
};

}  // namespace qv
