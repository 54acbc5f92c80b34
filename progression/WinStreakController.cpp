#include "progression/WinStreakController.h"

#include <string>

#include "core/GameController.h"
#include "progression/RewardController.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv {

void WinStreakController::OnInitialize() {
  LoadData();
  canResetOnQuit = false;
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    run->OnRunStart.AddListener(this, "StreakRunStart", [this] { canResetOnQuit = true; });
    run->OnRunEnd.AddListener(this, "StreakRunEnd", [this](bool cancelled) {
      if (cancelled) ResetWinStreak();
    });
    run->OnRunCompleted.AddListener(this, "StreakRunCompleted", [this] { AddWinStreak(); });
    run->OnKeyGrabbed.AddListener(this, "StreakKeyGrabbed", [this] { AddWinStreak(); });
  }
}

bool WinStreakController::canAddToStreak() {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  return world && world->CurrentWorld() == world->UnlockedWorld();
}

bool WinStreakController::HasActiveWinStreak(int worldIndex) {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  return world && worldIndex == world->UnlockedWorld() && State().currentStreak > 0;
}

void WinStreakController::AddWinStreak() {
  if (!canAddToStreak()) return;
  State().currentStreak += 1;
  SetDirty();
  canResetOnQuit = false;
  DevLog::Log(this, "Win Streak changed to " + std::to_string(State().currentStreak));
  OnWinStreakChanged.Invoke(State().currentStreak);
}

void WinStreakController::ResetWinStreak() {
  if (!canAddToStreak()) return;
  State().currentStreak = 0;
  SetDirty();
  DevLog::Log(this, "Win Streak reset to 0");
  OnWinStreakChanged.Invoke(0);
}

int WinStreakController::GetItemAmountForWinStreak(int streak) const {
  const WinStreakTier* tier = tierSettings.Tier(streak);
  return tier ? tier->amount : 0;
}

std::vector<RarityChance> WinStreakController::GetChancesForWinStreak(int streak) const {
  const WinStreakTier* tier = tierSettings.Tier(streak);
  return tier ? tier->chances : std::vector<RarityChance>{};
}

std::map<ItemRarity, std::pair<float, float>> WinStreakController::CalculateWinStreakPercentages(
    int streak) const {
  const auto oldChances = GetChancesForWinStreak(streak);
  const auto newChances = GetChancesForWinStreak(streak + 1);
  auto sum = [](const std::vector<RarityChance>& c) {
    int s = 0;
    for (const RarityChance& r : c) s += r.chanceWeight;
    return s;
  };
  auto weight = [](const std::vector<RarityChance>& c, ItemRarity rarity) {
    for (const RarityChance& r : c)
      if (r.rarity == rarity) return r.chanceWeight;
    return 0;
  };
  const float oldSum = static_cast<float>(sum(oldChances));
  const float newSum = static_cast<float>(sum(newChances));
  std::map<ItemRarity, std::pair<float, float>> result;
  for (ItemRarity rarity : {ItemRarity::Common, ItemRarity::Rare, ItemRarity::Epic, ItemRarity::Legendary}) {
    const float o = oldSum > 0 ? static_cast<float>(weight(oldChances, rarity)) / oldSum : 0.0f;
    const float n = newSum > 0 ? static_cast<float>(weight(newChances, rarity)) / newSum : 0.0f;
    result[rarity] = {o, n};
  }
  return result;
}

void WinStreakController::OpenWinStreakLootboxOpening() {
  // The opening screen comes with the lootbox screens; until then the chest
  // is claimed at once.
  std::vector<EquipableItemData> items;
  if (rollChest) items = rollChest(State().currentStreak);
  OnWinStreakChanged.Invoke(State().currentStreak);
  LootboxClaimed(items);
}

void WinStreakController::LootboxClaimed(const std::vector<EquipableItemData>& items) {
  RewardController* rewards = gameController ? gameController->rewardController.Get() : nullptr;
  for (const EquipableItemData& item : items) {
    if (rewards)
      rewards->sink.GiveItem(item);
  }
  State().currentStreak = 0;
  SetDirty();
  // Listeners (the map's pedestals) see the streak end.
  OnWinStreakChanged.Invoke(0);
}

void WinStreakController::OnApplicationQuit() {
  if (!canResetOnQuit || !state) return;
  State().currentStreak = 0;
  SetDirty();
  if (gameController) gameController->SaveData();
  DevLog::Log(this, "Reset Winstreak on force quit!");
}

}  // namespace qv
