#pragma once
// Where rewarded items and lootboxes go. The item controller connects the
// inventory and the lootboxes; until it has, whatever they cannot take is
// kept pending here in order, so nothing rewarded is dropped.
#include <functional>
#include <string>
#include <vector>

#include "items/EquipableItemData.h"

namespace qv {

struct RewardSink {
  // The inventory's add and the lootbox controller's add; false or unset:
  // no inventory yet, and the reward waits in the pending list.
  std::function<bool(const EquipableItemData&)> addItem;
  std::function<bool(const std::string&)> addLootbox;
  std::vector<EquipableItemData> pendingItems;
  std::vector<std::string> pendingLootboxes;

  void GiveItem(EquipableItemData item) {
    if (!addItem || !addItem(item)) pendingItems.push_back(std::move(item));
  }
  void GiveLootbox(const std::string& id) {
    if (!addLootbox || !addLootbox(id)) pendingLootboxes.push_back(id);
  }
  // Hands what waits to the stores that are now connected; what they still
  // refuse keeps waiting.
  void Drain() {
    std::vector<EquipableItemData> items;
    items.swap(pendingItems);
    for (EquipableItemData& item : items) GiveItem(std::move(item));
    std::vector<std::string> boxes;
    boxes.swap(pendingLootboxes);
    for (const std::string& id : boxes) GiveLootbox(id);
  }
};

// The owner of the sink the item controller connects (the reward controller).
class RewardSinkOwner {
 public:
  virtual ~RewardSinkOwner() = default;
  virtual RewardSink& Sink() = 0;
};

}  // namespace qv
