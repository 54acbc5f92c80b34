#pragma once
// The inventory popup over the main menu: stat totals, item detail, item
// grid and equip buttons for the items a provider returns, opened for one
// slot widget. It keeps no game state: it forwards every selection to its
// modules and follows the equipment's equip and unequip events while open.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/UIBehaviour.h"
#include "items/EquipableItemData.h"
#include "items/screens/InventoryModuleBase.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/InventoryModules.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace qv {

class EquipmentUIController;

class InventoryUIController : public UIBehaviour {
  PLATFORM_COMPONENT(InventoryUIController)

 public:
  using Provider = std::function<std::vector<ItemPtr>()>;

  platform::Ref<StatTotalsModuleUIController> statTotalsModule;
  platform::Ref<ItemInfoModuleUIController> itemInfoModule;
  platform::Ref<InventoryModuleUIController> inventoryModule;
  platform::Ref<DynamicButtonsModuleUIController> dynamicButtonsModule;
  std::string showAnimationID = "Inventory_Show";
  std::string hideAnimationID = "Inventory_Hide";
  platform::Ref<platform::Image> inputBlocker;
  std::vector<platform::Ref<InventoryModuleBase>> modules;
  // What the popup believes each slot holds, between Show and Hide.
  std::map<ItemSlotType, ItemPtr> equippedItems{{ItemSlotType::Head, nullptr},
                                                {ItemSlotType::Body, nullptr},
                                                {ItemSlotType::Gun, nullptr},
                                                {ItemSlotType::Feet, nullptr}};
  platform::Ref<ItemSlotUI> currentSlot;
  Provider fetchInventoryItems;
  // The equipment panel whose new-item marks a closing popup recomputes.
  platform::Ref<EquipmentUIController> equipmentPanel;
  // Whether the unfinished equip tutorial holds the popup open; unset until
  // the tutorials exist.
  std::function<bool()> holdOpen;

  template <class V>
  void Fields(V& v) {
    v("statTotalsModule", statTotalsModule);
    v("itemInfoModule", itemInfoModule);
    v("inventoryModule", inventoryModule);
    v("dynamicButtonsModule", dynamicButtonsModule);
    v("showAnimationID", showAnimationID);
    v("hideAnimationID", hideAnimationID);
    v("inputBlocker", inputBlocker);
  }

  void SelfAssign(UIController*) override {}
  ItemPtr EquippedItem() const;
  void BlockInput(bool block);

  void Show(ItemSlotUI* slot, const ItemPtr& selectedItem, Provider provider, bool showStats, bool showInfo,
            bool showInventory, bool showButtons);
  void ShowAll(ItemSlotUI* slot, const ItemPtr& selectedItem, Provider provider);
  void InitializeItems(const std::vector<ItemPtr>& items);
  void Hide();
  void OnEquip(const ItemPtr& item);
  void OnUnEquip(const ItemPtr& item);
  void InventoryItemClicked(ItemSlotUI* slot);

  // The provider every opener passes: the inventory's items of one slot type,
  // best rarity first and then highest level requirement, at most 1000.
  static Provider InventoryProvider(GameController* hub, ItemSlotType slot);

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "Hide"; }

 protected:
  void OnInitialize() override;

 private:
  void OnEquipEvent(ItemPtr item);
  void OnUnEquipEvent(ItemPtr item);
  void RefillGrid();
  bool bound_ = false;
};

}  // namespace qv
