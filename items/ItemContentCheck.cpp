/*
 * Walks the authored item content and gathers every rule it breaks as a pair of key and reason,
 * instead of stopping at the first. It goes from the looks over the drop tables and stat rows to
 * the starting items and lootboxes, and uses the lookups of ItemSettings to test whether
 * references lead anywhere. An empty result means that none of these checks failed.
 */
#include "items/ItemContentCheck.h"

#include <set>

namespace qv {

namespace {
// Tells whether a weighted pick from these rows can work: no weight is negative and the total lies
// between 1 and the largest 32-bit int. The sum is kept in a long long so that it cannot wrap
// first. Weights 0 and 5 pass; 0 and 0 fail, as do 3 and -1, two of 2000000000, and an empty list.
template <class Row>
bool Drawable(const std::vector<Row>& rows) {
  long long total = 0;
  for (const Row& r : rows) {
    if (r.chanceWeight < 0) return false;
    total += r.chanceWeight;
  }
  return total > 0 && total <= 0x7fffffff;
}
std::string Name(ItemRarity r) { return std::string(platform::serial::EnumToName(r)); }
std::string Name(ItemSlotType s) { return std::string(platform::serial::EnumToName(s)); }
}  // namespace

std::vector<ItemContentProblem> CheckItemContent(ItemSettings settings, const EquipmentSettings& equipment,
                                                 const LootboxSettings& lootboxes, int worldCount,
                                                 const std::function<bool(const std::string&)>& templateExists) {
  std::vector<ItemContentProblem> problems;
  // One set serves all worlds and rarities, because GetItemVisuals finds a look by its id alone.
  // The first use of an id goes unreported; each further one is a problem.
  std::set<int> ids;
  for (size_t w = 0; w < settings.worldItemVisuals.size(); ++w)
    for (size_t s = 0; s < settings.worldItemVisuals[w].rarityItemVisuals.size(); ++s)
      for (size_t v = 0; v < settings.worldItemVisuals[w].rarityItemVisuals[s].itemVisuals.size(); ++v) {
        const ItemVisuals& look = settings.worldItemVisuals[w].rarityItemVisuals[s].itemVisuals[v];
        const std::string key = "itemSettings.worldItemVisuals[" + std::to_string(w) + "].rarityItemVisuals[" +
                                std::to_string(s) + "].itemVisuals[" + std::to_string(v) + "]";
        if (!ids.insert(look.uniqueID).second) problems.push_back({key, "the id " + std::to_string(look.uniqueID) + " is used twice"});
        // The empty name is tested first, so templateExists is not asked about it.
        if (look.model.empty() || !templateExists(look.model))
          problems.push_back({key + ".model", "no template \"" + look.model + "\""});
      }
  for (size_t i = 0; i < settings.itemDropSettings.size(); ++i) {
    const auto& t = settings.itemDropSettings[i];
    if (!Drawable(t.itemLevelChances) || !Drawable(t.rarityChances))
      problems.push_back({"itemSettings.itemDropSettings[" + std::to_string(i) + "]", "its weights draw nothing"});
  }
  for (size_t i = 0; i < settings.upgradeableItemDropSettings.size(); ++i) {
    const auto& t = settings.upgradeableItemDropSettings[i];
    // One bad tier fails the whole table, which is reported once however many tiers are wrong.
    bool ok = Drawable(t.itemLevelChances) && !t.tiers.empty();
    for (const auto& tier : t.tiers) ok = ok && Drawable(tier.rarityChances) && tier.itemAmount > 0;
    if (!ok)
      problems.push_back({"itemSettings.upgradeableItemDropSettings[" + std::to_string(i) + "]",
                          "needs tiers whose weights draw and whose amounts are above 0"});
  }
  // GenerateStats passes over rows that cost 0 or less, so such a stat could not turn up on an
  // item.
  for (size_t i = 0; i < settings.statSettings.size(); ++i)
    if (settings.statSettings[i].cost <= 0)
      problems.push_back({"itemSettings.statSettings[" + std::to_string(i) + "].cost", "must be above 0"});
  // Enemy drops take looks of the current world only.
  for (int w = 0; w < worldCount; ++w)
    for (ItemRarity r : kItemRarities)
      for (ItemSlotType s : kItemSlots)
        if (settings.GetRandomVisualIDForSpecificWorld(w, r, s) < 0)
          problems.push_back({"itemSettings.worldItemVisuals",
                              "world " + std::to_string(w) + " has no " + Name(r) + " " + Name(s) + " look"});
  for (size_t i = 0; i < equipment.startingEquipment.size(); ++i) {
    const EquipableItemData& item = equipment.startingEquipment[i];
    // A fresh save has no INVALID slot, so a starting item with that slot would not be put on.
    if (item.slot == ItemSlotType::INVALID || !settings.GetItemVisuals(item.itemVisualID))
      problems.push_back({"equipmentSetting.startingEquipment[" + std::to_string(i) + "]",
                          "needs a slot and a look that exists"});
  }
  for (size_t i = 0; i < lootboxes.lootBoxes.size(); ++i) {
    const LootboxConfig& box = lootboxes.lootBoxes[i];
    // Tiered and basic tables are looked up separately, so the type decides which lookup has to
    // succeed.
    const bool table = IsTiered(box.dropTableType) ? settings.GetUpgradeableItemDropTable(box.dropTableType) != nullptr
                                                   : settings.GetItemDroptable(box.dropTableType) != nullptr;
    if (!table || box.uniqueID.empty())
      problems.push_back({"lootboxSettings.lootBoxes[" + std::to_string(i) + "]", "needs an id and a table that exists"});
  }
  return problems;
}

}  // namespace qv
