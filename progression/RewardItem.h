#pragma once
// The item record a reward names, and where rewarded items and lootboxes
// go. Until the inventory and lootboxes exist, whatever they cannot take is
// kept pending here in order, so nothing rewarded is dropped.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class ItemRarity : int { INVALID = -1, Common = 0, Rare = 1, Epic = 2, Legendary = 3 };
enum class ItemSlotType : int { INVALID = -1, Head = 0, Feet = 1, Gun = 2, Body = 3 };

inline bool IsDefined(ItemRarity r) { return static_cast<int>(r) >= -1 && static_cast<int>(r) <= 3; }
inline bool IsDefined(ItemSlotType s) { return static_cast<int>(s) >= -1 && static_cast<int>(s) <= 3; }

struct EquipableItemData {
  static constexpr std::string_view kXmlName = "EquipableItemData";
  ItemRarity rarity = ItemRarity::Common;
  int levelReq = 0;
  std::string name;
  ItemSlotType slot = ItemSlotType::Head;
  int itemVisualID = 0;
  int itemScore = 0;

  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("levelReq", levelReq);
    v("name", name);
    v("slot", slot);
    v("itemVisualID", itemVisualID);
    v("itemScore", itemScore);
  }
};

struct RewardSink {
  // The inventory's add and the lootbox controller's add; false or unset:
  // no room (or no inventory yet), and the reward waits in the pending list.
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
};

}  // namespace qv
