#pragma once
// A difficulty curve: turns a floor level into a multiplier of enemy health,
// enemy damage or the spawners' rate. Authored in each world's settings and
// carried by "world_config"; the enemies read it through their registry.
#include <string>
#include <vector>

#include "core/IRemoteConfig.h"
#include "platform/serial/Fields.h"

namespace qv {

// The value is the curve's position in a world's curve list.
enum class InternalUpgradeID : int { EnemyHP = 0, EnemyDamage = 1, EnemySpawnRate = 2 };
inline constexpr int kInternalUpgradeCount = 3;

class MilestoneConfiguration : public IRemoteConfig {
 public:
  InternalUpgradeID upgradeID = InternalUpgradeID::EnemyHP;
  bool stopAtLastMilestone = false;
  std::vector<int> milestoneLevels;  // ascending; milestone k closes band k
  float baseValue = 0;               // the multiplier at level 0
  std::vector<float> increaseValues;  // added per level inside band k
  float infiniteIncrease = 0;         // added per level past the last milestone
  std::vector<float> bonusIncrease;   // added once at the level of milestone k

  // NaN without milestones or with arrays of unequal length.
  float GetMultiplierAtLevel(int level) const;
  // The band holding the level: the first milestone at or above it, the last
  // past every milestone, -1 without milestones.
  int GetMilestone(int level) const;
  // The first milestone equal to the level, or -1.
  int IsLevelMilestone(int level) const;
  // The fraction of its band the level has covered (0 to 1).
  float GetMilestoneProgress(int level) const;
  bool CanUpgrade(int currentLevel) const;
  std::string UniqueID() const;

  std::string FieldName() const override { return "internal_upgrade_config"; }
  // Equal array lengths, nothing negative, every number finite.
  bool SanityCheck() const override;
  // The same check, answering the reason of a refusal; empty when sound.
  std::string Problem() const;

  template <class V>
  void Fields(V& v) {
    v("upgradeID", upgradeID);
    v("stopAtLastMilestone", stopAtLastMilestone);
    v("milestoneLevels", milestoneLevels);
    v("baseValue", baseValue);
    v("increaseValues", increaseValues);
    v("infiniteIncrease", infiniteIncrease);
    v("bonusIncrease", bonusIncrease);
  }
};

// A world's curve list as a fresh world holds it: one empty curve per id.
std::vector<MilestoneConfiguration> DefaultInternalUpgradeList();

// A curve list fit for a world: exactly one sound curve per id, each at its
// id's position. Empty when fit, else the reason.
std::string InternalUpgradeListProblem(const std::vector<MilestoneConfiguration>& curves);

}  // namespace qv

GATERUN_ENUM_NAMES(qv::InternalUpgradeID, {EnemyHP, "EnemyHP"}, {EnemyDamage, "EnemyDamage"},
                   {EnemySpawnRate, "EnemySpawnRate"});
