#pragma once
// The in-run pickup banner, in the art of the collected item's rarity, and
// the HUD's stack of five such banners: each pickup takes the next banner
// in turn and puts it on top, the older ones a gap lower.
#include <memory>
#include <string>
#include <vector>

#include "core/UIBehaviour.h"
#include "items/EquipableItemData.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

struct LootNotificationData {
  std::shared_ptr<platform::Sprite> gradientSprite;
  std::shared_ptr<platform::Sprite> chestSprite;
  std::string lootText;
  platform::Color lootShineColor{1, 1, 1, 1};
  template <class V>
  void Fields(V& v) {
    v("gradientSprite", gradientSprite);
    v("chestSprite", chestSprite);
    v("lootText", lootText);
    v("lootShineColor", lootShineColor);
  }
};

struct LootNotificationArtSettings {
  float gapInBetween = 90;
  float startAnchorPosition = 580;
  template <class V>
  void Fields(V& v) {
    v("gapInBetween", gapInBetween);
    v("startAnchorPosition", startAnchorPosition);
  }
};

class LootNotificationStack;

class LootNotificationUI : public UIBehaviour {
  PLATFORM_COMPONENT(LootNotificationUI)

 public:
  platform::Ref<platform::RectTransform> myRect;
  platform::Ref<platform::Image> lootPanelImage;
  platform::Ref<platform::Image> lootChestImage;
  platform::Ref<platform::Image> shineImage;
  platform::Ref<platform::Text> lootText;
  platform::Ref<platform::GameObject> notification;
  LootNotificationData commonLootData, rareLootData, epicLootData, legendaryLootData;
  std::string showTween = "LootPickupHUD_Show";
  std::string hideTween = "LootPickupHUD_Hide";

  void SelfAssign(UIController*) override {}
  bool IsActive() const;
  void SetUpLootNotifications(LootNotificationStack* hud, ItemRarity rarity, platform::Color colour, int count);
  void SetLootData(int count, const LootNotificationData& data);
  void Hide();

  template <class V>
  void Fields(V& v) {
    v("myRect", myRect);
    v("lootPanelImage", lootPanelImage);
    v("lootChestImage", lootChestImage);
    v("shineImage", shineImage);
    v("lootText", lootText);
    v("notification", notification);
    v("commonLootData", commonLootData);
    v("rareLootData", rareLootData);
    v("epicLootData", epicLootData);
    v("legendaryLootData", legendaryLootData);
    v("showTween", showTween);
    v("hideTween", hideTween);
  }

 protected:
  void OnInitialize() override;

 private:
  LootNotificationStack* myHud_ = nullptr;
};

// The HUD's banner pool (ShowLootPickUpNotification).
class LootNotificationStack : public GameBehaviour {
  PLATFORM_COMPONENT(LootNotificationStack)

 public:
  platform::Ref<platform::GameObject> bannerTemplate;
  platform::Ref<platform::Transform> bannerHolder;
  int poolSize = 5;
  LootNotificationArtSettings settings;

  std::vector<platform::Ref<LootNotificationUI>> banners;
  int lastIndex = 0;

  void ShowLootPickUpNotification(ItemRarity rarity, platform::Color colour, int count);

  template <class V>
  void Fields(V& v) {
    v("bannerTemplate", bannerTemplate);
    v("bannerHolder", bannerHolder);
    v("poolSize", poolSize);
    v("settings", settings);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
