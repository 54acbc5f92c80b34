/*
 * Checks remote item tuning, copies it over the authored tables and answers the queries that turn
 * those tables into scores, stat values and item looks. HandleItemRemoteSettings writes into
 * existing rows, so later queries see the new numbers without a rebuild. The table getters scan
 * their list, the first matching row wins, and a missing row gives null, zero or a neutral value.
 * Rarity data and item looks go through lookups built on first use, which point into the vectors
 * and so need those vectors to stay put afterwards.
 */
#include "items/ItemSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/random/Random.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// A value without a name is printed as its number, so a bad remote entry can still be traced in
// the log.
template <class E>
std::string Name(E value) {
  const std::string_view n = platform::serial::EnumToName(value);
  return n.empty() ? std::to_string(static_cast<int>(value)) : std::string(n);
}

bool KnownTable(ItemDroptableType t) { return !platform::serial::EnumToName(t).empty(); }
// A range test, so it relies on the enum keeping the usable rarities together between Common and
// Legendary.
bool KnownRarity(ItemRarity r) { return r >= ItemRarity::Common && r <= ItemRarity::Legendary; }

// Weights may not be negative, and a table must be able to draw something.
template <class Row>
bool WeightsUsable(const std::vector<Row>& rows, const std::string& what) {
  // Summed in 64 bits so that large weights cannot wrap before the limit is tested: two weights of
  // 2000000000 make 4000000000 and are refused.
  long long total = 0;
  for (const Row& row : rows) {
    if (row.chanceWeight < 0) {
      DevLog::LogError(nullptr, "[Remote Config] items_config: a negative weight in " + what + ".");
      return false;
    }
    total += row.chanceWeight;
  }
  // An empty table ends here too, with a total of 0. The upper limit is the largest 32-bit int, so
  // the weights of a table that passes can be added up in an int.
  if (total <= 0 || total > 0x7fffffff) {
    DevLog::LogError(nullptr, "[Remote Config] items_config: the weights of " + what +
                                  " add up to nothing that can be drawn.");
    return false;
  }
  return true;
}

// An unknown rarity refuses the table even if its weight is 0.
bool RarityRowsUsable(const std::vector<RarityChance>& rows, const std::string& what) {
  for (const RarityChance& row : rows) {
    if (!KnownRarity(row.rarity)) {
      DevLog::LogError(nullptr, "[Remote Config] items_config: " + what + " names the unknown rarity " +
                                    Name(row.rarity) + ".");
      return false;
    }
  }
  return WeightsUsable(rows, what);
}

}  // namespace

const ItemDropTableTier* UpgradeableItemDropTableSettings::Tier(int tier) const {
  // std::clamp needs a lower bound that is not above the upper one, so an empty list must leave
  // first. With three tiers, tier 0 gives index 0, tier 2 index 1 and tier 7 index 2.
  if (tiers.empty()) return nullptr;
  const int index = std::clamp(tier, 1, static_cast<int>(tiers.size())) - 1;
  return &tiers[static_cast<size_t>(index)];
}

std::string StatTypeSetting::identity() const { return Name(statType) + " " + Name(statCatagory); }

