#pragma once
// The items a fresh save starts with on.
#include <vector>

#include "items/EquipableItemData.h"

namespace qv {

struct EquipmentSettings {
  std::vector<EquipableItemData> startingEquipment;
  // Authoring: a new common level-1 item of score 1.
  void AddItem() {
    EquipableItemData item;
    item.itemScore = 1;
    item.rarity = ItemRarity::Common;
    item.levelReq = 1;
    startingEquipment.push_back(item);
  }
  template <class V>
  void Fields(V& v) {
    v("startingEquipment", startingEquipment);
  }
};

}  // namespace qv
