#pragma once
// How rare an in-run upgrade card is, and a weight factor per rarity that
// live events and remote tuning apply to card rolls.
#include "platform/serial/Fields.h"

namespace qv {

enum class UpgradeType : int;
enum class UpgradeRarity : int { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

struct RarityWeightMultiplier {
  UpgradeRarity rarity = UpgradeRarity::Common;
  float multiplier = 1;

  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("multiplier", multiplier);
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::UpgradeRarity, {Common, "Common"}, {Rare, "Rare"}, {Epic, "Epic"},
                   {Legendary, "Legendary"});
