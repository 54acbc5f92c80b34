/*
 * Defines the rows that describe item drops, scores, stats and looks, and the class that holds and
 * queries them. The rows nest by value, so an ItemSettings owns its whole tree, and the Fields
 * templates present that tree to a visitor by name. ItemsRemoteConfig carries the part that can be
 * overridden; once read and checked, it is copied into the ItemSettings by
 * HandleItemRemoteSettings. Most getters return pointers to rows inside the tables, so these last
 * only as long as the settings object and its vectors stay unchanged.
 */
#pragma once
// The item feature's authored tables: drop tables (basic and tiered), the
// item score constants, the purchasable stats, upgrades and name parts per
// rarity, rarity colours, the catalogue of item looks and the recycle
// target constants; plus the lookups generation, drops and lootboxes make,
// and the "items_config" override.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "items/EquipableItemData.h"
#include "platform/math/Color.h"
#include "toolkit/MinMaxFloat.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

// Weights are relative and need not add up to 100. ItemsRemoteConfig::SanityCheck asks that none
// is negative and that a table's total lies between 1 and 2147483647.
struct RarityChance {
  ItemRarity rarity = ItemRarity::Common;
  int chanceWeight = 0;
  // The visitor gets each member by reference along with its name, so the same list can serve for
  // reading and for writing.
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("chanceWeight", chanceWeight);
  }
};

struct LevelChance {
  // May be negative: -1 at player level 10 means level 9.
  int levelDeviate = 0;  // added to the player level
  int chanceWeight = 0;
  template <class V>
  void Fields(V& v) {
    v("levelDeviate", levelDeviate);
    v("chanceWeight", chanceWeight);
  }
};

// The part shared by basic and tiered tables: the type that lookups go by, and the level chances,
// which do not vary by tier.
struct DefaultItemDropTableTableSettings {
  ItemDroptableType droptableType = ItemDroptableType::Default;
  std::vector<LevelChance> itemLevelChances;
  template <class V>
  void Fields(V& v) {
    v("droptableType", droptableType);
    v("itemLevelChances", itemLevelChances);
  }
};

struct BasicItemDropTableSettings : DefaultItemDropTableTableSettings {
  std::vector<RarityChance> rarityChances;
  template <class V>
  void Fields(V& v) {
    // This Fields hides the base's, so the base must be called explicitly or the type and level
    // chances would be left out.
    DefaultItemDropTableTableSettings::Fields(v);
    v("rarityChances", rarityChances);
  }
};

// Its tier number is not stored but follows from its position in the table's list, so reordering
// the rows renumbers the tiers.
struct ItemDropTableTier {
  std::vector<RarityChance> rarityChances;
  int itemAmount = 0;  // items a box of this tier holds
  template <class V>
  void Fields(V& v) {
    v("rarityChances", rarityChances);
    v("itemAmount", itemAmount);
  }
};

struct UpgradeableItemDropTableSettings : DefaultItemDropTableTableSettings {
  std::vector<ItemDropTableTier> tiers;
  // Tier t (from 1) is row min(t, count); below 1 reads as 1; none without tiers.
  const ItemDropTableTier* Tier(int tier) const;
  template <class V>
  void Fields(V& v) {
    DefaultItemDropTableTableSettings::Fields(v);
    v("tiers", tiers);
  }
};

// A factor on the whole item score, base part included; 1 leaves it unchanged.
struct RarityMultiplier {
  ItemRarity rarity = ItemRarity::Common;
  float multiplier = 1;
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("multiplier", multiplier);
  }
};

struct RarityStatCount {
  ItemRarity rarity = ItemRarity::Common;
  MinMaxInt statsPerItem{1, 4};  // both ends included
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("statsPerItem", statsPerItem);
  }
};

// Category and type together identify a stat, and GetStatSetting needs both to match.
struct StatTypeSetting {
  ItemStatCatagory statCatagory = ItemStatCatagory::Health;
  ItemStatType statType = ItemStatType::Flat;
  std::string icon;  // sprite recipe
  // For a flat stat this is the gain per rank. For other types it is a factor from which 1 is
  // subtracted, so 1.25 gives 0.25 per rank and 1 gives nothing.
  float statModifier = 0;
  int cost = 5;  // score spent per rank
  std::string identity() const;  // "Percentage Damage"
  template <class V>
  void Fields(V& v) {
    v("statCatagory", statCatagory);
    v("statType", statType);
    v("icon", icon);
    v("statModifier", statModifier);
    v("cost", cost);
  }
};

