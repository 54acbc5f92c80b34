#pragma once
// The splitter: a rolling body launched on a diagonal that rebounds from the
// walls (its template's physics) and hurts the hero on contact. Each death
// splits it into two bodies of the next stage on perpendicular diagonals;
// one boss bar counts the whole family, and the placed body ends the fight
// when the floor has no counted enemy left.
#include <vector>

#include "enemies/Boss.h"
#include "enemies/bosses/BossSettings.h"

namespace qv {

class SplitterBoss : public Boss {
  PLATFORM_COMPONENT(SplitterBoss)

 public:
  // Only the body placed in the level; split copies carry false.
  bool initialSplitterBoss = true;

  // Run state.
  std::vector<SplitterBossIteration> iterations;
  int currentIteration = 0;
  float angularSpeed = 0;

  // Makes this a body of stage `iteration` and launches it; `random` (0 or
  // 1) picks the pair of diagonals.
  void SetupStage(int iteration, int random);
  // The family's total: stage k counts 2^k bodies.
  int GetBossHealth() const override;
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override;
  void OnPhysicsStep() override;
  void HandleAttack() override { Enemy::HandleAttack(); }
  void OnContact(const platform::Collision& contact) override;
  // Freed after its intro, it sets off on the launch it was given while held.
  void ToggleFreedom(bool toggle) override;
  // The placed body's end-of-fight check, run on every enemy death.
  void OnEnemyDeath(EnemyBase* enemy);

  template <class V>
  void Fields(V& v) {
    Boss::Fields(v);
    v("initialSplitterBoss", initialSplitterBoss);
  }

 protected:
  void OnInitialize() override;
  platform::Routine DoSlowDown(float amount, float duration, int slowdownParticle) override;

 private:
  void SplitInto(const SplitterBossIteration& stage, int random);
  // A body that died once stays dead: a second death in the same frame splits nothing.
  bool split_ = false;
  platform::Vector3 launch_;
};

}  // namespace qv
