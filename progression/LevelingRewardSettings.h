#pragma once
// What each player level pays, and the "level_reward_config" payload that
// replaces the list as a whole.
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "core/BigValue.h"
#include "core/TutorialStep.h"
#include "progression/RewardController.h"

namespace qv {

struct LevelingReward {
  RewardTypes type = RewardTypes::Energy;
  BigValue amount;
  qv::TutorialStep tutorialStep = qv::TutorialStep::BasicControls;
  EquipableItemData item;
  std::string lootboxID;

  bool IsCurrency() const {
    return type == RewardTypes::Energy || type == RewardTypes::SoftCurrency ||
           type == RewardTypes::HardCurrency;
  }
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("amount", amount);
    v("tutorialStep", tutorialStep);
    v("item", item);
    v("lootboxID", lootboxID);
  }
};

struct LevelingRewardSetting {
  int level = 1;
  std::vector<LevelingReward> rewards;
  LevelingRewardSetting() = default;
  explicit LevelingRewardSetting(int l) : level(l) {}
  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("rewards", rewards);
  }
};

// The largest amount a remote reward may carry: a payload is outside input,
// and a balance must stay meaningful after it is added.
inline constexpr int kMaxRemoteRewardAmount = 1000000;

struct LevelingRewardsRemoteConfig {
  static constexpr const char* kFieldName = "level_reward_config";
  std::vector<LevelingRewardSetting> levelRewards;

  std::string FieldName() const { return kFieldName; }
  bool SanityCheck() const;
  static bool CheckCurrency(const LevelingReward* reward);
  static bool CheckLootbox(const LevelingReward* reward);
  static bool CheckItem(const LevelingReward* reward);
  static bool CheckTutorialStep(const LevelingReward* reward);
  template <class V>
  void Fields(V& v) {
    v("levelRewards", levelRewards);
  }
};

class LevelingRewardsRemoteConfigSettings : public BaseRemoteConfig<LevelingRewardsRemoteConfig> {};

struct LevelingRewardSettings {
  std::vector<LevelingRewardSetting> levelRewards;

  void AddRewardSetting() {
    levelRewards.emplace_back(levelRewards.empty() ? 2 : levelRewards.back().level + 1);
  }

  template <class Holder, class Remote>
  void HandleLevelingRewardsRemoteConfig(Holder* config, Remote* remote) {
    if (!config) return;
    if (!config->ReadRemoteSettings(remote)) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                               LevelingRewardsRemoteConfig::kFieldName + ".");
      return;
    }
    levelRewards = config->data.levelRewards;
  }

  template <class V>
  void Fields(V& v) {
    v("levelRewards", levelRewards);
  }
};

}  // namespace qv
