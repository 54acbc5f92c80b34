#pragma once
// The tree-driven boss: untargetable until its intro ends and its tree is
// told "Activated"; the death of the last one starts the boss-death cinematic.
#include "enemies/NewEnemy.h"

namespace qv {

class NewBoss : public NewEnemy {
  PLATFORM_COMPONENT(NewBoss)

 public:
  bool IsBoss() const override { return true; }
  bool KeepsUnscaledHealth() const override { return true; }

  // The intro has ended: the tree hears "Activated" and the hero may aim at it.
  void Activate();

  using NewEnemy::Die;
  // Does nothing, whether the boss lives or is dead: a boss's death is Die().
  void Die(platform::GameObject*, const Projectile*, bool) override {}

  template <class V>
  void Fields(V& v) {
    NewEnemy::Fields(v);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
