#pragma once
// The item grid: one slot widget per item from the grid's pool, padded with
// empty cells to at least 12 and then to whole rows of 4, the equipped item
// above the grid with its rarity banner, the selection, the new-item marks of
// the slot that opened it, loot rows in front of the items and slot-type tabs.
// The inventory popup hosts it; the results and recycle screens use it alone.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/UIElement.h"
#include "items/screens/InventoryModuleBase.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/math/Color.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace qv {

class InventoryModuleUIController;
class LootItem;

class InventoryTabUI : public UIElement {
  PLATFORM_COMPONENT(InventoryTabUI)

 public:
  platform::Ref<platform::Image> tabImage;
  ItemSlotType tabSlotType = ItemSlotType::Head;
  platform::Ref<platform::Button> tabButton;
  platform::Color activeColor{1, 1, 1, 1};
  platform::Color inactiveColor{0.5f, 0.5f, 0.5f, 1};
  platform::Ref<InventoryModuleUIController> myInventory;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("tabImage", tabImage);
    v("tabSlotType", tabSlotType);
    v("tabButton", tabButton);
    v("activeColor", activeColor);
    v("inactiveColor", inactiveColor);
  }

  void SetRecycleUI(InventoryModuleUIController* grid);
  void OnClickTab();
  void HighlightTab();
  void UnhighlightTab();

 private:
  platform::Fresh<int> clickToken_;
};

class InventoryModuleUIController : public InventoryModuleBase {
  PLATFORM_COMPONENT(InventoryModuleUIController)

 public:
  using ClickAction = std::function<void(ItemSlotUI*)>;

  platform::Ref<ItemSlotUI> equippedItemSlot;
  // Banner 0: no item; banner r + 1: rarity r.
  std::vector<platform::Ref<platform::GameObject>> rarityBanners;
  platform::Ref<ItemSlotPool> itemSlotPool;
  platform::Ref<ItemSlotUI> itemSlotPrefab;
  platform::Ref<platform::ScrollRect> itemGridScrollRect;
  bool showSelectedRing = true;
  bool showNotifications = true;
  bool allowMultiSelect = false;
  bool allowEmptySlots = true;
  std::vector<platform::Ref<InventoryTabUI>> inventoryTabs;
  std::function<void(ItemSlotType)> onSwitchTab;
  platform::Ref<ItemSlotUI> firstItem;
  ClickAction clickAction;
  platform::Ref<ItemSlotUI> currentlySelected;
  // The slot outside the grid whose new-item marks the grid keeps current.
  platform::Ref<ItemSlotUI> itemSlot;
  std::vector<ItemPtr> items;

  template <class V>
  void Fields(V& v) {
    v("equippedItemSlot", equippedItemSlot);
    v("rarityBanners", rarityBanners);
    v("itemSlotPool", itemSlotPool);
    v("itemSlotPrefab", itemSlotPrefab);
    v("itemGridScrollRect", itemGridScrollRect);
    v("showSelectedRing", showSelectedRing);
    v("showNotifications", showNotifications);
    v("allowMultiSelect", allowMultiSelect);
    v("allowEmptySlots", allowEmptySlots);
    v("inventoryTabs", inventoryTabs);
  }

  // Empty cells after n items: at least 12 cells, beyond that whole rows of 4.
  static int EmptyCellsFor(int itemCount);

  void Setup(InventoryUIController* host) override;
  void OnEquip(const ItemPtr& item) override;
  void OnUnEquip(const ItemPtr& item) override;

  void SetupGrid(const std::vector<ItemPtr>& newItems, ClickAction action);
  void SetupGrid(const std::vector<ItemPtr>& newItems, ClickAction action, ItemSlotUI* notificationSlot);
  ItemSlotUI* AddItem(const ItemPtr& item);
  void ClearGrid(bool useDestroy = false);
  void ResetGrid();
  void ResetRect();
  void ClearBanner();
  void SetRarityBanner(ItemRarity rarity);
  void ItemTapped(ItemSlotUI* slot);
  void SelectItemSlot(ItemSlotUI* slot);
  void SelectFirst();
  LootItem* AddLootItem(const LootItem& rowTemplate, const std::string& value,
                        std::shared_ptr<platform::Sprite> sprite = nullptr,
                        std::optional<platform::Color> frameColour = std::nullopt);
  void SwitchTab(ItemSlotType type, bool force);
  void RefreshTabs();
  ItemSlotType CurrentTab() const { return curTab_; }
  void FocusViewOn(ItemSlotUI* slot);
  platform::RectTransform* contentRect();

  // The cells of the last fill, items first, then the empty ones.
  const std::vector<platform::Ref<ItemSlotUI>>& Cells() const;

 protected:
  void OnInitialize() override;

 private:
  platform::Ref<platform::RectTransform> contentRect_;
  ItemSlotType curTab_ = ItemSlotType::Head;
};

}  // namespace qv
