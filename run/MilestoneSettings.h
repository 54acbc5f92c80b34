/*
 * Holds the authored rewards per floor as plain nested data, which a configured list can replace
 * as a whole. The Fields templates hand each member to a visitor under its name.
 */
#pragma once
// A world's floor milestones and their rewards, as authored.
#include <string>
#include <vector>

#include "core/BigValue.h"

namespace qv {

struct MilestoneReward {
  std::string type;  // a reward kind's name
  BigValue amount;
  static std::vector<std::string> RewardTypes();
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("amount", amount);
  }
};

struct MilestoneSetting {
  int floor = 0;
  std::vector<MilestoneReward> rewards;
  template <class V>
  void Fields(V& v) {
    v("floor", floor);
    v("rewards", rewards);
  }
};

struct MilestoneSettings {
  std::vector<MilestoneSetting> milestoneSettings;

  std::vector<MilestoneSetting> GetUnlockedMilestones(int highestCompleted, int highestClaimed) const;
  std::vector<MilestoneSetting> GetLockedMilestones(int highestReached, int highestClaimed) const;
  // Null keeps the current list. Otherwise the list is copied over it without merging, so an empty
  // config clears the milestones.
  void HandleWorldMilestoneConfigs(const std::vector<MilestoneSetting>* config) {
    if (config) milestoneSettings = *config;
  }
  template <class V>
  void Fields(V& v) {
    v("milestoneSettings", milestoneSettings);
  }
};

}  // namespace qv
