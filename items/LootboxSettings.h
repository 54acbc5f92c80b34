#pragma once
// The kinds of lootbox (LootboxConfig), the rolled contents of one box
// (LootboxDefinition) and the "lootbox_config" payload that replaces or
// adds kinds.
#include <string>
#include <string_view>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "items/EquipableItemData.h"
#include "platform/math/Color.h"
#include "toolkit/Event.h"

namespace qv {

// Flags: a kind has one, a query may combine several.
enum class LootboxType : int {
  SoftCurrency = 1, HardCurrency = 2, Recycle = 4, TutorialRecycle = 8, TutorialLootbox = 16,
  WinStreakLootbox = 32,
};
inline LootboxType operator|(LootboxType a, LootboxType b) {
  return static_cast<LootboxType>(static_cast<int>(a) | static_cast<int>(b));
}
// Every flag of `kind` is set in `query` (a kind of no flag matches nothing).
inline bool Contains(LootboxType query, LootboxType kind) {
  const int k = static_cast<int>(kind);
  return k != 0 && (static_cast<int>(query) & k) == k;
}

struct LootboxConfig {
  std::string displayName;
  std::string uniqueID;
  LootboxType type = LootboxType::SoftCurrency;
  int diamondCost = 0;
  int coinCost = 0;
  int artPack = 0;
  platform::Color lootboxColor{1, 1, 1, 1};
  int itemsToDrop = 2;
  ItemDroptableType dropTableType = ItemDroptableType::LootboxSmall;

  int cost() const { return type == LootboxType::SoftCurrency ? coinCost : diamondCost; }
  // Upper-case letters of the type's name, "_", then the first four
  // characters of each capitalised word of the display name.
  void GenerateID();

  template <class V>
  void Fields(V& v) {
    v("displayName", displayName);
    v("uniqueID", uniqueID);
    v("type", type);
    v("diamondCost", diamondCost);
    v("coinCost", coinCost);
    v("artPack", artPack);
    v("lootboxColor", lootboxColor);
    v("itemsToDrop", itemsToDrop);
    v("dropTableType", dropTableType);
  }
};

struct LootboxDefinition {
  static constexpr std::string_view kXmlName = "LootboxDefinition";
  LootboxType type = LootboxType::SoftCurrency;
  std::string id;
  std::vector<ItemPtr> loot;  // by rarity, then item score, ascending
  int lootBoxlevel = -1;
  LootboxDefinition() = default;
  LootboxDefinition(LootboxType t, std::string i, std::vector<ItemPtr> l, int level)
      : type(t), id(std::move(i)), loot(std::move(l)), lootBoxlevel(level) {}
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("id", id);
    v("loot", loot);
    v("lootBoxlevel", lootBoxlevel);
  }
};

class LootboxContentEvent : public Event<const LootboxDefinition&> {};
class LootboxTypeEvent : public Event<std::string, int> {};

// "lootbox_config".
struct LootboxRemoteConfig {
  static constexpr const char* kFieldName = "lootbox_config";
  std::vector<LootboxConfig> lootBoxes;
  // Art packs and tables the game knows; set by the settings before a read.
  int artPackCount = -1;  // below 0: not checked
  std::vector<ItemDroptableType> knownTables;
  std::string FieldName() const { return kFieldName; }
  // Refuses the whole payload when a kind has no id, a price of 0 or less
  // for its currency, an unknown type, art pack or table, or no items.
  bool SanityCheck() const;
  template <class V>
  void Fields(V& v) {
    v("lootBoxes", lootBoxes);
  }
};

class LootboxRemoteConfigSettings : public BaseRemoteConfig<LootboxRemoteConfig> {};

struct LootboxSettings {
  std::vector<LootboxConfig> lootBoxes;

  LootboxConfig* GetLootbox(const std::string& id);
  const LootboxConfig* GetLootbox(const std::string& id) const;
  // SoftCurrency when the kind is not configured (logged).
  LootboxType GetTypeFromID(const std::string& id) const;
  std::string GetIDFromType(LootboxType type) const;
  void HandleLootboxRemoteSettings(LootboxRemoteConfigSettings* config, IRemoteController* remote,
                                   int artPackCount, std::vector<ItemDroptableType> knownTables);

  template <class V>
  void Fields(V& v) {
    v("lootBoxes", lootBoxes);
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::LootboxType, {SoftCurrency, "SoftCurrency"}, {HardCurrency, "HardCurrency"},
                   {Recycle, "Recycle"}, {TutorialRecycle, "TutorialRecycle"},
                   {TutorialLootbox, "TutorialLootbox"}, {WinStreakLootbox, "WinStreakLootbox"});
