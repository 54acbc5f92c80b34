#pragma once
// The items the player owns but has not equipped, one list per slot type
// (at most InventoryLimit each), kept in the save-game store. Items that do
// not fit wait in the pending loot and come in as soon as room is made, so
// a full inventory never swallows an item; an item object already held is
// refused, so none is ever held twice.
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "core/SerializableDictionary.h"
#include "items/EquipableItemData.h"
#include "items/PendingLoot.h"
#include "platform/scene/Ref.h"

namespace qv {

struct LootboxDefinition;

struct InvertoryState {
  static constexpr std::string_view kXmlName = "InvertoryState";
  SerializableDictionary<ItemSlotType, std::vector<ItemPtr>> items;
  template <class V>
  void Fields(V& v) {
    v("items", items);
  }
};

class InventoryController : public PersistedGameBehaviour<InvertoryState> {
  PLATFORM_COMPONENT(InventoryController)

 public:
  static constexpr const char* persistedFieldName = "InventoryControllerState";
  enum class ItemSortStyle : int { Rarity_Level = 0, Slot_Rarity_Level = 1 };

  ItemEvent OnItemAdded;
  // Where what does not fit waits (its own record, "PendingLoot").
  platform::Ref<qv::PendingLoot> pendingLoot;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}
  int InventoryLimit() const { return 500; }

  SerializableDictionary<ItemSlotType, std::vector<ItemPtr>>& Items() { return State().items; }
  void Items(SerializableDictionary<ItemSlotType, std::vector<ItemPtr>> value);

  int GetTotalCount();
  int GetCountForSlot(ItemSlotType slot);
  int GetMostItemCount();
  std::vector<ItemPtr> GetItems(int startIndex, int amountOfItems, ItemSlotType slot, ItemSortStyle sortStyle);
  ItemPtr GetWorstItemInInventory();
  ItemPtr GetAnyEquipableItems();

  bool AddItem(const ItemPtr& item);
  // All or nothing: false (nothing stored) when a slot type would pass the limit.
  bool AddItems(const std::vector<ItemPtr>& items);
  // Stores what fits and keeps the rest pending; false when an item was
  // refused outright (none, or already held).
  bool AddItemsOrKeepPending(const std::vector<ItemPtr>& items);
  bool RemoveItem(const ItemPtr& item);
  bool RemoveItems(const std::vector<ItemPtr>& items);
  void SetItemChanged() { SetDirty(); }
  bool CheckNotifications(ItemSlotType slot);
  void ProcessLootbox(const LootboxDefinition& lootbox);
  // Moves pending items of slot types with room in (oldest first).
  void RetryPending();
  // Whether this very item is in a list or pending.
  bool Holds(const ItemPtr& item);
  int PendingCount();

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;
  // A list longer than the limit keeps its first InventoryLimit items; the
  // rest wait in the pending loot.
  bool RepairLoaded(InvertoryState& record) override;

 private:
  bool Stored(const ItemPtr& item);
  bool Refused(const ItemPtr& item, const char* what);
  void KeepPending(const ItemPtr& item);
};

}  // namespace qv
