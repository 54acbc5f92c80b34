/*
 * Keeps the player's lootbox counts and the stored contents of the next box per kind, both inside
 * the persisted state. Asking for a box looks for a stored roll first and makes and stores a new
 * one only when there is none. Taking a box this way does not lower its count: that waits for the
 * claim event, whose handler checks the inventory and then removes box and roll together.
 */
#include "items/LootboxController.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/LootboxSettings.h"

namespace qv {

void LootboxController::OnInitialize() {
  LoadData();
  Settings();
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  if (items)
    EventExtensions::AddLazyListener(items->onClaimContents, this, "LootboxClaim",
                                     [this](const LootboxDefinition& box) { Claimed(box); });
}

bool LootboxController::RepairLoaded(LootboxSaveData& record) {
  // Gathered first and removed afterwards, so the dictionary isn't changed while it is walked.
  // With counts A -2, B 0 and C 3 only A goes, and the result is true because the record changed.
  std::vector<std::pair<std::string, int>> negative;
  for (const auto& [id, count] : record.lootboxes)
    if (count < 0) negative.emplace_back(id, count);
  for (const auto& [id, count] : negative) {
    record.lootboxes.Remove(id);
    RepairLine("a count of " + std::to_string(count) + " for the lootbox \"" + id +
               "\", below 0; the kind now holds no box");
  }
  return !negative.empty();
}

// Caches the pointer once found and tries again on each call until then, so it can still return
// null; callers check for that.
LootboxSettings* LootboxController::Settings() {
  if (!settings && gameController && gameController->gameSettings)
    settings = gameController->gameSettings->lootboxSettings.get();
  return settings;
}

void LootboxController::Lootboxes(SerializableDictionary<std::string, int> value) {
  State().lootboxes = std::move(value);
  SetDirty();
}

void LootboxController::LastOpened(SerializableDictionary<std::string, LootboxDefinition> value) {
  State().lastOpened = std::move(value);
  SetDirty();
}

int LootboxController::Count(const std::string& id) {
  const int* count = State().lootboxes.Find(id);
  return count ? *count : 0;
}

void LootboxController::AddLootbox(const std::string& id) {
  int& count = State().lootboxes[id];
  count += 1;
  SetDirty();
  OnLootboxAdded.Invoke(id, count);
}

void LootboxController::RemoveLootbox(const std::string& id) {
  // The stored roll belongs to the box that goes; left in place, the next box of this kind would
  // hand out the same items again.
  State().lastOpened.Remove(id);
  SetDirty();
  const int count = Count(id);
  OnLootboxRemoved.Invoke(id, count - 1);
  // A count of 3 is stored as 2, while 1 drops the entry, so a used-up kind leaves no 0 behind.
  if (count <= 1)
    State().lootboxes.Remove(id);
  else
    State().lootboxes[id] = count - 1;
}

// Null entries in the loot are passed over, and a box without items is removed at once. Without an
// inventory, a single real item is enough to keep the box.
void LootboxController::Claimed(const LootboxDefinition& box) {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  // The box goes only once every item of it is held; otherwise it stays
  // with its contents, to be claimed again.
  for (const ItemPtr& item : box.loot) {
    if (item && (!inventory || !inventory->Holds(item))) {
      DevLog::LogError(this, "[Lootbox] The contents of \"" + box.id +
                                 "\" did not all land; the box is kept.");
      return;
    }
  }
  RemoveLootbox(box.id);
}

std::optional<LootboxDefinition> LootboxController::GenerateLootbox(const std::string& id, int playerLevel,
                                                                    int lootboxLevel) {
  LootboxSettings* kinds = Settings();
  const LootboxConfig* kind = kinds ? kinds->GetLootbox(id) : nullptr;
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  if (!kind) {
    DevLog::LogError(this, "[Lootbox] The lootbox kind \"" + id + "\" is not configured; nothing is rolled.");
    return std::nullopt;
  }
  int count = kind->itemsToDrop;
  if (IsTiered(kind->dropTableType)) {
    // -1 stands for no level given. Only tiered tables swap it for 1; with others it goes on to
    // CreateRandomItem and into the definition unchanged.
    if (lootboxLevel == -1) {
      DevLog::LogWarning(this, "Warning: Trying to generate an upgradeable lootbox without a lootboxLevel "
                               "given, using lootboxLevel 1 as default!");
      lootboxLevel = 1;
    }
    // For tiered tables the level decides the number of items, in place of itemsToDrop; without
    // item settings the box comes out empty.
    count = items && items->settings ? items->settings->GetUpgradeableItemAmount(kind->dropTableType, lootboxLevel)
                                     : 0;
  }
  std::vector<ItemPtr> loot;
  for (int i = 0; items && i < count; ++i)
    loot.push_back(items->CreateRandomItem(playerLevel, kind->dropTableType, false, lootboxLevel));
  // Lowest rarity first, then lowest score, with ties in the order rolled. As (rarity, score), (2,
  // 10), (1, 50), (1, 20) becomes (1, 20), (1, 50), (2, 10).
  std::stable_sort(loot.begin(), loot.end(), [](const ItemPtr& a, const ItemPtr& b) {
    if (a->rarity != b->rarity) return static_cast<int>(a->rarity) < static_cast<int>(b->rarity);
    return a->itemScore < b->itemScore;
  });
  return LootboxDefinition(kind->type, id, std::move(loot), lootboxLevel);
}

// Doesn't check that a box is owned; both PopLootbox overloads do that before calling. A stored
// roll comes back as a copy, whatever the player's level is by now.
std::optional<LootboxDefinition> LootboxController::GetFreshLootbox(const std::string& id) {
  if (const LootboxDefinition* stored = State().lastOpened.Find(id)) return *stored;
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  std::optional<LootboxDefinition> box = GenerateLootbox(id, items ? items->PlayerLevel() : 1, -1);
  if (!box) return std::nullopt;
  State().lastOpened[id] = *box;
  SetDirty();
  return box;
}

// Uses the same test as PopLootbox by type, so true here means that call finds a kind; change both
// together.
bool LootboxController::HasLootbox(LootboxType type) {
  LootboxSettings* kinds = Settings();
  for (auto& [id, count] : State().lootboxes) {
    const LootboxConfig* kind = kinds ? kinds->GetLootbox(id) : nullptr;
    if (kind && count > 0 && Contains(type, kind->type)) return true;
  }
  return false;
}

std::optional<LootboxDefinition> LootboxController::PopLootbox(LootboxType type) {
  LootboxSettings* kinds = Settings();
  for (auto& [id, count] : State().lootboxes) {
    // A kind the configuration no longer lists is skipped, not guessed.
    const LootboxConfig* kind = kinds ? kinds->GetLootbox(id) : nullptr;
    if (kind && count > 0 && Contains(type, kind->type)) {
      const std::string found = id;
      return GetFreshLootbox(found);
    }
  }
  return std::nullopt;
}

std::optional<LootboxDefinition> LootboxController::PopLootbox(const std::string& id) {
  if (Count(id) <= 0) return std::nullopt;
  return GetFreshLootbox(id);
}

std::optional<LootboxDefinition> LootboxController::CreateAndPopupForId(const std::string& id, int lootboxLevel) {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  std::optional<LootboxDefinition> box = GenerateLootbox(id, items ? items->PlayerLevel() : 1, lootboxLevel);
  if (!box) return std::nullopt;
  // Added only after the roll succeeded, so an unlisted id adds no box. The new roll then takes
  // the place of one already stored for this kind.
  AddLootbox(id);
  State().lastOpened[id] = *box;
  SetDirty();
  return box;
}

std::optional<LootboxDefinition> LootboxController::CreateAndPopForType(LootboxType type, int lootboxLevel) {
  LootboxSettings* kinds = Settings();
  const std::string id = kinds ? kinds->GetIDFromType(type) : std::string();
  if (id.empty()) return std::nullopt;
  return CreateAndPopupForId(id, lootboxLevel);
}

}  // namespace qv
