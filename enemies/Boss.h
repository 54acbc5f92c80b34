#pragma once
// The classic boss: active from the start, held still during its intro and
// starting the boss-death cinematic when it is the last boss to die.
#include "enemies/Enemy.h"

namespace qv {

class Boss : public Enemy {
  PLATFORM_COMPONENT(Boss)

 public:
  bool IsBoss() const override { return true; }
  // The total the boss bar shows; -1 for the plain boss.
  virtual int GetBossHealth() const { return -1; }
  virtual void ToggleFreedom(bool toggle);
  // Adds `amount` to the one bar every boss of the floor shares.
  void AddToBossBar(int amount);
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override;

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
