#pragma once
// What a live event changes while it runs. Each mutator installs an override
// on the controller it affects when enabled and removes it when disabled;
// an event carries its mutators in sets of five typed lists.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "enemies/EnemyOverrides.h"
#include "platform/serial/Fields.h"
#include "player/IUpgradeEventTarget.h"
#include "player/UpgradeRarity.h"
#include "progression/PermanentUpgradeController.h"

namespace qv {

enum class MutatorType : int { PlayerStats = 0, EnemyType = 1, EnemyStats = 2, UpgradeRarity = 3, UpgradeLimit = 4 };

class EventMutator {
 public:
  virtual ~EventMutator() = default;
  virtual qv::MutatorType MutatorType() const = 0;
  virtual void EnableMutator() {}
  virtual void DisableMutator() {}
  virtual std::string SerializeToString() const { return {}; }
  virtual void DeserializeFromString(const std::string& /*from*/) {}
};

class PlayerStatsMutator : public EventMutator {
 public:
  StatOverrides stats;

  qv::MutatorType MutatorType() const override { return MutatorType::PlayerStats; }
  void EnableMutator() override;
  void DisableMutator() override;

  template <class V>
  void Fields(V& v) {
    v("stats", stats);
  }
};

class EnemyTypeMutator : public EventMutator {
 public:
  EnemyOverrides enemyOverrides;

  qv::MutatorType MutatorType() const override { return MutatorType::EnemyType; }
  void EnableMutator() override;
  void DisableMutator() override;

  template <class V>
  void Fields(V& v) {
    v("enemyOverrides", enemyOverrides);
  }
};

class EnemyStatsMutator : public EventMutator {
 public:
  bool allEnemies = true;
  EnemyStatOverrides allEnemyOverrides = AllEnemiesEntry();
  std::vector<EnemyStatOverrides> enemies;

  qv::MutatorType MutatorType() const override { return MutatorType::EnemyStats; }
  // The list the registry receives: the one all-enemies entry, or the per-kind list.
  std::vector<EnemyStatOverrides> Overrides() const;
  void EnableMutator() override;
  void DisableMutator() override;

  template <class V>
  void Fields(V& v) {
    v("allEnemies", allEnemies);
    v("allEnemyOverrides", allEnemyOverrides);
    v("enemies", enemies);
  }

 private:
  static EnemyStatOverrides AllEnemiesEntry() {
    EnemyStatOverrides entry;
    entry.allEnemies = true;
    return entry;
  }
};

class UpgradeRarityMutator : public EventMutator {
 public:
  std::optional<std::vector<RarityWeightMultiplier>> rarityMultipliers;
  std::optional<std::map<UpgradeRarity, float>> internalMultipliers;  // built after reading

  qv::MutatorType MutatorType() const override { return MutatorType::UpgradeRarity; }
  // After reading: a missing list is every rarity at 1; the table follows the
  // list, a later row of one rarity winning, and a rarity the list leaves
  // out gets 1.
  void AfterRead();
  void EnableMutator() override;
  void DisableMutator() override;
  void ResetMultipliers();

  template <class V>
  void Fields(V& v) {
    v("rarityMultipliers", rarityMultipliers);
  }
};

enum class UpgradeLimitType : int { randomList = 0, remove = 1 };

class UpgradeLimitMutator : public EventMutator {
 public:
  UpgradeLimitType limitType = UpgradeLimitType::randomList;
  std::vector<UpgradeType> randomUpgrades;
  std::vector<UpgradeType> removedUpgrades;
  bool removedUpgradesFull = false;  // carried with the data; nothing reads them
  int worldUpgradeAmount = 0;

  qv::MutatorType MutatorType() const override { return MutatorType::UpgradeLimit; }
  // The three event cards drawn from the target's pool (uniform, repeats
  // allowed); none when there is nothing to draw from.
  std::optional<std::vector<UpgradeType>> DrawCards(IUpgradeEventTarget& target) const;
  void EnableMutator() override;
  void DisableMutator() override;

  template <class V>
  void Fields(V& v) {
    v("limitType", limitType);
    v("randomUpgrades", randomUpgrades);
    v("removedUpgrades", removedUpgrades);
    v("removedUpgradesFull", removedUpgradesFull);
    v("worldUpgradeAmount", worldUpgradeAmount);
  }
};

struct EventMutatorData {
  // One set of an event's mutators.
  struct Mutator {
    std::vector<PlayerStatsMutator> playerStatsMutators;
    std::vector<EnemyTypeMutator> enemyTypeMutators;
    std::vector<EnemyStatsMutator> enemyStatsMutators;
    std::vector<UpgradeLimitMutator> upgradeLimitMutators;
    std::vector<UpgradeRarityMutator> upgradeRaritytMutators;

    // Every mutator: player stats, enemy type, enemy stats, upgrade limit, upgrade rarity.
    std::vector<EventMutator*> GetMutators();
    void EnableMutators();
    void DisableMutators();
    void StartEvent() { EnableMutators(); }
    void EndEvent() { DisableMutators(); }
    void AfterRead();

    template <class V>
    void Fields(V& v) {
      v("playerStatsMutators", playerStatsMutators);
      v("enemyTypeMutators", enemyTypeMutators);
      v("enemyStatsMutators", enemyStatsMutators);
      v("upgradeLimitMutators", upgradeLimitMutators);
      v("upgradeRaritytMutators", upgradeRaritytMutators);
    }
  };

  std::vector<Mutator> events;

  std::string ToJSON() const;
  void PrintJSON() const;
  void Save() {}
  void Load() {}

  template <class V>
  void Fields(V& v) {
    v("events", events);
  }
};

}  // namespace qv
