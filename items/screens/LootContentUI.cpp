#include "items/screens/LootContentUI.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/ItemSettings.h"
#include "platform/text/Format.h"

namespace qv {

void LootItem::SetLootText(const std::string& text) {
  if (lootAmount) lootAmount->text = text;
}
void LootItem::SetLootImage(std::shared_ptr<platform::Sprite> sprite) {
  if (lootImage) lootImage->sprite = std::move(sprite);
}
void LootItem::SetFrameColor(platform::Color colour) {
  if (frameImage) frameImage->color = colour;
}

LootContentUI::Percent LootContentUI::SplitShare(float share) {
  // Tenths as a whole number first, so 12.5 keeps its 5 and 12.96 becomes 13.0.
  const double tenths = std::nearbyint(static_cast<double>(share * 100.0f) * 10.0);
  if (!std::isfinite(tenths)) return {};
  const long long t = static_cast<long long>(tenths);
  return {static_cast<int>(t / 10), static_cast<int>(std::llabs(t % 10))};
}

std::string LootContentUI::FormatShare(float share, const std::string& format) {
  const Percent p = SplitShare(share);
  return platform::Format(format, p.whole, p.tenth);
}

void LootContentUI::SetUpLootContent(ItemRarity rarity, float share) {
  if (rarityImage) {
    switch (rarity) {
      case ItemRarity::Common: rarityImage->sprite = commonRaritySprite; break;
      case ItemRarity::Rare: rarityImage->sprite = rareRaritySprite; break;
      case ItemRarity::Epic: rarityImage->sprite = epicRaritySprite; break;
      case ItemRarity::Legendary: rarityImage->sprite = legendaryRaritySprite; break;
      default: break;
    }
  }
  if (outLineImage && gameController && gameController->gameSettings)
    if (const ItemRaritySetting* r = gameController->gameSettings->itemSettings->GetRarityData(rarity))
      outLineImage->color = r->color;
  if (percentageText) percentageText->text = FormatShare(share, stringFormat);
}

}  // namespace qv
