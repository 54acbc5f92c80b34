#pragma once
// The tree actions that copy a boss's tuning record (which "boss_config" may
// have overwritten at start-up) into its tree's variables: health scaled like
// the enemy's own, damages as they stand.
#include "enemies/tasks/GameAction.h"
#include "platform/bt/Task.h"

namespace platform::bt {
class TaskRegistry;
}

namespace qv {

struct EnemySettings;

class LoadBossSettingsBase : public GameAction {
 public:
  platform::bt::Var<platform::bt::SharedInt> health;
  platform::bt::TaskStatus OnUpdate() override;

 protected:
  // The hub's enemy settings; null when there are none to read.
  const EnemySettings* Records() const;
  // Copies the record's values; returns the unscaled health.
  virtual int Copy(const EnemySettings& records) = 0;
};

class LoadCoolBossRemoteSettings : public LoadBossSettingsBase {
 public:
  platform::bt::Var<platform::bt::SharedInt> collisionDamage{15};
  platform::bt::Var<platform::bt::SharedInt> volcolaDamage{40};
  platform::bt::Var<platform::bt::SharedInt> strawSlamDamage{30};
  platform::bt::Var<platform::bt::SharedInt> strawSweepDamage{30};
  platform::bt::Var<platform::bt::SharedInt> strawJumpDamage{40};

  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("collisionDamage", collisionDamage);
    v("volcolaDamage", volcolaDamage);
    v("strawSlamDamage", strawSlamDamage);
    v("strawSweepDamage", strawSweepDamage);
    v("strawJumpDamage", strawJumpDamage);
  }

 protected:
  int Copy(const EnemySettings& records) override;
};

class LoadCrabBossRemoteSettings : public LoadBossSettingsBase {
 public:
  platform::bt::Var<platform::bt::SharedInt> chargeDamage{20};
  platform::bt::Var<platform::bt::SharedInt> grenadeDamage{20};
  platform::bt::Var<platform::bt::SharedInt> collisionDamage{15};

  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("chargeDamage", chargeDamage);
    v("grenadeDamage", grenadeDamage);
    v("collisionDamage", collisionDamage);
  }

 protected:
  int Copy(const EnemySettings& records) override;
};

class LoadTitanBossRemoteSettings : public LoadBossSettingsBase {
 public:
  platform::bt::Var<platform::bt::SharedInt> stompDamage{20};
  platform::bt::Var<platform::bt::SharedInt> throwDamage{20};
  platform::bt::Var<platform::bt::SharedInt> jumpDamage{20};
  platform::bt::Var<platform::bt::SharedInt> collisionDamage{15};

  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("stompDamage", stompDamage);
    v("throwDamage", throwDamage);
    v("jumpDamage", jumpDamage);
    v("collisionDamage", collisionDamage);
  }

 protected:
  int Copy(const EnemySettings& records) override;
};

// Gives the enemy the health its tree loaded (already scaled): both its
// health and its maximum, its bar following.
class SetEnemyHealth : public GameAction {
 public:
  platform::bt::Var<platform::bt::SharedInt> health;
  // Failure without an enemy, or for a health of 0 or less (it could not die).
  platform::bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("health", health);
  }
};

// Success while the enemy lives with less than `fraction` of its maximum
// health left: a staged boss hands over to its next stage there.
class IsHealthBelow : public GameConditional {
 public:
  platform::bt::Var<SharedEnemy> enemy;
  platform::bt::Var<platform::bt::SharedFloat> fraction{0.5f};
  platform::bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("enemy", enemy);
    v("fraction", fraction);
  }
};

void RegisterBossTasks(platform::bt::TaskRegistry& tasks);

}  // namespace qv