struct RarityUpgradeTypes {
  ItemRarity rarity = ItemRarity::Common;
  std::vector<UpgradeType> upgrades;
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("upgrades", upgrades);
  }
};

struct ItemNamePrefix {
  UpgradeType upgradeType = UpgradeType{0};
  std::string namePrefix;
  template <class V>
  void Fields(V& v) {
    v("upgradeType", upgradeType);
    v("namePrefix", namePrefix);
  }
};

struct ItemNameSuffix {
  ItemStatCatagory statCatagory = ItemStatCatagory::Health;
  ItemStatType statType = ItemStatType::Flat;
  std::string nameSuffix;
  template <class V>
  void Fields(V& v) {
    v("statCatagory", statCatagory);
    v("statType", statType);
    v("nameSuffix", nameSuffix);
  }
};

// A row left at its default has the rarity INVALID, so it does not pass for a real rarity's
// colour.
struct ItemRaritySetting {
  ItemRarity rarity = ItemRarity::INVALID;
  platform::Color color{1, 1, 1, 1};
  // Has to be spelled out, because declaring the other constructor removes the implicit default
  // one.
  ItemRaritySetting() = default;
  ItemRaritySetting(ItemRarity r, float red, float green, float blue, float alpha)
      : rarity(r), color(red, green, blue, alpha) {}
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("color", color);
  }
};

struct ItemTextColorSettings {
  platform::Color canEquipTextColor{1, 1, 1, 1};
  platform::Color cannotEquipTextColor{1, 0, 0, 1};
  template <class V>
  void Fields(V& v) {
    v("canEquipTextColor", canEquipTextColor);
    v("cannotEquipTextColor", cannotEquipTextColor);
  }
};

// One item look: drawn as the model template (coloured shapes) tinted with
// its colours; the icon is a sprite recipe.
struct ItemVisuals {
  // Must be unique across all worlds, as one map covers the whole catalogue. The random queries
  // return -1 when they find nothing, so real looks should not use it.
  int uniqueID = -1;
  std::string visualsName;  // the item's base name
  // Part of the search key, so a look is drawn only for the slot named here.
  ItemSlotType slotType = ItemSlotType::INVALID;
  std::string icon;
  std::string model;  // template path under the resources
  platform::Color color{1, 1, 1, 1};
  platform::Color trimColor{0.2f, 0.2f, 0.2f, 1};
  template <class V>
  void Fields(V& v) {
    v("uniqueID", uniqueID);
    v("visualsName", visualsName);
    v("slotType", slotType);
    v("icon", icon);
    v("model", model);
    v("color", color);
    v("trimColor", trimColor);
  }
};

// Rarity belongs to the group, not to the single look, and all looks in the group share it as part
// of their search key.
struct RarityItemVisuals {
  ItemRarity rarity = ItemRarity::Common;
  // Looks in a Starter group are never drawn at random, so a group left at this default can be
  // reached by ID or by set only.
  ItemSetType setType = ItemSetType::Starter;
  std::vector<ItemVisuals> itemVisuals;
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("setType", setType);
    v("itemVisuals", itemVisuals);
  }
};

struct WorldItemVisuals {
  int unlockWorld = 1;  // from 1: world index unlockWorld - 1; 0: every world
  std::vector<RarityItemVisuals> rarityItemVisuals;
  template <class V>
  void Fields(V& v) {
    v("unlockWorld", unlockWorld);
    v("rarityItemVisuals", rarityItemVisuals);
  }
};

// Remote values replace this block as a whole. The multiplier and both scores may be 0 there but
// not negative.
struct RecycleSettings {
  int itemMultiplier = 0;
  ItemRarity itemRarity = ItemRarity::Common;
  int baseScore = 500;
  int perLevelScore = 1000;
  bool triggerManually = false;
  template <class V>
  void Fields(V& v) {
    v("itemMultiplier", itemMultiplier);
    v("itemRarity", itemRarity);
    v("baseScore", baseScore);
    v("perLevelScore", perLevelScore);
    v("triggerManually", triggerManually);
  }
};

