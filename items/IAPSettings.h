#pragma once
// What the shop sells: the coin packs, the lootboxes, the lootbox tutorial's
// box, and the text shown when the gems do not cover a price.
#include <string>
#include <vector>

#include "core/BigValue.h"

namespace qv {

// One coin pack of the shop.
struct CoinItem {
  bool enabled = true;
  int cost = 0;
  BigValue reward;
  std::string sprite;
  std::string title;
  std::string description;
  bool specialOffer = false;
  std::string coinPrefab;  // the tile's template
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("cost", cost);
    v("reward", reward);
    v("sprite", sprite);
    v("title", title);
    v("description", description);
    v("specialOffer", specialOffer);
    v("coinPrefab", coinPrefab);
  }
};

// One lootbox card of the shop.
struct LootboxItem {
  bool enabled = true;
  std::string sprite;
  int cost = 0;
  std::string lootboxID;
  std::string lootboxPrefab;  // the card's template
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("sprite", sprite);
    v("cost", cost);
    v("lootboxID", lootboxID);
    v("lootboxPrefab", lootboxPrefab);
  }
};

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
