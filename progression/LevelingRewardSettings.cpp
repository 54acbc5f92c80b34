#include "progression/LevelingRewardSettings.h"

#include "core/SanityCheckHelper.h"

namespace qv {

namespace {
bool WithinBound(const BigValue& amount) { return amount <= BigValue(kMaxRemoteRewardAmount); }
}  // namespace

bool LevelingRewardsRemoteConfig::CheckCurrency(const LevelingReward* reward) {
  if (!reward) return false;
  if (reward->amount <= BigValue(0)) {
    DevLog::LogError(nullptr, "[Remote Config] Leveling reward currency is 0 or lower!");
    return false;
  }
  if (!WithinBound(reward->amount)) {
    DevLog::LogError(nullptr, "[Remote Config] Leveling reward currency is above the largest amount.");
    return false;
  }
  return true;
}

bool LevelingRewardsRemoteConfig::CheckLootbox(const LevelingReward* reward) {
  return reward && !reward->lootboxID.empty();
}

bool LevelingRewardsRemoteConfig::CheckItem(const LevelingReward* reward) {
  if (!reward) return false;
  const EquipableItemData& item = reward->item;
  if (!IsDefined(item.rarity) || !IsDefined(item.slot)) {
    DevLog::LogError(nullptr, "[Remote Config] Item enum not defined.");
    return false;
  }
  if (item.rarity == ItemRarity::INVALID || item.slot == ItemSlotType::INVALID) {
    DevLog::LogError(nullptr,
                     "[Remote Config] Wee woo wee woo, Hold it right there illegal item state!");
    return false;
  }
  if (SanityCheckHelper::IsNegativeValue(item.itemVisualID) ||
      SanityCheckHelper::IsNegativeValue(item.levelReq)) {
    DevLog::LogError(nullptr, "[Remote Config] Item level reward is illegal");
    return false;
  }
  return true;
}

bool LevelingRewardsRemoteConfig::CheckTutorialStep(const LevelingReward* reward) {
  if (!reward) return false;
  const int step = static_cast<int>(reward->tutorialStep);
  return step >= 0 && step <= 4;
}

bool LevelingRewardsRemoteConfig::SanityCheck() const {
  if (levelRewards.empty()) return false;
  for (const LevelingRewardSetting& setting : levelRewards) {
    if (setting.level < 1) {
      DevLog::LogError(nullptr, "Level Reward is lower than level 1");
      return false;
    }
    for (const LevelingReward& reward : setting.rewards) {
      switch (reward.type) {
        case RewardTypes::Energy:
        case RewardTypes::SoftCurrency:
        case RewardTypes::HardCurrency:
          if (!CheckCurrency(&reward)) return false;
          break;
        case RewardTypes::UnlimitedEnergy:
          // Minutes: zero grants nothing, but a negative or huge span is no period.
          if (reward.amount < BigValue(0) || !WithinBound(reward.amount)) {
            DevLog::LogError(nullptr, "[Remote Config] Unlimited energy reward is out of range.");
            return false;
          }
          break;
        case RewardTypes::Lootbox:
          if (!CheckLootbox(&reward)) return false;
          break;
        case RewardTypes::Item:
          if (!CheckItem(&reward)) return false;
          break;
        case RewardTypes::TutorialStep:
          if (!CheckTutorialStep(&reward)) return false;
          break;
        default:
          // A kind this game does not know would be granted as nothing.
          DevLog::LogError(nullptr, "[Remote Config] Leveling reward of unknown type " +
                                        std::to_string(static_cast<int>(reward.type)) + ".");
          return false;
      }
    }
  }
  return true;
}

}  // namespace qv
