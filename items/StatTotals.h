#pragma once
// The player's total of one item stat (permanent upgrades, equipment and
// live events), as the inventory's totals show it; the permanent upgrades
// answer.
#include "items/EquipableItemData.h"

namespace qv {

class StatTotals {
 public:
  virtual ~StatTotals() = default;
  virtual int ProcessUpgrade(ItemStatCatagory category, bool processEquipment, bool processEvents,
                             const EquipableItemData* equipmentOverride = nullptr) = 0;
};

}  // namespace qv