// The remote form of a stat row, without the icon, which stays local. Its zero defaults are
// refused by SanityCheck, unlike the usable default cost in StatTypeSetting.
struct RemoteStatTypeSetting {
  ItemStatCatagory statCatagory = ItemStatCatagory::Health;
  ItemStatType statType = ItemStatType::Flat;
  float statModifier = 0;
  int cost = 0;
  template <class V>
  void Fields(V& v) {
    v("statCatagory", statCatagory);
    v("statType", statType);
    v("statModifier", statModifier);
    v("cost", cost);
  }
};

// "items_config".
struct ItemsRemoteConfig {
  static constexpr const char* kFieldName = "items_config";
  // Rows here update local tables of the same type; they cannot add a new one.
  std::vector<BasicItemDropTableSettings> itemDropSettings;
  std::vector<UpgradeableItemDropTableSettings> upgradeableItemDropSettings;
  // The score defaults here match those in ItemSettings, but they are copied over the local values
  // whenever a payload is applied.
  int baseItemScore = 100;
  float perLevelItemScore = 10;
  std::vector<RarityMultiplier> rarityMultiItemScore;
  MinMaxFloat deviateItemScore{1, 1};
  std::vector<RemoteStatTypeSetting> statSettings;
  // Optional so that a payload without it leaves the local recycle settings as they are.
  std::optional<qv::RecycleSettings> recycleSettings;

  std::string FieldName() const { return kFieldName; }
  // Refuses the whole payload (with a line naming the broken rule).
  bool SanityCheck() const;
  template <class V>
  void Fields(V& v) {
    v("itemDropSettings", itemDropSettings);
    v("upgradeableItemDropSettings", upgradeableItemDropSettings);
    v("baseItemScore", baseItemScore);
    v("perLevelItemScore", perLevelItemScore);
    v("rarityMultiItemScore", rarityMultiItemScore);
    v("deviateItemScore", deviateItemScore);
    v("statSettings", statSettings);
    v("recycleSettings", recycleSettings);
  }
};

// Ties the payload type to the shared remote config base; HandleItemRemoteSettings reads the
// result from its data member.
class ItemRemoteConfigSettings : public BaseRemoteConfig<ItemsRemoteConfig> {};

// The tables are public and can be edited directly, but itemRarity and worldItemVisuals feed
// cached lookups and must be complete before the first query that uses them. Declaring the copy
// operations also means there is no implicit move, so moving an instance copies it.
class ItemSettings {
 public:
  std::vector<BasicItemDropTableSettings> itemDropSettings;
  std::vector<UpgradeableItemDropTableSettings> upgradeableItemDropSettings;
  int baseItemScore = 100;
  float perLevelItemScore = 10;
  std::vector<RarityMultiplier> rarityMultiItemScore;
  // Random factor range for the item score; 1 to 1 gives the same score each time, and 0.5 to 1.5
  // spreads it by half either way.
  MinMaxFloat deviateItemScore{1, 1};
  std::vector<RarityStatCount> statsPerRarity;
  std::vector<StatTypeSetting> statSettings;
  std::vector<RarityUpgradeTypes> rarityUpgradeTypes;
  std::vector<ItemNamePrefix> itemNamePrefixes;
  ItemRarity minRarityForSuffix = ItemRarity::Rare;
  std::vector<ItemNameSuffix> itemNameSuffixes;
  std::vector<ItemRaritySetting> itemRarity;
  std::vector<WorldItemVisuals> worldItemVisuals;
  qv::RecycleSettings recycleSettings;
  ItemTextColorSettings itemTextColors;

  ItemSettings() = default;
  // Copies keep the tables and build their own lookups.
  ItemSettings(const ItemSettings& o);
  ItemSettings& operator=(const ItemSettings& o);

