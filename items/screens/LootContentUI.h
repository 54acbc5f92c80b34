#pragma once
// Small loot widgets outside the item grid: a loot row (an amount with an
// optional picture and frame colour) and one rarity chance row of a
// lootbox's contents (the rarity's badge and its share in percent).
#include <memory>
#include <string>

#include "core/UIElement.h"
#include "items/EquipableItemData.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace qv {

class LootItem : public platform::Component {
  PLATFORM_COMPONENT(LootItem)

 public:
  platform::Ref<platform::Text> lootAmount;
  platform::Ref<platform::Image> lootImage;
  platform::Ref<platform::Image> frameImage;

  void SetLootText(const std::string& text);
  void SetLootImage(std::shared_ptr<platform::Sprite> sprite);
  void SetFrameColor(platform::Color colour);

  template <class V>
  void Fields(V& v) {
    v("lootAmount", lootAmount);
    v("lootImage", lootImage);
    v("frameImage", frameImage);
  }
};

class LootContentUI : public UIElement {
  PLATFORM_COMPONENT(LootContentUI)

 public:
  platform::Ref<platform::Image> rarityImage;
  platform::Ref<platform::Image> outLineImage;
  platform::Ref<platform::Text> percentageText;
  std::shared_ptr<platform::Sprite> commonRaritySprite;
  std::shared_ptr<platform::Sprite> rareRaritySprite;
  std::shared_ptr<platform::Sprite> epicRaritySprite;
  std::shared_ptr<platform::Sprite> legendaryRaritySprite;
  std::string stringFormat = "{0}<size=75%>{1}%</size>";  // {0} whole percent, {1} tenths

  // The share (0 to 1) in percent, rounded to a tenth with halves to even.
  struct Percent {
    int whole = 0;
    int tenth = 0;
  };
  static Percent SplitShare(float share);
  static std::string FormatShare(float share, const std::string& format);
  void SetUpLootContent(ItemRarity rarity, float share);

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("rarityImage", rarityImage);
    v("outLineImage", outLineImage);
    v("percentageText", percentageText);
    v("commonRaritySprite", commonRaritySprite);
    v("rareRaritySprite", rareRaritySprite);
    v("epicRaritySprite", epicRaritySprite);
    v("legendaryRaritySprite", legendaryRaritySprite);
    v("stringFormat", stringFormat);
  }
};

}  // namespace qv
