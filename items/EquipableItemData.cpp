/*
 * Formats an item as tab-separated text for diagnostics and orders items by rarity and then
 * required level, with a second ordering that puts the slot first.
 */
#include "items/EquipableItemData.h"

namespace qv {

namespace {
template <class E>
std::string Name(E value) {
  const std::string_view n = platform::serial::EnumToName(value);
  // A value without a name is written as its number, so an unknown value still shows in the text.
  return n.empty() ? std::to_string(static_cast<int>(value)) : std::string(n);
}
int Compare(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }
}  // namespace

std::string EquipableItemData::ToString() const {
  std::string text = "iScore\tLevelReq\tSlot\tRarity\tName\n";
  text += std::to_string(itemScore) + "\t" + std::to_string(levelReq) + "\t" + Name(slot) + "\t" +
          Name(rarity) + "\t" + name;
  text += "\n\tRank\tStat";
  for (const ItemStat& stat : stats)
    text += "\n\t" + std::to_string(stat.rank) + "\t" + Name(stat.statCatagory) + "_" + Name(stat.statType);
  return text;
}

int ItemSortRarityLevel::operator()(const EquipableItemData& a, const EquipableItemData& b) const {
  if (const int c = Compare(static_cast<int>(a.rarity), static_cast<int>(b.rarity))) return c;
  return Compare(a.levelReq, b.levelReq);
}

int ItemSortSlotRarityLevel::operator()(const EquipableItemData& a, const EquipableItemData& b) const {
  // Rarity and level count only between items of the same slot. INVALID is -1, so it sorts before
  // the real slots.
  if (const int c = Compare(static_cast<int>(a.slot), static_cast<int>(b.slot))) return c;
  return ItemSortRarityLevel{}(a, b);
}

}  // namespace qv
