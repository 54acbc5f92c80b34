#pragma once
// The one equipment item record, its stat entries, the item enumerations,
// the key under which item looks are searched and the two item orderings.
// The record object is the item: stores find, remove and compare items by
// pointer, never by their fields.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/Fields.h"
#include "platform/serial/Xml.h"
#include "run/UpgradeType.h"  // its names: a reader without them takes "None" for no number
#include "toolkit/Event.h"

namespace qv {

enum class ItemRarity : int { INVALID = -1, Common = 0, Rare = 1, Epic = 2, Legendary = 3 };
enum class ItemSlotType : int { INVALID = -1, Head = 0, Feet = 1, Gun = 2, Body = 3 };
enum class ItemStatCatagory : int { Health = 0, Damage = 1, Firerate = 2, CoinDrop = 3 };
enum class ItemStatType : int { Flat = 0, Percentage = 1 };
enum class ItemSetType : int {
  Starter = 0, Cardboard = 1, Roman = 2, Croco = 3, Monkey = 4, Safari = 5, Space = 6, Shark = 7,
  Lumberjack = 8, Cowboy = 9, CrabKing = 10, Fairy = 11, Bucket = 12, Bottlecap = 13,
  Snowsport = 14, Yeti = 15,
};
// Tables of 400 and above are tiered and read with a tier number.
enum class ItemDroptableType : int {
  Default = 0, ItemRecycle = 100, LootboxSmall = 200, LootboxMedium = 201, LootboxLarge = 202,
  TutorialRecycle = 300, TutorialLootbox = 301, UpgradeableLootbox = 400, WinStreakLootbox = 401,
};

inline bool IsDefined(ItemRarity r) { return static_cast<int>(r) >= -1 && static_cast<int>(r) <= 3; }
inline bool IsDefined(ItemSlotType s) { return static_cast<int>(s) >= -1 && static_cast<int>(s) <= 3; }
inline bool IsTiered(ItemDroptableType t) { return static_cast<int>(t) >= 400; }
inline constexpr ItemSlotType kItemSlots[] = {ItemSlotType::Head, ItemSlotType::Feet, ItemSlotType::Gun,
                                              ItemSlotType::Body};
inline constexpr ItemRarity kItemRarities[] = {ItemRarity::Common, ItemRarity::Rare, ItemRarity::Epic,
                                               ItemRarity::Legendary};

struct EquipableItemData {
  static constexpr std::string_view kXmlName = "EquipableItemData";

  struct ItemStat {
    static constexpr std::string_view kXmlName = "ItemStat";
    ItemStatCatagory statCatagory = ItemStatCatagory::Health;
    ItemStatType statType = ItemStatType::Flat;
    std::uint16_t rank = 0;
    bool operator==(const ItemStat&) const = default;
    template <class V>
    void Fields(V& v) {
      v("statCatagory", statCatagory);
      v("statType", statType);
      v("rank", rank);
    }
  };

  ItemRarity rarity = ItemRarity::INVALID;
  int levelReq = -1;
  std::string name;
  ItemSlotType slot = ItemSlotType::INVALID;
  int itemVisualID = -1;
  int itemScore = -1;
  std::vector<ItemStat> stats;
  UpgradeType upgrade = UpgradeType{0};
  bool seen = false;

  // Diagnostics: a header line, the item's line, then one line per stat.
  std::string ToString() const;

  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("levelReq", levelReq);
    v("name", name);
    v("slot", slot);
    v("itemVisualID", itemVisualID);
    v("itemScore", itemScore);
    v("stats", stats);
    v("upgrade", upgrade);
    v("seen", seen);
  }
};

// An item as the stores hold it: the pointer is its identity.
using ItemPtr = std::shared_ptr<EquipableItemData>;
// A new item object with the same fields (a different item).
inline ItemPtr CopyItem(const EquipableItemData& item) { return std::make_shared<EquipableItemData>(item); }

// Where searchable item looks are kept: world -1 holds looks of every world.
struct ItemDictKey {
  ItemDictKey(int world, ItemRarity rarity, ItemSlotType slot) : World(world), Rarity(rarity), Slot(slot) {}
  const int World;
  const ItemRarity Rarity;
  const ItemSlotType Slot;
  bool operator==(const ItemDictKey& o) const {
    return World == o.World && Rarity == o.Rarity && Slot == o.Slot;
  }
  // 49 w + 7 r + s + 4459, wrapping.
  std::int32_t GetHashCode() const {
    const std::uint32_t h = 49u * static_cast<std::uint32_t>(World) +
                            7u * static_cast<std::uint32_t>(static_cast<int>(Rarity)) +
                            static_cast<std::uint32_t>(static_cast<int>(Slot)) + 4459u;
    return static_cast<std::int32_t>(h);
  }
};
struct ItemDictKeyHash {
  std::size_t operator()(const ItemDictKey& k) const { return static_cast<std::size_t>(k.GetHashCode()); }
};

// Orderings: negative, zero or positive.
struct ItemSortRarityLevel {
  int operator()(const EquipableItemData& a, const EquipableItemData& b) const;
};
struct ItemSortSlotRarityLevel {
  int operator()(const EquipableItemData& a, const EquipableItemData& b) const;
};

class ItemEvent : public Event<ItemPtr> {};
class EquipmentEvent : public Event<ItemPtr> {};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::ItemRarity, {INVALID, "INVALID"}, {Common, "Common"}, {Rare, "Rare"},
                   {Epic, "Epic"}, {Legendary, "Legendary"});
GATERUN_ENUM_NAMES(qv::ItemSlotType, {INVALID, "INVALID"}, {Head, "Head"}, {Feet, "Feet"}, {Gun, "Gun"},
                   {Body, "Body"});
GATERUN_ENUM_NAMES(qv::ItemStatCatagory, {Health, "Health"}, {Damage, "Damage"}, {Firerate, "Firerate"},
                   {CoinDrop, "CoinDrop"});
GATERUN_ENUM_NAMES(qv::ItemStatType, {Flat, "Flat"}, {Percentage, "Percentage"});
GATERUN_ENUM_NAMES(qv::ItemSetType, {Starter, "Starter"}, {Cardboard, "Cardboard"}, {Roman, "Roman"},
                   {Croco, "Croco"}, {Monkey, "Monkey"}, {Safari, "Safari"}, {Space, "Space"},
                   {Shark, "Shark"}, {Lumberjack, "Lumberjack"}, {Cowboy, "Cowboy"},
                   {CrabKing, "CrabKing"}, {Fairy, "Fairy"}, {Bucket, "Bucket"},
                   {Bottlecap, "Bottlecap"}, {Snowsport, "Snowsport"}, {Yeti, "Yeti"});
GATERUN_ENUM_NAMES(qv::ItemDroptableType, {Default, "Default"}, {ItemRecycle, "ItemRecycle"},
                   {LootboxSmall, "LootboxSmall"}, {LootboxMedium, "LootboxMedium"},
                   {LootboxLarge, "LootboxLarge"}, {TutorialRecycle, "TutorialRecycle"},
                   {TutorialLootbox, "TutorialLootbox"}, {UpgradeableLootbox, "UpgradeableLootbox"},
                   {WinStreakLootbox, "WinStreakLootbox"});
GATERUN_XML_NAME(qv::ItemRarity, "ItemRarity");
GATERUN_XML_NAME(qv::ItemSlotType, "ItemSlotType");
