#pragma once
// One upgrade card of the choice screen, and the pause menu's icon of an
// owned upgrade. Both show a definition in the frame of its rarity; the card
// answers a tap once, the icon counts how often the upgrade was taken.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "player/UpgradeController.h"

namespace qv {

// The picture of an icon shape ("circle", "star", ...), drawn in the
// definition's colour.
struct UpgradeIconSprite {
  std::string shape;
  std::shared_ptr<platform::Sprite> sprite;
  template <class V>
  void Fields(V& v) {
    v("shape", shape);
    v("sprite", sprite);
  }
};

// Shows the definition's icon: the sprite of its shape (the first entry
// when the shape has none) tinted with its colour.
void ShowUpgradeIcon(platform::Image* image, const std::vector<UpgradeIconSprite>& sprites,
                     const UpgradeIcon& icon);
// Activates the object at the rarity's index and switches the others off.
void ShowOnlyRarity(const std::vector<platform::Ref<platform::GameObject>>& objects, UpgradeRarity rarity);

class UpgradeSelection : public platform::Component {
  PLATFORM_COMPONENT(UpgradeSelection)

 public:
  static constexpr const char* kChosenTween = "Upgrade_Chosen";
  static constexpr const char* kNotChosenTween = "Upgrade_NotChosen";

  platform::Ref<platform::Button> UpgradeButton;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> rarityText;
  std::vector<platform::Ref<platform::GameObject>> rarities;
  std::vector<platform::Ref<platform::GameObject>> raritiesParticles;
  std::vector<UpgradeIconSprite> iconSprites;
  UpgradePtr settings;

  template <class V>
  void Fields(V& v) {
    v("UpgradeButton", UpgradeButton);
    v("titleText", titleText);
    v("descriptionText", descriptionText);
    v("icon", icon);
    v("rarityText", rarityText);
    v("rarities", rarities);
    v("raritiesParticles", raritiesParticles);
    v("iconSprites", iconSprites);
  }

  void Setup(UpgradePtr upgrade, std::function<void()> onPressed);
  // Takes the card out of play: no tap counts after this.
  void Hide(bool isSelected);
  const UpgradePtr& GetSettings() const { return settings; }
};

class UpgradePauseMenu : public platform::Component {
  PLATFORM_COMPONENT(UpgradePauseMenu)

 public:
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> levelText;
  std::vector<platform::Ref<platform::GameObject>> rarities;
  std::vector<UpgradeIconSprite> iconSprites;
  UpgradePtr settings;
  int level = 1;

  template <class V>
  void Fields(V& v) {
    v("icon", icon);
    v("levelText", levelText);
    v("rarities", rarities);
    v("iconSprites", iconSprites);
  }

  void Setup(UpgradePtr upgrade);
  // The same upgrade taken again: the number shows from the first repeat on.
  void LevelUp();
  const UpgradePtr& GetSettings() const { return settings; }
};

}  // namespace qv
