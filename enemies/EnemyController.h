#pragma once
// The registry of the current floor's enemies: sets each floor's enemies up,
// initialises every enemy that enters, applies the live events' replacement
// and stat overrides, wakes them a moment after the floor starts, counts and
// announces deaths, and answers the rest of the game's enemy queries.
//
// The active list is changed by deaths while other code walks it: every walk
// here goes by index over a list that may shrink, and the range query answers
// a copy.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/GameBehaviour.h"
#include "enemies/EnemyEvent.h"
#include "enemies/EnemyLinks.h"
#include "enemies/EnemyOverrides.h"
#include "player/EnemyType.h"
#include "platform/math/Vector3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "toolkit/Event.h"

namespace platform {
class GameObject;
}

namespace qv {

class BossSequence;
class EnemyBase;
class ITargetable;

class EnemyController : public GameBehaviour {
  PLATFORM_COMPONENT(EnemyController)

 public:
  Event<int> OnEnemyDamaged;
  Event<int> OnBossDamaged;
  EnemyEvent OnEnemyDied;
  // Projectiles the floor's enemies fired: bullets of a volley, grenades, missiles.
  Event<int> OnEnemyShots;
  Event<> OnAllEnemiesDied;

  platform::Ref<BossSequence> bossSequence;
  std::vector<platform::Ref<EnemyBase>> activeEnemies;
  std::optional<std::vector<EnemyStatOverrides>> enemyStatsOverrides;
  bool overrideAllEnemyStats = false;
  std::optional<EnemyOverrides> enemyOverrides;
  std::map<EnemyType, platform::Ref<EnemyBase>> cachedEnemys;

  // The answers enemies need from the rest of the game; handed to each
  // enemy this registry initialises.
  EnemyLinks links;

  bool EnemiesEnabled() const { return enemiesEnabled_; }
  bool overrideEnemyStats() const { return enemyStatsOverrides.has_value(); }
  bool overrideEnemies() const { return enemyOverrides.has_value(); }

  // --- per floor, in this order ---
  void ResetEnemies();
  void SetupBossSequence();
  void SetupEnemies(const std::vector<EnemyBase*>& enemies, bool fromProgression);
  void ActivateEnemies();
  // The floor's living enemies (health above 0), the boss intro, their
  // registration and activation: what the level controller runs per floor.
  void SetupFloor();

  // --- enemies that arrive later ---
  void OnlyAddEnemy(EnemyBase* enemy);
  void OnlyInitializeEnemy(EnemyBase* enemy);
  void AddAndInitializeEnemy(EnemyBase* enemy);

  // --- deaths ---
  void EnemyDestroyed(EnemyBase* enemy);
  void KillRemainingEnemies();
  void LastBossDied() { KillRemainingEnemies(); }

  // --- queries ---
  EnemyBase* GetClosestEnemy(platform::Vector3 position);
  EnemyBase* GetClosestEnemyExcept(platform::Vector3 position, const ITargetable* ignoreTarget,
                                   float maxDistance) const;
  // A snapshot: callers may kill or add enemies while walking it.
  std::vector<EnemyBase*> GetEnemiesInRange(platform::Vector3 origin, float range) const;
  EnemyBase* GetRandomEnemy() const;
  int ActiveEnemyCount() const;
  int ActiveEnemyCountExcludeBosses() const;
  int ActiveBossCount() const;
  bool EnemiesCleared() const { return ActiveEnemyCount() == 0; }
  int AdjustDamageForCurrentLevel(int baseDamage) const;

  // The template of a kind from the asset bundle, or none (logged). A value
  // outside the enumeration (a remote number) names no template.
  static EnemyBase* GetEnemyFromType(EnemyType type);

  // --- live events ---
  void SetStatsOverrides(std::vector<EnemyStatOverrides> list, bool allEnemies);
  void ResetStatsOverrides();
  void SetEnemyOverrides(EnemyOverrides overrides);
  void ResetEnemyOverrides();

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  // Reused by GetClosestEnemy each frame: (squared distance, index) of the candidates.
  std::vector<std::pair<float, size_t>> sightOrder_;
  void OnRunStart();
  void InitializeEnemy(EnemyBase* enemy);
  void ReplaceEnemies();
  void ApplyStatOverrides();
  void PruneGone();
  platform::Routine ActivateAfter(float seconds);

  bool enemiesEnabled_ = false;
  bool listening_ = false;
  platform::RoutineHandle activation_;
};

}  // namespace qv
