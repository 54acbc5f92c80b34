/*
 * Compiles the settings sections of the items layer and adds its component types to a registry
 * under the names templates use for them. The two halves share no state: the explicit
 * instantiations act only at compile and link time, while the registration runs when a caller
 * passes in its registry. Both need the full definition of each type they name, hence the long
 * include list.
 */
#include "items/Registration.h"

#include <vector>

#include "core/SettingsSectionImpl.h"
#include "core/SettingsSectionXmlImpl.h"
#include "items/DropController.h"
#include "items/DropSettings.h"
#include "items/DropTableSettings.h"
#include "items/EquipableItemData.h"
#include "items/EquipmentController.h"
#include "items/EquipmentSettings.h"
#include "items/IAPSettings.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "items/ItemSocketController.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/PendingLoot.h"
#include "items/RecycleController.h"
#include "items/pickups/DropPauseMenu.h"
#include "items/pickups/DroppedCurrency.h"
#include "items/pickups/DroppedHealthPack.h"
#include "items/pickups/DroppedItem.h"
#include "items/pickups/RewardArtSettings.h"
#include "items/screens/ChestBase.h"
#include "items/screens/EquipmentUIController.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/InventoryModules.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "items/screens/LootContentUI.h"
#include "items/screens/LootNotificationUI.h"
#include "items/screens/LootboxOfferUI.h"
#include "items/screens/LootboxOpeningUI.h"
#include "items/screens/RecycleShopUI.h"
#include "platform/assets/ComponentRegistry.h"

namespace qv {

// This subsystem's parts of the settings roots (core/GameSettings.h, core/ArtSettings.h).
template class SettingsSection<ItemSettings>;
// An explicit instantiation compiles all ordinary members of the section, used or not, so the
// settings type must be complete at this point. It may appear once in the whole program; a second
// one for the same type in another source file breaks the one-definition rule.
template class SettingsSection<EquipmentSettings>;
template class SettingsSection<LootboxSettings>;
template class SettingsSection<HealthPackSettings>;
template class SettingsSection<IAPSettings>;
template class SettingsSection<DroppableItemGameSettings>;
template class SettingsSection<LootboxArtSettings>;
template class SettingsSection<RewardArtSettings>;
template class SettingsSection<LootNotificationArtSettings>;
// And its parts of the records below it: each world's drop table
// (run/WorldCollection.h) and the run's looted items (run/ProgressController.h).
template class SettingsSection<DropTableSettings>;
template class SettingsSection<std::vector<EquipableItemData>>;
// ToXml and FromXml are free function templates, which the class instantiation above does not
// cover, so this section names them separately.
template void ToXml(const SettingsSection<std::vector<EquipableItemData>>&, pugi::xml_node&);
template bool FromXml(const pugi::xml_node&, SettingsSection<std::vector<EquipableItemData>>&,
                      platform::serial::ReadContext&);

// Adds to the caller's registry and keeps nothing itself. Each string repeats its class name by
// hand, so renaming a class leaves the name seen by templates as it was until the string is
// changed too.
void RegisterItemsComponents(platform::ComponentRegistry& registry) {
  registry.Add<CurrencyChest>("CurrencyChest");
  registry.Add<DropController>("DropController");
  registry.Add<DropPauseMenu>("DropPauseMenu");
  // CurrencyPickup has no entry: its ParticleArrived and ParticlesMissed are pure virtual, so it
  // cannot be created itself.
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
  // The sockets of ItemSocketController refer to components of this type, so a rig built from a
  // template needs both names.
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
  // The same text as the component's persistedFieldName but a separate string: changing this one
  // does not move the saved data.
  registry.Add<PendingLoot>("PendingLoot");
  // Saved under "RecycleControllerState", not under this name.
  registry.Add<RecycleController>("RecycleController");
  registry.Add<RecycleItemPool>("RecycleItemPool");
  registry.Add<RecycleItemSlotUI>("RecycleItemSlotUI");
  registry.Add<RecycleShopUI>("RecycleShopUI");
  registry.Add<StatTotalsModuleUIController>("StatTotalsModuleUIController");
}

}  // namespace qv
