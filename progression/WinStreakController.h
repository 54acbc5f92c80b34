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
#include "items/LootboxSettings.h"
#include "items/RewardItem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class LootboxController;
class LootboxOpeningUI;

struct WinStreakSaveData {
  static constexpr std::string_view kXmlName = "WinStreakSaveData";
  int currentStreak = 0;
  template <class V>
  void Fields(V& v) {
    v("currentStreak", currentStreak);
  }
};

class WinStreakController : public PersistedGameBehaviour<WinStreakSaveData> {
  PLATFORM_COMPONENT(WinStreakController)

 public:
  static constexpr const char* persistedFieldName = "WINSTREAKSAVEDATA";

  IntEvent OnWinStreakChanged;
  // The streak chest's opening screen, copied for each chest shown.
  platform::Ref<platform::GameObject> LootboxOpeningPrefab;
  bool canResetOnQuit = false;
  platform::Ref<LootboxController> lootboxes;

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
  bool IsMaxStreak(int streak) const;
  std::map<ItemRarity, std::pair<float, float>> CalculateWinStreakPercentages(int streak) const;

  // Rolls the chest for the current streak, stores it with the lootbox
  // controller (so a restart before the claim reopens the same box) and
  // shows it on a copy of the streak chest's opening screen.
  void OpenWinStreakLootboxOpening();
  // Shows a rolled streak box; none when the screen cannot be made (logged,
  // the box stays stored).
  LootboxOpeningUI* CreateWinStreakLootboxOpening(const LootboxDefinition& definition);
  // The claim: the items go to the inventory (those that do not fit stay
  // pending), the box and its stored roll go, and the streak ends.
  void LootboxClaimed(const LootboxDefinition& lootbox);

  void OnApplicationQuit() override;

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  LootboxController* Lootboxes();
  // The streak chest's tiers: the item settings' win-streak drop table, from
  // which the chest's box is rolled too. Tier n is the n-th row from 1; a
  // streak past the last row uses the last.
  const ItemDropTableTier* Tier(int streak) const;
};

}  // namespace qv
