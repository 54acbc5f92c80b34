#pragma once
// The shop's lootbox section: one card per lootbox sold for gems. A card
// shows the box's title, price, item count and tint, unfolds the chance of
// each rarity and buys the box; while the player owns a box of its kind it
// opens that one instead.
#include <functional>
#include <string>
#include <vector>

#include "core/UIElement.h"
#include "items/IAPSettings.h"
#include "items/screens/LootContentUI.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace qv {

class LootboxItemUI;

class LootboxItemUI : public UIElement {
  PLATFORM_COMPONENT(LootboxItemUI)

 public:
  using HideOtherButtons = std::function<void(LootboxItemUI*)>;
  platform::Ref<platform::Button> purchaseButton;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::Image> iapImage;
  platform::Ref<platform::GameObject> contentBox;
  platform::Ref<platform::GameObject> notificationBorder;
  platform::Ref<platform::Text> itemCountText;
  platform::Ref<LootContentUI> lootContentTemplate;
  std::vector<platform::Ref<platform::Button>> lootboxButtons;
  platform::Ref<platform::Image> rayImage;
  std::string showBoxContentTween = "ContentFoldout_Show";
  std::string hideBoxContentTween = "ContentFoldout_Hide";
  // What the shop screen hears of each purchase (succeeded or not).
  std::function<void(bool)> onPurchase;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("purchaseButton", purchaseButton);
    v("priceText", priceText);
    v("titleText", titleText);
    v("descriptionText", descriptionText);
    v("iapImage", iapImage);
    v("contentBox", contentBox);
    v("notificationBorder", notificationBorder);
    v("itemCountText", itemCountText);
    v("lootContentTemplate", lootContentTemplate);
    v("lootboxButtons", lootboxButtons);
    v("rayImage", rayImage);
    v("showBoxContentTween", showBoxContentTween);
    v("hideBoxContentTween", hideBoxContentTween);
  }

  int LootboxCost() const { return storedItem_.cost; }
  const LootboxItem& StoredItem() const { return storedItem_; }
  bool ShowingContent() const { return showingContent_; }
  bool Purchasing() const { return purchasing_; }
  // The rarity rows last set up, as (rarity, share).
  const std::vector<std::pair<ItemRarity, float>>& Shares() const { return shares_; }

  void InitItemUI(const LootboxItem& item, HideOtherButtons hideOthers);
  void RefreshBoxContent(const std::string& lootboxID);
  void OnClickBox();
  void Hide();
  bool CheckPendingLootbox();
  void OnClickPurchaseItem();

 private:
  void Bought(bool success);
  LootboxItem storedItem_;
  bool showingContent_ = false;
  bool purchasing_ = false;
  HideOtherButtons hideOtherAction_;
  std::vector<platform::Ref<LootContentUI>> rows_;
  std::vector<std::pair<ItemRarity, float>> shares_;
  bool bound_ = false;
};

class LootboxOfferUI : public UIElement {
  PLATFORM_COMPONENT(LootboxOfferUI)

 public:
  platform::Ref<platform::Transform> lootboxHolder;
  std::vector<platform::Ref<LootboxItemUI>> lootboxItemUIs;
  // Handed to every card: the shop's report of each purchase with gems.
  std::function<void(bool)> onPurchase;
  // The shop lays its list out again when the tutorial card comes or goes.
  std::function<void()> onLayoutChanged;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("lootboxHolder", lootboxHolder);
  }

  void HideOthers(LootboxItemUI* card);
  LootboxItemUI* GetTutorialLootBox() const { return tutorialBox_.get(); }
  void SpawnTutorialBox();
  void RemoveTutorialBox();

 protected:
  void OnInitialize() override;

 private:
  LootboxItemUI* MakeCard(const LootboxItem& entry);
  platform::Routine RelayoutNextFrame();
  platform::Ref<LootboxItemUI> tutorialBox_;
};

}  // namespace qv
