#include "player/LifeDrain.h"

#include "core/GameController.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"

namespace qv {

void LifeDrain::Initialize(GameController* hub, PlayerInstance* hero) {
  GameBehaviour::Initialize(hub);
  player.Reset(hero);
  if (floorCollision) {
    const platform::Vector3 p = floorCollision->position();
    floorCollision->SetPosition({p.x, floorHeight, p.z});
  }
  if (particleAttractor) {
    particleAttractor->Target(hero ? hero->transform() : nullptr);
    particleAttractor->onTargetReached.AddListener(this, "GiveHealth", [this] { HealFromHero(); });
  }
  if (LevelController* level = hub ? hub->levelController.Get() : nullptr) {
    level->OnLevelClear.AddListener(this, "GiveHealth", [this](bool) { HealFromHero(); });
    listening_ = true;
  }
  if (particleAttractor) {
    particleAttractor->PlayBurst(particleAmount, transform()->position());
    particleAttractor->PrepParticles();
    particleAttractor->Activate();
  }
}

void LifeDrain::HealFromHero() {
  if (player) GiveHealth(player->lifestealPercentage);
}

void LifeDrain::GiveHealth(float fraction) {
  if (healed) return;
  if (player) player->HealPercentage(fraction);
  healed = true;
}

void LifeDrain::OnDestroy() {
  if (listening_)
    if (LevelController* level = gameController ? gameController->levelController.Get() : nullptr)
      level->OnLevelClear.RemoveListenersOf(this);
  listening_ = false;
}

}  // namespace qv