// Stops at the first broken rule and changes nothing. Empty lists of stats, multipliers or tables
// pass, but a table that is present must have usable rows.
bool ItemsRemoteConfig::SanityCheck() const {
  if (perLevelItemScore <= 0) {
    DevLog::LogError(nullptr, "[Remote Config] items_config: perLevelItemScore is 0 or negative.");
    return false;
  }
  if (baseItemScore < 0) {
    DevLog::LogError(nullptr, "[Remote Config] items_config: baseItemScore is negative.");
    return false;
  }
  const char* tooMany =
      "[Remote Config] There are more stat type setting remote entries than that there are types.";
  for (const RemoteStatTypeSetting& row : statSettings) {
    // The row's default cost and modifier of 0 fail here, so a payload row must bring both
    // numbers.
    if (row.cost <= 0 || row.statModifier <= 0 ||
        platform::serial::EnumToName(row.statCatagory).empty() ||
        platform::serial::EnumToName(row.statType).empty()) {
      DevLog::LogError(nullptr, "[Remote Config] items_config: the stat row " + Name(row.statType) + " " +
                                    Name(row.statCatagory) +
                                    " needs a known kind, a cost and a modifier above 0.");
      return false;
    }
  }
  // Counts rows, not distinct kinds, so a repeated kind takes up one of the four places.
  if (statSettings.size() > 4) {
    DevLog::LogError(nullptr, tooMany);
    return false;
  }
  // The negated comparison also refuses NaN at either end, which a plain min > max would let
  // through. Equal ends are allowed, and 1 to 1 means no deviation.
  if (!(deviateItemScore.min <= deviateItemScore.max) || deviateItemScore.min < 0) {
    DevLog::LogError(nullptr, "[Remote Config] items_config: deviateItemScore needs 0 <= min <= max.");
    return false;
  }
  for (const RarityMultiplier& row : rarityMultiItemScore) {
    // Negated for NaN as well. Not every rarity has to be listed, since the score methods use 1
    // for a missing one.
    if (!KnownRarity(row.rarity) || !(row.multiplier > 0)) {
      DevLog::LogError(nullptr, "[Remote Config] items_config: a rarity multiplier needs a known rarity "
                                "and a value above 0.");
      return false;
    }
  }
  for (const BasicItemDropTableSettings& table : itemDropSettings) {
    const std::string what = "table " + Name(table.droptableType);
    // A tiered type is refused here because HandleItemRemoteSettings looks these rows up among the
    // basic tables only.
    if (!KnownTable(table.droptableType) || IsTiered(table.droptableType)) {
      DevLog::LogError(nullptr, "[Remote Config] items_config: " + what + " is no basic table.");
      return false;
    }
    if (!WeightsUsable(table.itemLevelChances, what + " levels") ||
        !RarityRowsUsable(table.rarityChances, what + " rarities"))
      return false;
  }
  for (const UpgradeableItemDropTableSettings& table : upgradeableItemDropSettings) {
    const std::string what = "table " + Name(table.droptableType);
    // A table without tiers is refused because applying it would replace the local tiers with
    // nothing, after which Tier returns null.
    if (!KnownTable(table.droptableType) || !IsTiered(table.droptableType) || table.tiers.empty()) {
      DevLog::LogError(nullptr, "[Remote Config] items_config: " + what + " is no tiered table with tiers.");
      return false;
    }
    if (!WeightsUsable(table.itemLevelChances, what + " levels")) return false;
    for (size_t i = 0; i < table.tiers.size(); ++i) {
      // Numbered from 1 like the tiers that Tier takes, so index 0 is logged as tier 1.
      const std::string tierName = what + " tier " + std::to_string(i + 1);
      if (table.tiers[i].itemAmount < 0) {
        DevLog::LogError(nullptr, "[Remote Config] items_config: " + tierName + " has a negative amount.");
        return false;
      }
      if (!RarityRowsUsable(table.tiers[i].rarityChances, tierName)) return false;
    }
  }
  if (recycleSettings && (recycleSettings->baseScore < 0 || recycleSettings->perLevelScore < 0 ||
                          recycleSettings->itemMultiplier < 0)) {
    DevLog::LogError(nullptr, "[Remote Config] items_config: the recycle settings hold a negative value.");
    return false;
  }
  return true;
}

// The members get their defaults first and are then assigned, which leaves operator= as the one
// place that lists what a copy carries.
ItemSettings::ItemSettings(const ItemSettings& o) { *this = o; }

// A table added to the class must be added here too, or copies will lack it. Pointers handed out
// earlier by this object's getters may dangle after the call, because the rows behind them are
// replaced.
ItemSettings& ItemSettings::operator=(const ItemSettings& o) {
  if (this == &o) return *this;
  itemDropSettings = o.itemDropSettings;
  upgradeableItemDropSettings = o.upgradeableItemDropSettings;
  baseItemScore = o.baseItemScore;
  perLevelItemScore = o.perLevelItemScore;
  rarityMultiItemScore = o.rarityMultiItemScore;
  deviateItemScore = o.deviateItemScore;
  statsPerRarity = o.statsPerRarity;
  statSettings = o.statSettings;
  rarityUpgradeTypes = o.rarityUpgradeTypes;
  itemNamePrefixes = o.itemNamePrefixes;
  minRarityForSuffix = o.minRarityForSuffix;
  itemNameSuffixes = o.itemNameSuffixes;
  itemRarity = o.itemRarity;
  worldItemVisuals = o.worldItemVisuals;
  recycleSettings = o.recycleSettings;
  itemTextColors = o.itemTextColors;
  // The old lookups point at replaced rows and the source's lookups point at the source's rows, so
  // neither can be kept. Resetting the flags makes the next query build them from the copied
  // tables.
  rarityLookup_.clear();
  rarityBuilt_ = false;
  visualLookup_.clear();
  searchable_.clear();
  visualsBuilt_ = false;
  return *this;
}

