#pragma once
// What the shop sells: the coin packs, the lootboxes, the lootbox tutorial's
// box, and the text shown when the gems do not cover a price.
#include <string>
#include <vector>

#include "items/screens/LootboxOfferUI.h"
#include "progression/CoinOfferUI.h"

namespace qv {

struct IAPSettings {
  std::vector<CoinItem> coinItemList;
  std::vector<LootboxItem> lootboxItemList;
  LootboxItem tutorialBox;
  std::string notEnoughGem = "Not Enough Gem";
  template <class V>
  void Fields(V& v) {
    v("coinItemList", coinItemList);
    v("lootboxItemList", lootboxItemList);
    v("tutorialBox", tutorialBox);
    v("notEnoughGem", notEnoughGem);
  }
};

}  // namespace qv
