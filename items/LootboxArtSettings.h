#pragma once
// The looks of the lootbox kinds: a kind's artPack indexes this list.
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "toolkit/AnimatorParameter.h"

namespace qv {

struct LootboxArtPack {
  std::string name = "New Artpack";
  // The opening screen's trigger that opens this chest, and its pictures
  // (sprite recipes); chestIcon is the small chest other screens show.
  AnimatorParameter openingAnimation{"OpenChest"};
  std::string chestTop;
  std::string chestBottom;
  std::string coin;
  std::string coinFront;
  std::string chestIcon;
  platform::Color chestColor{1, 1, 1, 1};
  platform::Color lidColor{1, 1, 1, 1};
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("openingAnimation", openingAnimation);
    v("chestTop", chestTop);
    v("chestBottom", chestBottom);
    v("coin", coin);
    v("coinFront", coinFront);
    v("chestIcon", chestIcon);
    v("chestColor", chestColor);
    v("lidColor", lidColor);
  }
};

struct LootboxArtSettings {
  std::vector<LootboxArtPack> artPacks;
  template <class V>
  void Fields(V& v) {
    v("artPacks", artPacks);
  }
};

}  // namespace qv
