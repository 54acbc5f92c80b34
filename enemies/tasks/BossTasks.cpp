#include "enemies/tasks/BossTasks.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySettings.h"
#include "platform/bt/TaskRegistry.h"

namespace qv {

namespace bt = platform::bt;
using bt::TaskStatus;

const EnemySettings* LoadBossSettingsBase::Records() const {
  const GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  return settings ? settings->enemySettings.get() : nullptr;
}

TaskStatus LoadBossSettingsBase::OnUpdate() {
  const EnemySettings* records = Records();
  // Nothing to read: the tree keeps the values it was authored with.
  if (!records) return TaskStatus::Success;
  EnemyBase* self = Self();
  // The health is scaled by the enemy it is for; without one it cannot be.
  if (!self) return TaskStatus::Failure;
  const int unscaled = Copy(*records);
  health.SetValue(self->CalculateModifiedHealth(unscaled));
  return TaskStatus::Success;
}

int LoadCoolBossRemoteSettings::Copy(const EnemySettings& records) {
  const CoolBossSettings& s = records.coolBossSettings;
  collisionDamage.SetValue(s.collisionDamage);
  volcolaDamage.SetValue(s.volcolaDamage);
  strawSlamDamage.SetValue(s.strawSlamDamage);
  strawSweepDamage.SetValue(s.strawSweepDamage);
  strawJumpDamage.SetValue(s.strawJumpDamage);
  return s.health;
}

int LoadCrabBossRemoteSettings::Copy(const EnemySettings& records) {
  const CrabBossSettings& s = records.crabBossSettings;
  chargeDamage.SetValue(s.chargeDamage);
  grenadeDamage.SetValue(s.grenadeDamage);
  collisionDamage.SetValue(s.collisionDamage);
  return s.health;
}

int LoadTitanBossRemoteSettings::Copy(const EnemySettings& records) {
  const TitanBossSettings& s = records.titanBossSettings;
  throwDamage.SetValue(s.throwDamage);
  stompDamage.SetValue(s.stompDamage);
  jumpDamage.SetValue(s.jumpDamage);
  collisionDamage.SetValue(s.collisionDamage);
  return s.health;
}

TaskStatus SetEnemyHealth::OnUpdate() {
  EnemyBase* self = Self();
  if (!self || !health.IsValid() || health.Value() <= 0) return TaskStatus::Failure;
  self->maxHealth = health.Value();
  self->health = health.Value();
  self->HealthChanged(false);
  return TaskStatus::Success;
}

TaskStatus IsHealthBelow::OnUpdate() {
  EnemyBase* e = enemy.IsValid() ? enemy.Value().get() : nullptr;
  if (!e || !e->IsAlive() || e->maxHealth <= 0) return TaskStatus::Failure;
  const float left = static_cast<float>(e->health) / static_cast<float>(e->maxHealth);
  return left < fraction.Value() ? TaskStatus::Success : TaskStatus::Failure;
}

void RegisterBossTasks(bt::TaskRegistry& tasks) {
  tasks.Add<LoadCoolBossRemoteSettings>("LoadCoolBossRemoteSettings");
  tasks.Add<LoadCrabBossRemoteSettings>("LoadCrabBossRemoteSettings");
  tasks.Add<LoadTitanBossRemoteSettings>("LoadTitanBossRemoteSettings");
  tasks.Add<SetEnemyHealth>("SetEnemyHealth");
  tasks.Add<IsHealthBelow>("IsHealthBelow");
}

}  // namespace qv
