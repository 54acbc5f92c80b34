#include "progression/WinStreakController.h"

#include <string>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/UIBehaviour.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "items/LootboxController.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/scene/Scene.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "items/LootboxSettings.h"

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

const ItemDropTableTier* WinStreakController::Tier(int streak) const {
  qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  const UpgradeableItemDropTableSettings* table =
      settings ? settings->itemSettings->GetUpgradeableItemDropTable(ItemDroptableType::WinStreakLootbox) : nullptr;
  return table ? table->Tier(streak) : nullptr;
}

int WinStreakController::GetItemAmountForWinStreak(int streak) const {
  const ItemDropTableTier* tier = Tier(streak);
  return tier ? tier->itemAmount : 0;
}

std::vector<RarityChance> WinStreakController::GetChancesForWinStreak(int streak) const {
  const ItemDropTableTier* tier = Tier(streak);
  return tier ? tier->rarityChances : std::vector<RarityChance>{};
}

bool WinStreakController::IsMaxStreak(int streak) const {
  qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  return streak >= (settings ? settings->itemSettings->GetUpgradeableItemTierCount(ItemDroptableType::WinStreakLootbox)
                             : 0);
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

LootboxController* WinStreakController::Lootboxes() {
  if (!lootboxes && gameController)
    if (ItemController* items = gameController->itemController.Get()) lootboxes = items->lootboxes;
  return lootboxes.get();
}

void WinStreakController::OpenWinStreakLootboxOpening() {
  LootboxController* boxes = Lootboxes();
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  const std::string id =
      settings ? settings->lootboxSettings->GetIDFromType(LootboxType::WinStreakLootbox) : std::string();
  std::optional<LootboxDefinition> definition;
  if (boxes && !id.empty()) definition = boxes->CreateAndPopupForId(id, State().currentStreak);
  if (definition)
    CreateWinStreakLootboxOpening(*definition);
  else
    DevLog::LogError(this, "[WinStreak] No streak chest lootbox is configured; the chest cannot be opened.");
  OnWinStreakChanged.Invoke(State().currentStreak);
}

LootboxOpeningUI* WinStreakController::CreateWinStreakLootboxOpening(const LootboxDefinition& definition) {
  BaseUIController* ui = UIRoot(gameController);
  GameBehaviour* inGame = ui ? ui->InGameScreen() : nullptr;
  platform::Transform* parent = inGame ? inGame->transform()->parent() : nullptr;
  if (!LootboxOpeningPrefab || !parent) {
    DevLog::LogError(this, "[WinStreak] No streak chest opening screen or no screen to show it over; the box \"" +
                               definition.id + "\" stays stored.");
    return nullptr;
  }
  platform::GameObject* copy = gameObject()->scene()->Instantiate(*LootboxOpeningPrefab, parent);
  copy->SetName(LootboxOpeningPrefab->name());
  // The streak chest's own opening screen, never a shared one.
  LootboxOpeningUI* screen = nullptr;
  for (LootboxOpeningUI* candidate : copy->GetComponents<LootboxOpeningUI>())
    if (!candidate->sharedInstance) {
      screen = candidate;
      break;
    }
  if (!screen) {
    DevLog::LogError(this, "[WinStreak] The streak chest opening screen holds no WinStreakLootboxOpening; the box \"" +
                               definition.id + "\" stays stored.");
    copy->scene()->Destroy(copy);
    return nullptr;
  }
  screen->Initialize(gameController);
  screen->onClaimContents.AddListener(this, "WinStreakClaim",
                                      [this](const LootboxDefinition& box) { LootboxClaimed(box); });
  // One copy per chest: it goes once it has closed.
  screen->onClose.AddListener([ref = platform::Ref<platform::GameObject>(copy)] {
    if (ref) ref->scene()->Destroy(ref.get());
  });
  screen->OpenLootbox(definition);
  return screen;
}

void WinStreakController::LootboxClaimed(const LootboxDefinition& lootbox) {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  if (InventoryController* inventory = items ? items->inventory.get() : nullptr) inventory->ProcessLootbox(lootbox);
  // Removes the box and forgets its stored roll once every item is held.
  if (LootboxController* boxes = Lootboxes()) boxes->Claimed(lootbox);
  if (items && items->links.LootboxOpened) items->links.LootboxOpened(lootbox);
  State().currentStreak = 0;
  SetDirty();
  if (BaseUIController* ui = UIRoot(gameController)) ui->UpdateWorldPedestals();
}

void WinStreakController::OnApplicationQuit() {
  if (!canResetOnQuit || !state) return;
  State().currentStreak = 0;
  SetDirty();
  if (gameController) gameController->SaveData();
  DevLog::Log(this, "Reset Winstreak on force quit!");
}

}  // namespace qv
