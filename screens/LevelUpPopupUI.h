#pragma once
// Announces a new player level: its number and what the level pays (energy,
// coins, gems, lootboxes, items, an unlocked feature). It only shows them;
// the level controller grants them. The experience counter opens it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/LootContentUI.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "progression/LevelingRewardSettings.h"

namespace qv {

class PlayerLevelController;

class LevelUpPopupUI : public GameBehaviour {
  PLATFORM_COMPONENT(LevelUpPopupUI)

 public:
  static constexpr const char* kInventoryShow = "LevelUp_Inventory_Show";
  static constexpr const char* kInventoryHide = "LevelUp_Inventory_Hide";

  std::string showAnimation = "LevelUp_Show";
  std::string hideAnimation = "LevelUp_Hide";
  platform::Ref<platform::Text> levelText;
  platform::Ref<platform::GameObject> unlockedFeatureContainer;
  platform::Ref<platform::Text> unlockedFeatureText;
  platform::Ref<platform::Image> unlockedFeatureImage;
  // The popup's own reward grid: an inventory view of which only the grid
  // module is used; rows go in newest first, items after them.
  platform::Ref<InventoryUIController> inventory;
  platform::Ref<LootItem> softLootItemPrefab;
  platform::Ref<LootItem> hardLootItemPrefab;
  platform::Ref<LootItem> energyLootItemPrefab;
  platform::Ref<LootItem> lootboxLootItemPrefab;
  platform::Ref<platform::Button> closeButton;
  // The reward grid grows with its rows up to this height, then scrolls; the
  // panel's layout stacks what is shown, so it holds no empty gap.
  float maxGridHeight = 500;
  std::vector<LevelingReward> currentRewards;
  platform::Ref<PlayerLevelController> levelController;

  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("levelText", levelText);
    v("unlockedFeatureContainer", unlockedFeatureContainer);
    v("unlockedFeatureText", unlockedFeatureText);
    v("unlockedFeatureImage", unlockedFeatureImage);
    v("inventory", inventory);
    v("softLootItemPrefab", softLootItemPrefab);
    v("hardLootItemPrefab", hardLootItemPrefab);
    v("energyLootItemPrefab", energyLootItemPrefab);
    v("lootboxLootItemPrefab", lootboxLootItemPrefab);
    v("closeButton", closeButton);
    v("maxGridHeight", maxGridHeight);
  }

  void Show(int level);
  void OnClick();
  void Hide();
  // A tapped item of the grid opens the shared inventory popup on it.
  void InventoryItemPressed(ItemSlotUI* itemSlot);
  bool IsShown() const;
  // The rows shown now, top first.
  std::vector<LootItem*> Rows() const;

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  InventoryModuleUIController* Grid() const;
  LootItem* AddRow(const platform::Ref<LootItem>& prefab, const std::string& amount,
                   std::shared_ptr<platform::Sprite> sprite = nullptr,
                   std::optional<platform::Color> frame = std::nullopt);
  void ShowLootbox(const LevelingReward& reward);
  void ShowFeature(const LevelingReward& reward);
  // Sizes the reward block to its rows and lays the panel out again at once,
  // so the first frame shown is already fitted.
  void FitToContent();
  bool bound_ = false;
};

}  // namespace qv