  BasicItemDropTableSettings* GetItemDroptable(ItemDroptableType type);
  const std::vector<RarityChance>* GetItemRarityChances(ItemDroptableType type);
  UpgradeableItemDropTableSettings* GetUpgradeableItemDropTable(ItemDroptableType type);
  const std::vector<LevelChance>* GetUpgradeableItemLevelChances(ItemDroptableType type, int tier);
  const std::vector<RarityChance>* GetUpgradeableItemRarityChances(ItemDroptableType type, int tier);
  int GetUpgradeableItemAmount(ItemDroptableType type, int tier);  // 0 without a table or tier
  int GetUpgradeableItemTierCount(ItemDroptableType type);         // 0 without a table
  StatTypeSetting* GetStatCategorySetting(ItemStatCatagory category);
  const StatTypeSetting* GetStatSetting(ItemStatCatagory category, ItemStatType type) const;
  int GetItemStatCount(ItemRarity rarity) const;  // 1 when the rarity has no row
  // The short form includes the random deviation. Pass true as the third argument, or use
  // GetItemScoreAverage, for a repeatable number.
  int GetItemScore(int level, ItemRarity rarity) { return GetItemScore(level, rarity, false); }
  int GetItemScore(int level, ItemRarity rarity, bool disableDeviate);
  int GetItemScoreAverage(int level, ItemRarity rarity);
  float GetStatValue(const EquipableItemData::ItemStat& stat) const;
  std::string GetStatIcon(const EquipableItemData::ItemStat& stat) const;
  // Not const, like GetItemVisuals, because the first call fills the lookup.
  ItemRaritySetting* GetRarityData(ItemRarity rarity);
  ItemVisuals* GetItemVisuals(int uniqueID);
  int GetRandomVisualIDForSpecificWorld(int world, ItemRarity rarity, ItemSlotType slot);
  int GetRandomVisualIDForUnlockedWorlds(int maxUnlockedWorld, ItemRarity rarity, ItemSlotType slot);
  int GetRandomVisualIDFromItemDictKeys(const std::vector<ItemDictKey>& keys);
  RarityItemVisuals* GetRarityItemVisualsBySet(ItemSetType set);

  // Applies "items_config" (nothing without a holder or when ignored).
  void HandleItemRemoteSettings(ItemRemoteConfigSettings* config, IRemoteController* remote);

  // The lookups are left out because they are derived from the tables. Visiting does not reset
  // their flags either, so tables should be loaded before the first lookup, or into an object that
  // is then copied.
  template <class V>
  void Fields(V& v) {
    v("itemDropSettings", itemDropSettings);
    v("upgradeableItemDropSettings", upgradeableItemDropSettings);
    v("baseItemScore", baseItemScore);
    v("perLevelItemScore", perLevelItemScore);
    v("rarityMultiItemScore", rarityMultiItemScore);
    v("deviateItemScore", deviateItemScore);
    v("statsPerRarity", statsPerRarity);
    v("statSettings", statSettings);
    v("rarityUpgradeTypes", rarityUpgradeTypes);
    v("itemNamePrefixes", itemNamePrefixes);
    v("minRarityForSuffix", minRarityForSuffix);
    v("itemNameSuffixes", itemNameSuffixes);
    v("itemRarity", itemRarity);
    v("worldItemVisuals", worldItemVisuals);
    v("recycleSettings", recycleSettings);
    v("itemTextColors", itemTextColors);
  }

 private:
  void BuildVisuals();
  // Points into itemRarity and owns nothing.
  std::map<ItemRarity, ItemRaritySetting*> rarityLookup_;
  bool rarityBuilt_ = false;
  // Holds each look by its ID, Starter ones included, as pointers into worldItemVisuals.
  std::unordered_map<int, ItemVisuals*> visualLookup_;
  // Groups the looks that may be drawn by world index, rarity and slot, with -1 as the world for
  // those found everywhere.
  std::unordered_map<ItemDictKey, std::vector<ItemVisuals*>, ItemDictKeyHash> searchable_;
  // Covers both visual maps, which are built and cleared together. It is set even if the catalogue
  // was empty, so an early query fixes an empty result until the object is assigned to.
  bool visualsBuilt_ = false;
};

}  // namespace qv
