/*
 * Creates items and connects the stores that hold them. Start-up initializes the stores in a fixed
 * order and then routes rewards into them. An item is made in steps: CreateRandomItem draws rarity
 * and level from a drop table, CreateItem settles level, slot and look, and Finish derives
 * upgrade, score, stats and name. GiveItem and GiveItemSet make items from a named set instead and
 * hand them to the inventory. When a table or setting is missing, most steps fall back to a plain
 * value, so a random item is still made.
 */
#include "items/ItemController.h"

#include <algorithm>
#include <limits>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemSettings.h"
#include "items/LootboxController.h"
#include "items/PendingLoot.h"
#include "items/RecycleController.h"
#include "items/RewardItem.h"
#include "platform/random/Random.h"
#include "run/WorldController.h"
#include "toolkit/WeightedRandom.h"

namespace qv {

namespace {

// A weighted pick of a row on the item random; -1 when none can be drawn.
template <class Row>
int Draw(const std::vector<Row>& rows, const std::shared_ptr<platform::RandomGenerator>& random) {
  // One weight per row in the same order, so the drawn index is also the index of the row.
  std::vector<int> weights;
  weights.reserve(rows.size());
  for (const Row& row : rows) weights.push_back(row.chanceWeight);
  return WeightedRandom(std::move(weights), random).Next();
}

}  // namespace

void ItemController::OnInitialize() {
  settings = gameController && gameController->gameSettings ? gameController->gameSettings->itemSettings.get()
                                                            : nullptr;
  const int seed = static_cast<int>(platform::Random::NextUInt());
  itemRandom = std::make_shared<platform::RandomGenerator>(seed);
  // The pending loot comes first and is handed to the inventory before that one initializes,
  // because the repair of overlong loaded lists moves items into it.
  if (pendingLoot) pendingLoot->Initialize(this);
  if (inventory) {
    inventory->pendingLoot = pendingLoot;
    inventory->Initialize(this);
  }
  if (equipment) equipment->Initialize(this);
  if (recycle) recycle->Initialize(this);
  if (lootboxes) lootboxes->Initialize(this);
  // The link is looked up when a box is opened, not here, so it may be set or changed after this
  // call.
  EventExtensions::AddLazyListener(onClaimContents, this, "LootboxOpened", [this](const LootboxDefinition& box) {
    if (links.LootboxOpened) links.LootboxOpened(box);
  });
  // Items that waited for room since the last start come in when they fit.
  if (inventory) inventory->RetryPending();

  // Rewarded items and lootboxes go to the stores from now on; what was
  // rewarded before they existed is handed over.
  GameBehaviour* owner = gameController ? gameController->rewardController.Behaviour() : nullptr;
  // The cast also covers a missing reward controller: a null owner gives null and the hand-over is
  // skipped.
  if (RewardSinkOwner* rewards = dynamic_cast<RewardSinkOwner*>(owner)) {
    const platform::Ref<InventoryController> inv = inventory;
    const platform::Ref<LootboxController> boxes = lootboxes;
    // CopyItem makes a new object, so the inventory does not take a reward for an item it already
    // holds. False is returned when there is no inventory or the item was refused.
    rewards->Sink().addItem = [inv](const EquipableItemData& item) {
      return inv && inv->AddItemsOrKeepPending({CopyItem(item)});
    };
    rewards->Sink().addLootbox = [boxes](const std::string& id) {
      if (!boxes) return false;
      boxes->AddLootbox(id);
      return true;
    };
    // Comes last, because what has been waiting goes out through the two functions set above.
    rewards->Sink().Drain();
  }
}

// The cap is itself raised to at least 1, so the result is never below 1. With a cap of 50, level
// 70 becomes 50 and -3 becomes 1; with a cap of 0 the result is 1.
int ItemController::ClampLevel(int level) const {
  level = std::max(level, 1);
  if (links.HardLevelCap) level = std::min(level, std::max(1, links.HardLevelCap()));
  return level;
}

ItemPtr ItemController::CreateRandomItem(int playerLevel, ItemDroptableType droptableType,
                                         bool useCurrentWorldOnly, int upgradeTier,
                                         const std::vector<RarityChance>* overrideChances) {
  // Covers a call that comes before OnInitialize has set up the generator.
  if (!itemRandom) itemRandom = std::make_shared<platform::RandomGenerator>(
                       static_cast<int>(platform::Random::NextUInt()));
  const std::vector<LevelChance>* levels = nullptr;
  // Override chances replace only the rarity weights; the level weights still come from the table.
  const std::vector<RarityChance>* rarities = overrideChances;
  if (settings && IsTiered(droptableType)) {
    if (upgradeTier == -1) {
      DevLog::LogWarning(this, "Warning: Trying to generate an upgradeable droptable item without a tier "
                               "given, using tier 1 as default!");
      upgradeTier = 1;
    }
    levels = settings->GetUpgradeableItemLevelChances(droptableType, upgradeTier);
    if (!rarities) rarities = settings->GetUpgradeableItemRarityChances(droptableType, upgradeTier);
  } else if (settings) {
    if (BasicItemDropTableSettings* table = settings->GetItemDroptable(droptableType)) {
      levels = &table->itemLevelChances;
      if (!rarities) rarities = &table->rarityChances;
    }
  }
  const std::string tableName(platform::serial::EnumToName(droptableType));
  // Logged only when both lists are missing. With override chances and no table, the rarity is
  // still drawn and the level simply stays at the player's.
  if (!levels && !rarities)
    DevLog::LogError(this, "[Items] No drop table " + (tableName.empty() ? std::to_string(static_cast<int>(droptableType)) : tableName) +
                               "; a common item at the player's level is made instead.");

  ItemRarity rarity = ItemRarity::Common;
  if (rarities) {
    const int index = Draw(*rarities, itemRandom);
    if (index < 0)
      DevLog::LogError(this, "[Items] The rarity weights of table " + tableName +
                                 " draw nothing; the item is common.");
    else
      rarity = (*rarities)[static_cast<size_t>(index)].rarity;
  }
  int deviation = 0;
  if (levels) {
    const int index = Draw(*levels, itemRandom);
    if (index < 0)
      DevLog::LogError(this, "[Items] The level weights of table " + tableName +
                                 " draw nothing; the item has the player's level.");
    else
      deviation = (*levels)[static_cast<size_t>(index)].levelDeviate;
  }
  // Added as long long because a level near the int limits plus a deviation could overflow; the
  // sum is then clamped back to int, and CreateItem applies the level cap. Player level 10 with a
  // deviation of -2 asks for level 8.
  const long long level = static_cast<long long>(playerLevel) + deviation;
  return CreateItem(rarity,
                    static_cast<int>(std::clamp<long long>(level, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max())),
                    useCurrentWorldOnly);
}

// Fills in what follows from rarity and level, so both must be set beforehand, and itemRandom must
// exist for the upgrade. The order matters: the score is the budget for the stats, and the name
// needs the upgrade and the first stat.
void ItemController::Finish(EquipableItemData& item, const std::string& baseName) {
  item.upgrade = GetRandomUpgrade(item.rarity);
  item.itemScore = settings ? settings->GetItemScore(item.levelReq, item.rarity) : 0;
  int maxStats = settings ? settings->GetItemStatCount(item.rarity) : 1;
  if (maxStats < 1) {
    DevLog::LogWarning(this, "[Items] A stat count below 1 for " +
                                 std::string(platform::serial::EnumToName(item.rarity)) +
                                 " items; one stat is allowed.");
    maxStats = 1;
  }
  item.stats = GenerateStats(item.itemScore, maxStats);
  if (item.stats.empty())
    DevLog::LogWarning(this, "[Items] A score of " + std::to_string(item.itemScore) +
                                 " buys no stat; the item has none.");
  std::optional<ItemStatCatagory> category;
  std::optional<ItemStatType> type;
  // GenerateStats puts the highest rank first, so the front stat is the one that picks the name's
  // suffix. Without stats both values stay unset and the name gets no suffix.
  if (!item.stats.empty()) {
    category = item.stats.front().statCatagory;
    type = item.stats.front().statType;
  }
  item.name = CreateName(baseName, category, type, item.upgrade, item.rarity);
}

ItemPtr ItemController::CreateItem(ItemRarity rarity, int itemLevel, bool useCurrentWorldOnly) {
  if (!itemRandom) itemRandom = std::make_shared<platform::RandomGenerator>(
                       static_cast<int>(platform::Random::NextUInt()));
  auto item = std::make_shared<EquipableItemData>();
  item->rarity = rarity;
  item->levelReq = ClampLevel(itemLevel);
  // The drawn number is cast straight to the slot type, so renumbering that enum would change
  // which slots come up.
  item->slot = static_cast<ItemSlotType>(itemRandom->Next(0, 4));
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  if (settings) {
    // Looks come either from the current world alone or from the unlocked worlds; without a world
    // controller, world 0 is used in both cases.
    item->itemVisualID =
        useCurrentWorldOnly
            ? settings->GetRandomVisualIDForSpecificWorld(world ? world->CurrentWorld() : 0, rarity, item->slot)
            : settings->GetRandomVisualIDForUnlockedWorlds(world ? world->UnlockedWorld() : 0, rarity,
                                                           item->slot);
  }
  const ItemVisuals* visual = settings ? settings->GetItemVisuals(item->itemVisualID) : nullptr;
  // An item whose look is not found is still finished, with a placeholder as its base name.
  Finish(*item, visual ? visual->visualsName : "NO VISUAL");
  return item;
}

// Here the set decides the rarity and the look, and nothing about them is drawn. Returns null when
// the set is unknown or has no look for the slot; of several looks for the slot, the first is
// used.
ItemPtr ItemController::CreateItem(ItemSetType set, ItemSlotType slot, int itemLevel) {
  RarityItemVisuals* r = settings ? settings->GetRarityItemVisualsBySet(set) : nullptr;
  if (!r) return nullptr;
  const ItemVisuals* visual = nullptr;
  for (const ItemVisuals& v : r->itemVisuals)
    if (v.slotType == slot) {
      visual = &v;
      break;
    }
  if (!visual) return nullptr;
  if (!itemRandom) itemRandom = std::make_shared<platform::RandomGenerator>(
                       static_cast<int>(platform::Random::NextUInt()));
  auto item = std::make_shared<EquipableItemData>();
  item->rarity = r->rarity;
  item->levelReq = ClampLevel(itemLevel);
  item->slot = slot;
  item->itemVisualID = visual->uniqueID;
  Finish(*item, visual->visualsName);
  return item;
}

void ItemController::GiveItem(ItemSetType set, ItemSlotType slot, int itemLevel) {
  if (ItemPtr item = CreateItem(set, slot, itemLevel); item && inventory)
    inventory->AddItemsOrKeepPending({item});
}

void ItemController::GiveItemSet(ItemSetType set, int itemLevel) {
  // INVALID is tried like the other slots. A slot for which the set has no look yields null in
  // CreateItem, and GiveItem then adds nothing.
  for (ItemSlotType slot : {ItemSlotType::INVALID, ItemSlotType::Head, ItemSlotType::Feet, ItemSlotType::Gun,
                            ItemSlotType::Body})
    GiveItem(set, slot, itemLevel);
}

UpgradeType ItemController::GetRandomUpgrade(ItemRarity rarity) {
  if (!settings) return UpgradeType{0};
  const RarityUpgradeTypes* row = nullptr;
  for (const auto& r : settings->rarityUpgradeTypes)
    if (r.rarity == rarity) {
      row = &r;
      break;
    }
  if (!row || row->upgrades.empty()) return UpgradeType{0};
  // Without the link nothing counts as unlocked, so the item gets no upgrade.
  const std::vector<UpgradeType> unlocked = links.UnlockedUpgrades ? links.UnlockedUpgrades()
                                                                   : std::vector<UpgradeType>{};
  // Only upgrades that are both listed for the rarity and unlocked can be drawn: with A, B and C
  // listed and B and D unlocked, it is B. One that is listed twice is twice as likely.
  std::vector<UpgradeType> candidates;
  for (UpgradeType u : row->upgrades)
    if (std::find(unlocked.begin(), unlocked.end(), u) != unlocked.end()) candidates.push_back(u);
  if (candidates.empty()) return UpgradeType{0};
  return candidates[static_cast<size_t>(itemRandom->Next(0, static_cast<int>(candidates.size())))];
}

// Spends the score as a budget on randomly drawn stat rows, each purchase adding one rank. With a
// score of 10, two stats allowed and rows A at 3 and B at 4, drawing A, B, A leaves 7, 3 and 0: A
// has rank 2 and B rank 1. maxStats must be at least 1, which Finish sees to, since otherwise the
// draw would index the empty bought list.
std::vector<EquipableItemData::ItemStat> ItemController::GenerateStats(int itemScore, int maxStats) {
  std::vector<EquipableItemData::ItemStat> stats;
  if (!settings || settings->statSettings.empty()) return stats;
  const auto& rows = settings->statSettings;
  std::vector<size_t> bought;  // row indexes, in the order first bought
  std::vector<int> ranks;
  int remaining = itemScore;
  int failuresLeft = 100;
  while (remaining > 0) {
    size_t row;
    // Any row may come up until maxStats different ones are bought; from then on only those gain
    // ranks.
    if (static_cast<int>(bought.size()) < maxStats)
      row = static_cast<size_t>(platform::Random::Range(0, static_cast<int>(rows.size())));
    else
      row = bought[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(bought.size())))];
    // A row that costs nothing would never use up the budget: it is never bought.
    if (rows[row].cost > remaining || rows[row].cost <= 0) {
      // Ends the loop when the rest of the budget buys nothing. Failures add up over the whole run
      // and are not reset by a purchase; the 100th one stops it and the rest of the score is lost.
      if (failuresLeft < 2) break;
      --failuresLeft;
      continue;
    }
    auto at = std::find(bought.begin(), bought.end(), row);
    // Taken before the push_back, which may invalidate the iterator. For a new row it equals the
    // old size, which is just where the new entry lands in both lists.
    size_t index = static_cast<size_t>(at - bought.begin());
    if (at == bought.end()) {
      bought.push_back(row);
      ranks.push_back(0);
    }
    // The rank is stored in 16 bits, so it stops at 0xffff. The cost is still paid after that, so
    // the budget keeps shrinking and the loop ends.
    if (ranks[index] < 0xffff) ++ranks[index];
    remaining -= rows[row].cost;
  }
  // Sorts positions rather than the lists, because bought and ranks have to stay in step. Ties
  // keep the order of purchase: ranks 1, 3, 1 give the positions 1, 0, 2.
  std::vector<size_t> order(bought.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ranks[a] > ranks[b]; });
  for (size_t i : order) {
    EquipableItemData::ItemStat stat;
    stat.statCatagory = rows[bought[i]].statCatagory;
    stat.statType = rows[bought[i]].statType;
    stat.rank = static_cast<std::uint16_t>(ranks[i]);
    stats.push_back(stat);
  }
  return stats;
}