// Returns the live row, which lets HandleItemRemoteSettings overwrite it in place.
BasicItemDropTableSettings* ItemSettings::GetItemDroptable(ItemDroptableType type) {
  for (auto& t : itemDropSettings)
    if (t.droptableType == type) return &t;
  return nullptr;
}

const std::vector<RarityChance>* ItemSettings::GetItemRarityChances(ItemDroptableType type) {
  BasicItemDropTableSettings* t = GetItemDroptable(type);
  return t ? &t->rarityChances : nullptr;
}

UpgradeableItemDropTableSettings* ItemSettings::GetUpgradeableItemDropTable(ItemDroptableType type) {
  for (auto& t : upgradeableItemDropSettings)
    if (t.droptableType == type) return &t;
  return nullptr;
}

// Level chances belong to the table and not to its tiers, so each tier of a type gets the same
// list.
const std::vector<LevelChance>* ItemSettings::GetUpgradeableItemLevelChances(ItemDroptableType type, int) {
  UpgradeableItemDropTableSettings* t = GetUpgradeableItemDropTable(type);
  return t ? &t->itemLevelChances : nullptr;
}

// A tier outside the range gets the nearest tier's chances through Tier; null means there is no
// table or it has no tiers.
const std::vector<RarityChance>* ItemSettings::GetUpgradeableItemRarityChances(ItemDroptableType type,
                                                                                int tier) {
  UpgradeableItemDropTableSettings* t = GetUpgradeableItemDropTable(type);
  const ItemDropTableTier* row = t ? t->Tier(tier) : nullptr;
  return row ? &row->rarityChances : nullptr;
}

int ItemSettings::GetUpgradeableItemAmount(ItemDroptableType type, int tier) {
  UpgradeableItemDropTableSettings* t = GetUpgradeableItemDropTable(type);
  const ItemDropTableTier* row = t ? t->Tier(tier) : nullptr;
  return row ? row->itemAmount : 0;
}

int ItemSettings::GetUpgradeableItemTierCount(ItemDroptableType type) {
  UpgradeableItemDropTableSettings* t = GetUpgradeableItemDropTable(type);
  return t ? static_cast<int>(t->tiers.size()) : 0;
}

// Ignores the stat type: if a category has two rows, the first in the list is returned.
// GetStatSetting matches both parts.
StatTypeSetting* ItemSettings::GetStatCategorySetting(ItemStatCatagory category) {
  for (auto& row : statSettings)
    if (row.statCatagory == category) return &row;
  return nullptr;
}

const StatTypeSetting* ItemSettings::GetStatSetting(ItemStatCatagory category, ItemStatType type) const {
  for (const auto& row : statSettings)
    if (row.statCatagory == category && row.statType == type) return &row;
  return nullptr;
}

// Each call draws again, so a caller that needs the same count twice must keep it.
int ItemSettings::GetItemStatCount(ItemRarity rarity) const {
  for (const auto& row : statsPerRarity)
    if (row.rarity == rarity) return row.statsPerItem.GetRandomInclusive();
  return 1;
}

