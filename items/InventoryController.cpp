/*
 * Stores unequipped items in one list per slot type and passes what does not fit to the pending
 * loot. Items come in through direct calls, through claimed lootboxes and through OnUnEquip, and
 * leave through the remove methods or OnEquip. Every removal ends in RetryPending, which fills the
 * new room from the pending loot. Items are told apart by object, not by content, so two equal
 * items may both be held while the same object is refused the second time. ItemController has to
 * set pendingLoot before it initializes this controller, because overlong loaded lists are cut
 * down into it.
 */
#include "items/InventoryController.h"

#include <algorithm>
#include <map>

#include "core/GameController.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/LootboxSettings.h"

namespace qv {

namespace {
// A value without an enum name is shown as its number, so log lines still tell which list is
// meant.
std::string SlotName(ItemSlotType slot) {
  const std::string_view n = platform::serial::EnumToName(slot);
  return n.empty() ? std::to_string(static_cast<int>(slot)) : std::string(n);
}
}  // namespace

void InventoryController::OnInitialize() {
  LoadData();
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  if (!items) return;
  if (EquipmentController* equipment = items->equipment.get()) {
    // Equipping takes the item out of its list. An item that was put on without ever being in a
    // list only causes the warning in RemoveItem.
    EventExtensions::AddLazyListener(equipment->OnEquip, this, "InventoryOnEquip",
                                     [this](ItemPtr item) { RemoveItem(item); });
    // A swap into a full list keeps the old item pending instead of losing it.
    EventExtensions::AddLazyListener(equipment->OnUnEquip, this, "InventoryOnUnEquip",
                                     [this](ItemPtr item) { AddItemsOrKeepPending({item}); });
  }
  EventExtensions::AddLazyListener(items->onClaimContents, this, "InventoryClaim",
                                   [this](const LootboxDefinition& box) { ProcessLootbox(box); });
}

bool InventoryController::RepairLoaded(InvertoryState& record) {
  bool changed = false;
  for (auto& [slot, list] : record.items) {
    const auto limit = static_cast<std::size_t>(InventoryLimit());
    if (list.size() <= limit) continue;
    // Without a pending loot the list is left overlong, since cutting it would drop the items for
    // good.
    if (!pendingLoot) {
      DevLog::LogError(this, "[Inventory] The {0} list holds {1} items, over the limit of {2}, and "
                             "there is no pending loot to take the rest; they stay in the list.",
                       SlotName(slot), std::to_string(list.size()), std::to_string(limit));
      continue;
    }
    // With 503 items and a limit of 500, extra is 3: entries 500 to 502 go to the pending loot in
    // their order and the list is cut to 500. Empty entries among them are dropped.
    const std::size_t extra = list.size() - limit;
    for (std::size_t i = limit; i < list.size(); ++i)
      if (list[i]) pendingLoot->Add(list[i]);
    list.resize(limit);
    changed = true;
    // The list is already cut here, so its former length is put together again as limit plus
    // extra.
    RepairLine(std::to_string(limit + extra) + " items in the " + SlotName(slot) +
               " list, over its limit of " + std::to_string(limit) + "; the last " +
               std::to_string(extra) + " wait in the pending loot");
  }
  return changed;
}

void InventoryController::Items(SerializableDictionary<ItemSlotType, std::vector<ItemPtr>> value) {
  State().items = std::move(value);
  SetDirty();
}

int InventoryController::GetTotalCount() {
  int n = 0;
  for (auto& [slot, list] : State().items) n += static_cast<int>(list.size());
  return n;
}

int InventoryController::GetCountForSlot(ItemSlotType slot) {
  // Find does not create a list, so asking about a slot type that has none yet leaves the record
  // as it is and gives 0.
  const auto* list = State().items.Find(slot);
  return list ? static_cast<int>(list->size()) : 0;
}

int InventoryController::GetMostItemCount() {
  int most = 0;
  for (auto& [slot, list] : State().items) most = std::max(most, static_cast<int>(list.size()));
  return most;
}

// Returns one page of a slot's list. The stored list itself is sorted, not a copy, so its order
// afterwards is that of the last style asked for.
std::vector<ItemPtr> InventoryController::GetItems(int startIndex, int amountOfItems, ItemSlotType slot,
                                                   ItemSortStyle sortStyle) {
  auto* list = State().items.Find(slot);
  if (!list) return {};
  std::erase(*list, nullptr);  // a damaged entry holds no item
  // Both items are dereferenced, so the empty entries have to be erased before the sort.
  auto less = [sortStyle](const ItemPtr& a, const ItemPtr& b) {
    return sortStyle == ItemSortStyle::Slot_Rarity_Level ? ItemSortSlotRarityLevel{}(*a, *b) < 0
                                                         : ItemSortRarityLevel{}(*a, *b) < 0;
  };
  // A stable sort keeps equal items in their order from call to call, so pages fetched one after
  // the other with the same style fit together.
  std::stable_sort(list->begin(), list->end(), less);
  const int size = static_cast<int>(list->size());
  // Out-of-range requests shrink instead of failing: of 12 items, start 10 and amount 5 give the
  // last 2, and start 20 gives none.
  const int start = std::clamp(startIndex, 0, size);
  const int amount = std::clamp(amountOfItems, 0, size - start);
  return std::vector<ItemPtr>(list->begin() + start, list->begin() + start + amount);
}

// On equal scores the first item in walk order wins; the result is null when nothing is stored.
ItemPtr InventoryController::GetWorstItemInInventory() {
  ItemPtr worst;
  for (auto& [slot, list] : State().items)
    for (const ItemPtr& item : list)
      if (item && (!worst || item->itemScore < worst->itemScore)) worst = item;
  return worst;
}

ItemPtr InventoryController::GetAnyEquipableItems() {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  EquipmentController* equipment = items ? items->equipment.get() : nullptr;
  if (!equipment) return nullptr;
  for (auto& [slot, list] : State().items)
    for (const ItemPtr& item : list)
      if (item && equipment->CanEquip(item)) return item;
  return nullptr;
}

// Dereferences the item at once, so callers must have ruled out null, as Holds does.
bool InventoryController::Stored(const ItemPtr& item) {
  const auto* list = State().items.Find(item->slot);
  return list && std::find(list->begin(), list->end(), item) != list->end();
}

bool InventoryController::Holds(const ItemPtr& item) {
  if (!item) return false;
  return Stored(item) || (pendingLoot && pendingLoot->Contains(item));
}

int InventoryController::PendingCount() {
  return pendingLoot ? static_cast<int>(pendingLoot->Items().size()) : 0;
}

// True means the item must not be taken in: it is null, or this same object is already stored or
// pending. The text in what names the calling method in the log.
bool InventoryController::Refused(const ItemPtr& item, const char* what) {
  if (!item) {
    DevLog::LogWarning(this, std::string("[Inventory] ") + what + ": no item given.");
    return true;
  }
  if (Holds(item)) {
    DevLog::LogWarning(this, std::string("[Inventory] ") + what + ": the item \"" + item->name +
                                 "\" is already held; it is not added twice.");
    return true;
  }
  return false;
}

bool InventoryController::AddItem(const ItemPtr& item) {
  if (Refused(item, "AddItem")) return false;
  // Creates the list when the slot type has none yet.
  auto& list = State().items[item->slot];
  if (static_cast<int>(list.size()) >= InventoryLimit()) {
    DevLog::LogWarning(this, "No room left in the {0} inventory.", SlotName(item->slot));
    return false;
  }
  list.push_back(item);
  OnItemAdded.Invoke(item);
  SetDirty();
  return true;
}

// Works in passes so that a failure leaves the lists untouched: first null, held and repeated
// items are ruled out, then the room is tested, and only then is anything stored. An empty batch
// succeeds.
bool InventoryController::AddItems(const std::vector<ItemPtr>& items) {
  std::vector<ItemPtr> batch;
  for (const ItemPtr& item : items) {
    if (Refused(item, "AddItems")) return false;
    if (std::find(batch.begin(), batch.end(), item) != batch.end()) {
      DevLog::LogWarning(this, "[Inventory] AddItems: the item \"" + item->name +
                                   "\" is in the batch twice; nothing is added.");
      return false;
    }
    batch.push_back(item);
  }
  // The batch is counted per slot type because its items compete for the same room: 3 head items
  // fit a list of 497, but not one of 498, although each alone would.
  std::map<ItemSlotType, int> counts;
  for (const ItemPtr& item : batch) ++counts[item->slot];
  // Every slot type is tested, also those that have no list yet.
  for (const auto& [slot, count] : counts) {
    if (GetCountForSlot(slot) + count > InventoryLimit()) {
      DevLog::LogWarning(this, "No room left in the {0} inventory.", SlotName(slot));
      return false;
    }
  }
  for (const ItemPtr& item : batch) {
    State().items[item->slot].push_back(item);
    OnItemAdded.Invoke(item);
  }
  SetDirty();
  return true;
}

void InventoryController::KeepPending(const ItemPtr& item) {
  if (!pendingLoot) {
    DevLog::LogError(this, "[Inventory] No pending loot to keep \"" + item->name + "\" in.");
    return;
  }
  pendingLoot->Add(item);
  DevLog::Log(this, "[Inventory] \"" + item->name + "\" waits in the pending loot until its " +
                        SlotName(item->slot) + " list has room.");
}

bool InventoryController::AddItemsOrKeepPending(const std::vector<ItemPtr>& items) {
  if (AddItems(items)) return true;
  // Only a refused item turns this false; one that is sent to the pending loot does not.
  bool all = true;
  // A repeat makes AddItems turn down the whole batch, so it is dealt with singly here: of a batch
  // with the same item twice, the first is placed, the second is skipped and the result is false.
  std::vector<ItemPtr> seen;
  for (const ItemPtr& item : items) {
    if (Refused(item, "AddItemsOrKeepPending") ||
        std::find(seen.begin(), seen.end(), item) != seen.end()) {
      all = false;
      continue;
    }
    seen.push_back(item);
    if (GetCountForSlot(item->slot) < InventoryLimit()) {
      AddItem(item);
    } else {
      KeepPending(item);
    }
  }
  return all;
}

bool InventoryController::RemoveItem(const ItemPtr& item) {
  if (!item) return false;
  auto* list = State().items.Find(item->slot);
  if (!list) {
    DevLog::LogWarning(this, "No inventory available for slot type:{0}.", SlotName(item->slot));
    return false;
  }
  const auto it = std::find(list->begin(), list->end(), item);
  if (it == list->end()) {
    DevLog::LogWarning(this, "Trying to remove item not present in inventory! item: " + item->name + ".");
    return false;
  }
  list->erase(it);
  SetDirty();
  // Has to come after the erase, since the room is worked out from the current list sizes.
  RetryPending();
  return true;
}

// Checks the whole batch before erasing, so one null or absent item leaves the lists as they were.
bool InventoryController::RemoveItems(const std::vector<ItemPtr>& items) {
  for (const ItemPtr& item : items) {
    if (!item) return false;
    auto* list = State().items.Find(item->slot);
    if (!list) {
      DevLog::LogWarning(this, "No inventory available for slot type:{0}.", SlotName(item->slot));
      return false;
    }
    if (std::find(list->begin(), list->end(), item) == list->end()) {
      DevLog::LogWarning(this, "Trying to remove item not present in inventory! item: " + item->name + ".");
      return false;
    }
  }
  for (const ItemPtr& item : items) {
    auto* list = State().items.Find(item->slot);
    const auto it = std::find(list->begin(), list->end(), item);
    // An item named twice passes the check above both times but is gone at its second turn, and
    // erasing the end iterator would be undefined.
    if (it != list->end()) list->erase(it);
  }
  SetDirty();
  RetryPending();
  return true;
}

bool InventoryController::CheckNotifications(ItemSlotType slot) {
  const auto* list = State().items.Find(slot);
  if (!list) return false;
  for (const ItemPtr& item : *list)
    if (item && !item->seen) return true;
  return false;
}

void InventoryController::ProcessLootbox(const LootboxDefinition& lootbox) { AddItemsOrKeepPending(lootbox.loot); }

void InventoryController::RetryPending() {
  if (!pendingLoot || pendingLoot->Items().empty()) return;
  // Room is budgeted up front because items are chosen before any is stored. A list of 498 leaves
  // room for 2: of three pending items for that slot, two are taken and the third goes on waiting.
  std::map<ItemSlotType, int> room;
  for (ItemSlotType slot : kItemSlots) room[slot] = InventoryLimit() - GetCountForSlot(slot);
  // A slot type without an entry would read as 0 in the map and its items would stay pending, so
  // INVALID needs a budget too.
  room[ItemSlotType::INVALID] = InventoryLimit() - GetCountForSlot(ItemSlotType::INVALID);
  const std::vector<ItemPtr> ready = pendingLoot->TakeWhere([&room](const EquipableItemData& item) {
    int& left = room[item.slot];
    if (left <= 0) return false;
    --left;
    return true;
  });
  for (const ItemPtr& item : ready) {
    // An item that is already in its list is not put in again; it has just left the pending loot,
    // so it is held once.
    if (Stored(item)) continue;
    State().items[item->slot].push_back(item);
    OnItemAdded.Invoke(item);
  }
  if (!ready.empty()) SetDirty();
}

}  // namespace qv
