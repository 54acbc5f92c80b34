/*
 * Fills a card or a pause-menu icon from an upgrade definition, writing to each picture, text and
 * frame only where its reference is set. A card begins with Setup, at scale zero with a fresh tap
 * handler, and ends with Hide, which removes the handler and plays one of two tweens. The
 * pause-menu icon takes no taps and counts a level instead.
 */
#include "screens/UpgradeSelection.h"

#include "core/ScreenTweens.h"
#include "platform/scene/Transform.h"
#include "platform/serial/Fields.h"

namespace qv {

void ShowUpgradeIcon(platform::Image* image, const std::vector<UpgradeIconSprite>& sprites,
                     const UpgradeIcon& icon) {
  if (!image) return;
  image->color = icon.color;
  for (const UpgradeIconSprite& s : sprites)
    if (s.shape == icon.shape) {
      image->sprite = s.sprite;
      return;
    }
  // With no sprites at all the image keeps its old picture, in the new colour.
  if (!sprites.empty()) image->sprite = sprites.front().sprite;
}

void ShowOnlyRarity(const std::vector<platform::Ref<platform::GameObject>>& objects, UpgradeRarity rarity) {
  // The rarity's number is the index, so the list must follow the enum's order. A rarity past the
  // end switches everything off.
  const size_t shown = static_cast<size_t>(rarity);
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]) objects[i]->SetActive(i == shown);
}

void UpgradeSelection::Setup(UpgradePtr upgrade, std::function<void()> onPressed) {
  // Cards are reused between offers; a handler left from the last one would fire along with the
  // new one.
  if (UpgradeButton) UpgradeButton->onClick.RemoveAllListeners();
  settings = std::move(upgrade);
  // The reveal tween grows the card.
  if (transform()) transform()->SetLocalScale({0, 0, 0});
  if (UpgradeButton && onPressed) UpgradeButton->onClick.AddListener(std::move(onPressed));
  if (!settings) return;
  if (titleText) titleText->text = settings->title;
  if (descriptionText) descriptionText->text = settings->description;
  ShowUpgradeIcon(icon.get(), iconSprites, settings->upgradeIcon);
  if (rarityText) rarityText->text = std::string(platform::serial::EnumToName(settings->upgradeRarity));
  ShowOnlyRarity(rarities, settings->upgradeRarity);
  // The burst that Hide switched on for an earlier choice would otherwise still be on.
  for (const auto& p : raritiesParticles)
    if (p) p->SetActive(false);
}

void UpgradeSelection::Hide(bool isSelected) {
  if (UpgradeButton) UpgradeButton->onClick.RemoveAllListeners();
  if (isSelected) {
    const size_t r = settings ? static_cast<size_t>(settings->upgradeRarity) : 0;
    if (r < raritiesParticles.size() && raritiesParticles[r]) raritiesParticles[r]->SetActive(true);
    RestartTweens(gameObject(), kChosenTween);
  } else {
    RestartTweens(gameObject(), kNotChosenTween);
  }
}

void UpgradePauseMenu::Setup(UpgradePtr upgrade) {
  settings = std::move(upgrade);
  if (!settings) return;
  ShowUpgradeIcon(icon.get(), iconSprites, settings->upgradeIcon);
  ShowOnlyRarity(rarities, settings->upgradeRarity);
}

void UpgradePauseMenu::LevelUp() {
  if (levelText) {
    if (platform::Transform* parent = levelText->transform()->parent())
      parent->gameObject()->SetActive(true);
    // The text is written before the count goes up: at level 1 it shows 2, then level becomes 2.
    // The count rises even without a text.
    levelText->text = std::to_string(level + 1);
  }
  level += 1;
}

}  // namespace qv
