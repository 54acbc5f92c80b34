/*
 * Keeps what is worn as one persisted map from slot to item and answers questions about it by
 * walking that map. Equip and RemoveEquipment mark the record dirty, change the map and raise
 * OnEquip or OnUnEquip, which InventoryController uses to move items out of and into its lists.
 * Scores, stats and upgrades are worked out anew on every call, so there are no totals to refresh
 * after a change.
 */
#include "items/EquipmentController.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipmentSettings.h"
#include "items/ItemController.h"

namespace qv {

void EquipmentController::OnInitialize() {
  LoadData();
  // Must follow the load: a stored record may lack a slot, and Equip refuses an item whose slot
  // has no key.
  State().EnsureSlots();
}

void EquipmentController::InitializeData() {
  state.emplace(EquipmentData::Fresh());
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  if (settings) {
    for (auto& [slot, item] : state->equipment) {
      for (const EquipableItemData& start : settings->equipmentSetting->startingEquipment) {
        // A copy: the authored starting items are never changed by play.
        if (start.slot == slot) {
          item = CopyItem(start);
          break;
        }
      }
    }
  }
  SetDirty();
}

void EquipmentController::Equipment(SerializableDictionary<ItemSlotType, ItemPtr> value) {
  State().equipment = std::move(value);
  State().EnsureSlots();
  SetDirty();
}

int EquipmentController::AmountOfSlotsFilled() {
  int n = 0;
  for (auto& [slot, item] : State().equipment) n += item != nullptr;
  return n;
}

int EquipmentController::CurrentLevel() const {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  return items ? items->PlayerLevel() : 1;
}

bool EquipmentController::CanEquip(const ItemPtr& item) {
  if (!item) return false;
  // Compares objects, not contents: only the very item already worn is turned down here. The level
  // test below includes equality, so level 5 may wear an item that asks for 5.
  if (const ItemPtr* worn = State().equipment.Find(item->slot); worn && *worn == item) return false;
  return CurrentLevel() >= item->levelReq;
}

ItemPtr EquipmentController::GetEquipped(ItemSlotType slot) {
  const ItemPtr* worn = State().equipment.Find(slot);
  return worn ? *worn : nullptr;
}

void EquipmentController::Equip(const ItemPtr& item) {
  if (!item) return;
  if (!State().equipment.ContainsKey(item->slot)) {
    DevLog::LogWarning(this, "[Equipment] \"" + item->name + "\" fits no slot and is not equipped.");
    return;
  }
  SetDirty();
  // The old item leaves first, while the new one is still in its inventory list. If that list is
  // full, the old item turns pending, and the removal of the new one on OnEquip then makes room
  // for pending items.
  if (GetEquipped(item->slot)) RemoveEquipment(item->slot);
  State().equipment[item->slot] = item;
  OnEquip.Invoke(item);
}

void EquipmentController::RemoveEquipment(ItemSlotType slot) {
  ItemPtr* worn = State().equipment.Find(slot);
  if (!worn || !*worn) return;
  SetDirty();
  // The slot is emptied before the event, so listeners already find it free.
  ItemPtr removed = std::move(*worn);
  *worn = nullptr;
  OnUnEquip.Invoke(removed);
}

int EquipmentController::GetRarityItemScore(ItemRarity rarity) {
  int sum = 0;
  for (auto& [slot, item] : State().equipment)
    if (item && item->rarity == rarity) sum += item->itemScore;
  return sum;
}

int EquipmentController::GetTotalItemScore() {
  int sum = 0;
  for (auto& [slot, item] : State().equipment)
    if (item) sum += item->itemScore;
  return sum;
}

float EquipmentController::GetEquipedItemStats(ItemStatCatagory category, ItemStatType type,
                                              const EquipableItemData* equipmentOverride) {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  const ItemSettings* settings = items ? items->Settings() : nullptr;
  float sum = 0;
  for (auto& [slot, worn] : State().equipment) {
    // An override stands in for whatever its slot holds, even nothing; the other slots still count
    // what is worn.
    const EquipableItemData* counted =
        equipmentOverride && equipmentOverride->slot == slot ? equipmentOverride : worn.get();
    if (!counted || !settings) continue;
    for (const auto& stat : counted->stats)
      if (stat.statCatagory == category && stat.statType == type) sum += settings->GetStatValue(stat);
  }
  // Percentages come back as a factor: values of 0.25 and 0.5 give 1.75, and no matching stat
  // gives 1.
  return type == ItemStatType::Percentage ? sum + 1 : sum;
}

std::vector<UpgradeType> EquipmentController::GetEquipedItemUpgrades() {
  std::vector<UpgradeType> upgrades;
  if (!state) return upgrades;
  for (auto& [slot, item] : state->equipment)
    if (item && item->upgrade != UpgradeType{0}) upgrades.push_back(item->upgrade);
  return upgrades;
}

}  // namespace qv
