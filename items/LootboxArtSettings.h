#pragma once
// The looks of the lootbox kinds: a kind's artPack indexes this list.
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace qv {

struct LootboxArtPack {
  std::string name;
  std::string chestIcon;  // sprite recipe
  platform::Color chestColor{1, 1, 1, 1};
  platform::Color lidColor{1, 1, 1, 1};
  template <class V>
  void Fields(V& v) {
    v("name", name);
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
