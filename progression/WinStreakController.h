#pragma once
// Consecutive wins on the newest unlocked world. Each counted win improves
// the streak chest; a cancelled or lost run, or quitting the application
// during a run not yet won, resets it.
#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "core/PersistedGameBehaviour.h"
#include "items/ItemSettings.h"
#include "progression/RewardItem.h"
#include "toolkit/TypedEvents.h"

namespace qv {

struct WinStreakSaveData {
  static constexpr std::string_view kXmlName = "WinStreakSaveData";
  int currentStreak = 0;
  template <class V>
  void Fields(V& v) {
    v("currentStreak", currentStreak);
  }
};

// One tier of the streak chest: how many items and their rarity weights.
struct WinStreakTier {
  int amount = 1;
  std::vector<RarityChance> chances;
  template <class V>
  void Fields(V& v) {
    v("amount", amount);
    v("chances", chances);
  }
};

// The streak chest's tiers; tier n is the n-th entry from 1, a streak past
// the last uses the last. The item drop tables take these over later.
struct WinStreakTierSettings {
  std::vector<WinStreakTier> tiers;
  const WinStreakTier* Tier(int streak) const {
    if (tiers.empty()) return nullptr;
    const int index = std::clamp(streak, 1, static_cast<int>(tiers.size())) - 1;
    return &tiers[static_cast<size_t>(index)];
  }
  template <class V>
  void Fields(V& v) {
    v("tiers", tiers);
  }
};

class WinStreakController : public PersistedGameBehaviour<WinStreakSaveData> {
  PLATFORM_COMPONENT(WinStreakController)

 public:
  static constexpr const char* persistedFieldName = "WINSTREAKSAVEDATA";

  IntEvent OnWinStreakChanged;
  WinStreakTierSettings tierSettings;
  bool canResetOnQuit = false;
  // Rolls the chest's items for a streak (the lootbox controller's roll);
  // unset, the chest holds no items yet.
  std::function<std::vector<EquipableItemData>(int streak)> rollChest;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  int CurrentStreak() { return State().currentStreak; }
  void CurrentStreak(int v) { State().currentStreak = v; SetDirty(); }

  bool canAddToStreak();
  bool CheckWinStreak() { return canAddToStreak(); }
  bool HasActiveWinStreak(int worldIndex);
  void AddWinStreak();
  void ResetWinStreak();
  void DebugAddStreak() { State().currentStreak += 1; SetDirty(); }

  int GetItemAmountForWinStreak(int streak) const;
  std::vector<RarityChance> GetChancesForWinStreak(int streak) const;
  bool IsMaxStreak(int streak) const { return streak >= static_cast<int>(tierSettings.tiers.size()); }
  std::map<ItemRarity, std::pair<float, float>> CalculateWinStreakPercentages(int streak) const;

  // Opens and pays out the chest: its items go to the inventory (those that
  // do not fit stay pending), and the streak ends.
  void OpenWinStreakLootboxOpening();
  void LootboxClaimed(const std::vector<EquipableItemData>& items);

  void OnApplicationQuit() override;

  template <class V>
  void Fields(V& v) {
    v("tierSettings", tierSettings);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
