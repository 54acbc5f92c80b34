#include "items/Registration.h"

#include "items/DropController.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSocketController.h"
#include "items/LootboxController.h"
#include "items/PendingLoot.h"
#include "items/RecycleController.h"
#include "items/pickups/DropPauseMenu.h"
#include "items/pickups/DroppedCurrency.h"
#include "items/pickups/DroppedHealthPack.h"
#include "items/pickups/DroppedItem.h"
#include "items/screens/ChestBase.h"
#include "items/screens/EquipmentUIController.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/InventoryModules.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "items/screens/LootContentUI.h"
#include "items/screens/LootboxOfferUI.h"
#include "items/screens/LootboxOpeningUI.h"
#include "items/screens/RecycleShopUI.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterItemsComponents(platform::ComponentRegistry& registry) {
  registry.Add<CurrencyChest>("CurrencyChest");
  registry.Add<DropController>("DropController");
  registry.Add<DropPauseMenu>("DropPauseMenu");
  registry.Add<DroppedCurrency>("DroppedCurrency");
  registry.Add<DroppedHardCurrency>("DroppedHardCurrency");
  registry.Add<DroppedHealthPack>("DroppedHealthPack");
  registry.Add<DroppedItem>("DroppedItem");
  registry.Add<DroppedItemChecker>("DroppedItemChecker");
  registry.Add<DynamicButtonsModuleUIController>("DynamicButtonsModuleUIController");
  registry.Add<EquipmentUIController>("EquipmentUIController");
  registry.Add<EquipmentController>("EquipmentController");
  registry.Add<InventoryController>("InventoryController");
  registry.Add<InventoryModuleUIController>("InventoryModuleUIController");
  registry.Add<InventoryTabUI>("InventoryTabUI");
  registry.Add<InventoryUIController>("InventoryUIController");
  registry.Add<ItemInfoModuleUIController>("ItemInfoModuleUIController");
  registry.Add<ItemSkillUI>("ItemSkillUI");
  registry.Add<ItemSocket>("ItemSocket");
  registry.Add<ItemSocketController>("ItemSocketController");
  registry.Add<ItemSlotPool>("ItemSlotPool");
  registry.Add<ItemSlotUI>("ItemSlotUI");
  registry.Add<ItemStatUI>("ItemStatUI");
  registry.Add<ItemController>("ItemController");
  registry.Add<LootboxCardUI>("LootboxCardUI");
  registry.Add<LootboxController>("LootboxController");
  registry.Add<LootboxItemUI>("LootboxItemUI");
  registry.Add<LootboxOfferUI>("LootboxOfferUI");
  registry.Add<LootboxOpeningUI>("LootboxOpeningUI");
  registry.Add<LootContentUI>("LootContentUI");
  registry.Add<LootItem>("LootItem");
  registry.Add<LootNotificationStack>("LootNotificationStack");
  registry.Add<LootNotificationUI>("LootNotificationUI");
  registry.Add<PendingLoot>("PendingLoot");
  registry.Add<RecycleController>("RecycleController");
  registry.Add<RecycleItemPool>("RecycleItemPool");
  registry.Add<RecycleItemSlotUI>("RecycleItemSlotUI");
  registry.Add<RecycleShopUI>("RecycleShopUI");
  registry.Add<StatTotalsModuleUIController>("StatTotalsModuleUIController");
}

}  // namespace qv