// The score is deviation * multiplier * (perLevelItemScore * level + baseItemScore). With 10 per
// level, base 100, level 5, multiplier 2 and deviation 1.5 that is 1.5 * 2 * 150 = 450. Fractions
// are cut off, and a rarity without a row counts as multiplier 1.
int ItemSettings::GetItemScore(int level, ItemRarity rarity, bool disableDeviate) {
  float m = 1;
  for (const auto& row : rarityMultiItemScore)
    if (row.rarity == rarity) {
      m = row.multiplier;
      break;
    }
  const float d = disableDeviate ? 1.0f : deviateItemScore.GetRandom();
  const float base = perLevelItemScore * static_cast<float>(level) + static_cast<float>(baseItemScore);
  const float score = d * (m * base);
  if (!std::isfinite(score)) return 0;
  // Converting a float outside the int range is undefined, so it is clamped first. The upper bound
  // is the largest float below 2147483648, as 2147483647 itself would round up out of range.
  return static_cast<int>(std::clamp(score, -2147483648.0f, 2147483520.0f));
}

// The midpoint of the lowest and highest deviated score, with no random draw. If the undeviated
// score is 300 and the deviation runs from 1 to 2, the result is (300 + 600) * 0.5 = 450.
int ItemSettings::GetItemScoreAverage(int level, ItemRarity rarity) {
  float m = 1;
  for (const auto& row : rarityMultiItemScore)
    if (row.rarity == rarity) {
      m = row.multiplier;
      break;
    }
  const float x = m * (perLevelItemScore * static_cast<float>(level) + static_cast<float>(baseItemScore));
  const float average = (x * deviateItemScore.min + x * deviateItemScore.max) * 0.5f;
  if (!std::isfinite(average)) return 0;
  return static_cast<int>(std::clamp(average, -2147483648.0f, 2147483520.0f));
}

// A flat stat gives its whole modifier per rank, so 5 at rank 3 is 15. Other types store a factor
// around 1 and only the part above 1 counts: 1.25 at rank 4 gives 0.25 * 4 = 1. An unknown stat is
// worth 0.
float ItemSettings::GetStatValue(const EquipableItemData::ItemStat& stat) const {
  const StatTypeSetting* row = GetStatSetting(stat.statCatagory, stat.statType);
  if (!row) return 0;
  if (stat.statType == ItemStatType::Flat) return row->statModifier * static_cast<float>(stat.rank);
  return (row->statModifier - 1) * static_cast<float>(stat.rank);
}

std::string ItemSettings::GetStatIcon(const EquipableItemData::ItemStat& stat) const {
  const StatTypeSetting* row = GetStatSetting(stat.statCatagory, stat.statType);
  return row ? row->icon : std::string();
}

// The first call builds the lookup. It keeps pointers into itemRarity, so that vector must not be
// resized or replaced directly after that.
ItemRaritySetting* ItemSettings::GetRarityData(ItemRarity rarity) {
  if (!rarityBuilt_) {
    rarityBuilt_ = true;
    for (auto& row : itemRarity) {
      // The first row of a rarity stays in use; later ones are logged and skipped.
      if (rarityLookup_.contains(row.rarity)) {
        DevLog::LogError(nullptr, "DUPLICATE VISUAL RARITY FOUND!");
        continue;
      }
      rarityLookup_.emplace(row.rarity, &row);
    }
  }
  const auto it = rarityLookup_.find(rarity);
  if (it == rarityLookup_.end()) {
    DevLog::LogError(nullptr, "Visual rarity not found: " + Name(rarity));
    return nullptr;
  }
  return it->second;
}

// Fills both look-up maps in one pass, the first time a look is asked for. Changes made to
// worldItemVisuals after that are not picked up, and ones that move its rows leave the pointers
// dangling.
void ItemSettings::BuildVisuals() {
  if (visualsBuilt_) return;
  visualsBuilt_ = true;
  visualLookup_.clear();
  searchable_.clear();
  for (auto& world : worldItemVisuals) {
    for (auto& set : world.rarityItemVisuals) {
      for (auto& visual : set.itemVisuals) {
        // A repeated ID is left out of both maps, so it can be neither found by ID nor drawn.
        if (visualLookup_.contains(visual.uniqueID)) {
          DevLog::LogError(nullptr, "Duplicate item ID! : " + std::to_string(visual.uniqueID));
          continue;
        }
        visualLookup_.emplace(visual.uniqueID, &visual);
        // Starter looks stay reachable by ID but are kept out of the random draws.
        if (set.setType == ItemSetType::Starter) continue;
        // The key uses the world index: unlockWorld 1 is stored under 0, and unlockWorld 0 under
        // -1, the key that both random queries add for looks found in every world.
        searchable_[ItemDictKey(world.unlockWorld - 1, set.rarity, visual.slotType)].push_back(&visual);
      }
    }
  }
}

