#include "items/pickups/DropPauseMenu.h"

#include <string>

#include "platform/scene/GameObject.h"

namespace qv {

platform::RectTransform* DropPauseMenu::myRect() {
  // A copy made from another row carries that row's cached rectangle.
  if (!_myRect || _myRect->gameObject() != gameObject())
    _myRect.Reset(gameObject()->GetComponent<platform::RectTransform>());
  return _myRect.get();
}

void DropPauseMenu::SetUpDrop(int count, ItemRarity rarity) {
  gameObject()->SetActive(true);
  if (dropImage) {
    switch (rarity) {
      case ItemRarity::Common: dropImage->sprite = commonSprite; break;
      case ItemRarity::Rare: dropImage->sprite = rareSprite; break;
      case ItemRarity::Epic: dropImage->sprite = epicSprite; break;
      case ItemRarity::Legendary: dropImage->sprite = legendarySprite; break;
      default: break;  // keeps the current picture
    }
  }
  if (countText) countText->text = std::to_string(count);
}

}  // namespace qv
