#pragma once
// Content guarantees items rely on: every look has a unique id and a model
// template, every table can draw, every stat row costs something, every
// world offers a look of each rarity for each slot, the starting items and
// the lootbox kinds name what exists. Used by content-check.
#include <functional>
#include <string>
#include <vector>

#include "items/EquipmentSettings.h"
#include "items/ItemSettings.h"
#include "items/LootboxSettings.h"

namespace qv {

struct ItemContentProblem {
  std::string key;
  std::string reason;
};

std::vector<ItemContentProblem> CheckItemContent(ItemSettings settings, const EquipmentSettings& equipment,
                                                 const LootboxSettings& lootboxes, int worldCount,
                                                 const std::function<bool(const std::string&)>& templateExists);

}  // namespace qv