ItemVisuals* ItemSettings::GetItemVisuals(int uniqueID) {
  BuildVisuals();
  const auto it = visualLookup_.find(uniqueID);
  return it == visualLookup_.end() ? nullptr : it->second;
}

int ItemSettings::GetRandomVisualIDForSpecificWorld(int world, ItemRarity rarity, ItemSlotType slot) {
  return GetRandomVisualIDFromItemDictKeys({ItemDictKey(-1, rarity, slot), ItemDictKey(world, rarity, slot)});
}

// Takes a world index, and includes it: 2 searches the keys -1, 0, 1 and 2.
int ItemSettings::GetRandomVisualIDForUnlockedWorlds(int maxUnlockedWorld, ItemRarity rarity,
                                                     ItemSlotType slot) {
  std::vector<ItemDictKey> keys;
  for (int w = -1; w <= maxUnlockedWorld; ++w) keys.emplace_back(w, rarity, slot);
  return GetRandomVisualIDFromItemDictKeys(keys);
}

// The lists are joined before the draw, so a world with more looks has more entries in it, and a
// key passed twice counts twice. Returns -1 if no key has a look.
int ItemSettings::GetRandomVisualIDFromItemDictKeys(const std::vector<ItemDictKey>& keys) {
  BuildVisuals();
  std::vector<ItemVisuals*> joined;
  for (const ItemDictKey& key : keys) {
    const auto it = searchable_.find(key);
    if (it != searchable_.end()) joined.insert(joined.end(), it->second.begin(), it->second.end());
  }
  if (joined.empty()) return -1;
  return joined[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(joined.size())))]->uniqueID;
}

// Scans the tables directly, so Starter sets are found here as well.
RarityItemVisuals* ItemSettings::GetRarityItemVisualsBySet(ItemSetType set) {
  for (auto& world : worldItemVisuals)
    for (auto& r : world.rarityItemVisuals)
      if (r.setType == set) return &r;
  return nullptr;
}

// Overwrites the numbers that remote tuning may change and leaves names, icons, colours and looks
// alone. As itemRarity and worldItemVisuals are not touched, lookups already built stay valid.
void ItemSettings::HandleItemRemoteSettings(ItemRemoteConfigSettings* config, IRemoteController* remote) {
  if (!config || config->IgnoreRemoteData()) return;
  if (!config->ReadRemoteSettings(remote)) {
    DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                             ItemsRemoteConfig::kFieldName + ".");
    return;
  }
  const ItemsRemoteConfig& data = config->data;
  // Only types that exist locally are updated: an extra remote table is dropped, and a local table
  // the payload does not name keeps its values.
  for (const auto& table : data.itemDropSettings) {
    if (BasicItemDropTableSettings* local = GetItemDroptable(table.droptableType)) {
      local->itemLevelChances = table.itemLevelChances;
      local->rarityChances = table.rarityChances;
    }
  }
  for (const auto& table : data.upgradeableItemDropSettings) {
    if (UpgradeableItemDropTableSettings* local = GetUpgradeableItemDropTable(table.droptableType)) {
      local->itemLevelChances = table.itemLevelChances;
      local->tiers = table.tiers;
    }
  }
  baseItemScore = data.baseItemScore;
  perLevelItemScore = data.perLevelItemScore;
  // Replaced as a whole, not merged, so a rarity missing from the payload falls back to multiplier
  // 1.
  rarityMultiItemScore = data.rarityMultiItemScore;
  deviateItemScore = data.deviateItemScore;
  // Stored tuning relies on this: a row lands on the first local row of its
  // category, whatever that row's type.
  for (const auto& row : data.statSettings) {
    // Type and icon stay local, and of two remote rows for one category the later one wins.
    if (StatTypeSetting* local = GetStatCategorySetting(row.statCatagory)) {
      local->statModifier = row.statModifier;
      local->cost = row.cost;
    }
  }
  if (data.recycleSettings) recycleSettings = *data.recycleSettings;
}

}  // namespace qv