std::string ItemController::CreateName(const std::string& baseName, std::optional<ItemStatCatagory> statCatagory,
                                       std::optional<ItemStatType> statType, UpgradeType upgradeType,
                                       ItemRarity rarity) {
  std::string prefix, suffix;
  if (settings && upgradeType != UpgradeType{0}) {
    std::vector<const ItemNamePrefix*> rows;
    for (const auto& p : settings->itemNamePrefixes)
      if (p.upgradeType == upgradeType) rows.push_back(&p);
    // Several rows may serve the same upgrade, and one of them is drawn. The space belongs to the
    // prefix, so a name without one does not start with a blank.
    if (!rows.empty())
      prefix = rows[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(rows.size())))]->namePrefix + " ";
  }
  // Compares the enum numbers, so the rarities must be numbered from low to high for the minimum
  // to work.
  if (settings && statCatagory && statType &&
      static_cast<int>(rarity) >= static_cast<int>(settings->minRarityForSuffix)) {
    std::vector<const ItemNameSuffix*> rows;
    for (const auto& s : settings->itemNameSuffixes)
      if (s.statCatagory == *statCatagory && s.statType == *statType) rows.push_back(&s);
    if (!rows.empty())
      suffix = " " + rows[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(rows.size())))]->nameSuffix;
  }
  return prefix + baseName + suffix;
}

}  // namespace qv
