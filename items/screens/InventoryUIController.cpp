/*
 * Runs the item popup for one equipment slot and keeps its modules in step. Show stores the slot
 * and the item provider, sets up the modules, and then either presents the worn item or selects
 * the first one in the grid. Grid taps come back through InventoryItemClicked and go to the
 * modules as a selection, while equipment changes arrive as events, refill the grid and then reach
 * the modules. The shared state is equippedItems, read through EquippedItem, so it has to be
 * updated before the modules are told of a change.
 */
#include "items/screens/InventoryUIController.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/screens/EquipmentUIController.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/InventoryModules.h"

namespace qv {

namespace {
EquipmentController* EquipmentOf(GameController* hub) {
  ItemController* items = hub ? hub->itemController.Get() : nullptr;
  return items ? items->equipment.get() : nullptr;
}
}  // namespace

// Returns a function that looks the items up when called, so a refill after an equip sees the
// inventory as it is then. It holds the hub as a plain pointer, so the hub must outlive it.
InventoryUIController::Provider InventoryUIController::InventoryProvider(GameController* hub, ItemSlotType slot) {
  return [hub, slot] {
    ItemController* items = hub ? hub->itemController.Get() : nullptr;
    InventoryController* inventory = items ? items->inventory.get() : nullptr;
    if (!inventory) return std::vector<ItemPtr>{};
    std::vector<ItemPtr> list =
        inventory->GetItems(0, 1000, slot, InventoryController::ItemSortStyle::Rarity_Level);
    // The grid shows the list in the reverse of the order the inventory sorts it in.
    std::reverse(list.begin(), list.end());
    return list;
  };
}

void InventoryUIController::OnInitialize() {
  // Emptied first, so that initializing again does not enter a module twice and have it hear each
  // change twice.
  modules.clear();
  auto take = [this](InventoryModuleBase* module) {
    // A module whose own object is off at this point is not entered, and gets no setup, selection
    // or equip calls until the popup is initialized again.
    if (module && module->gameObject() && module->gameObject()->activeSelf()) modules.emplace_back(module);
  };
  // The order here is the order in which the modules are later called.
  take(statTotalsModule.get());
  take(itemInfoModule.get());
  take(inventoryModule.get());
  take(dynamicButtonsModule.get());
  for (auto& module : modules)
    if (module) module->Initialize(this);
  if (EquipmentController* equipment = EquipmentOf(gameController)) {
    EventExtensions::AddLazyListener(equipment->OnEquip, this, &InventoryUIController::OnEquipEvent);
    EventExtensions::AddLazyListener(equipment->OnUnEquip, this, &InventoryUIController::OnUnEquipEvent);
  }
  // The tween-end handler is attached once, even if initialization repeats.
  if (!bound_) {
    bound_ = true;
    // The authored hide animation takes the popup off screen; its end switches it off.
    const platform::Ref<InventoryUIController> self(this);
    BindTweenEnd(gameObject(), hideAnimationID, [self] {
      if (self) SetActive(self->gameObject(), false);
    });
  }
  BlockInput(false);
}

// Looks up by the type of the slot the popup was opened for. Null when no slot is set, nothing was
// recorded, or the entry has been emptied.
ItemPtr InventoryUIController::EquippedItem() const {
  if (!currentSlot) return nullptr;
  auto it = equippedItems.find(currentSlot->slotType);
  return it == equippedItems.end() ? nullptr : it->second;
}

void InventoryUIController::BlockInput(bool block) {
  if (inputBlocker) SetActive(inputBlocker->gameObject(), block);
}

void InventoryUIController::ShowAll(ItemSlotUI* slot, const ItemPtr& selectedItem, Provider provider) {
  Show(slot, selectedItem, std::move(provider), true, true, true, true);
}

void InventoryUIController::Show(ItemSlotUI* slot, const ItemPtr& selectedItem, Provider provider, bool showStats,
                                 bool showInfo, bool showInventory, bool showButtons) {
  if (statTotalsModule) SetActive(statTotalsModule->gameObject(), showStats);
  if (itemInfoModule) SetActive(itemInfoModule->gameObject(), showInfo);
  if (inventoryModule) SetActive(inventoryModule->gameObject(), showInventory);
  if (dynamicButtonsModule) SetActive(dynamicButtonsModule->gameObject(), showButtons);
  // Slot and provider are stored before the modules are set up: the buttons ask for the equipped
  // item during Setup, and RefillGrid calls the provider.
  currentSlot.Reset(slot);
  fetchInventoryItems = std::move(provider);
  for (auto& module : modules)
    if (module) module->Setup(this);
  if (selectedItem) {
    // Recorded before the modules hear of it, because several of them compare their item with
    // EquippedItem.
    equippedItems[selectedItem->slot] = selectedItem;
    for (auto& module : modules)
      if (module) module->OnEquip(selectedItem);
  }
  InventoryModuleUIController* grid = inventoryModule.get();
  if (grid && grid->enabled()) {
    const std::vector<ItemPtr> list = fetchInventoryItems ? fetchInventoryItems() : std::vector<ItemPtr>{};
    if (itemInfoModule && itemInfoModule->itemSlot) itemInfoModule->itemSlot->UnEquip();
    // With a worn item the fill is left to OnEquip further down, which calls RefillGrid.
    if (!selectedItem) {
      const platform::Ref<InventoryUIController> self(this);
      grid->SetupGrid(list, [self](ItemSlotUI* s) {
        if (self) self->InventoryItemClicked(s);
      });
      grid->itemSlot.Reset(slot);
    }
    // Three cases: nothing worn but items available selects the first of them; a worn item is
    // presented as equipped; with neither, the detail panel is hidden because it has nothing to
    // describe.
    if (!selectedItem && !list.empty()) {
      grid->SelectFirst();
    } else if (selectedItem) {
      // Called directly and not through OnEquipEvent, which would drop it while the popup's object
      // is still off.
      OnEquip(selectedItem);
    } else if (itemInfoModule) {
      SetActive(itemInfoModule->gameObject(), false);
    }
  } else if (selectedItem) {
    OnEquip(selectedItem);
  }
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), showAnimationID);
  if (grid && grid->enabled()) grid->ResetRect();
  // Lifts the block that the button module set before the last hide.
  BlockInput(false);
}

// Fills the popup from a given list, with no slot or provider set here. The popup's own object is
// not switched on, so that is up to the caller.
void InventoryUIController::InitializeItems(const std::vector<ItemPtr>& items) {
  for (auto& module : modules)
    if (module) module->Setup(this);
  if (InventoryModuleUIController* grid = inventoryModule.get()) {
    const platform::Ref<InventoryUIController> self(this);
    grid->SetupGrid(items, [self](ItemSlotUI* s) {
      if (self) self->InventoryItemClicked(s);
    });
    grid->SelectFirst();
  }
  RestartTweens(gameObject(), showAnimationID);
  if (inventoryModule) inventoryModule->ResetRect();
}

void InventoryUIController::Hide() {
  // While holdOpen answers true the request is dropped and the popup stays as it is.
  if (holdOpen && holdOpen()) return;
  // The slot's notification on the equipment panel is checked again on closing, since items may
  // have been looked at or changed in between.
  if (EquipmentUIController* panel = equipmentPanel.get(); panel && currentSlot)
    panel->CheckNotification(currentSlot->slotType);
  // Entries are emptied so that a later Show without a worn item does not find the old one.
  for (auto& [slot, item] : equippedItems) item.reset();
  // With a hide animation the handler bound in OnInitialize switches the object off at its end.
  // When no tween started, that end would not come, so it is switched off here.
  if (RestartTweens(gameObject(), hideAnimationID) == 0) SetActive(gameObject(), false);
}

void InventoryUIController::RefillGrid() {
  InventoryModuleUIController* grid = inventoryModule.get();
  if (!grid) return;
  const platform::Ref<InventoryUIController> self(this);
  grid->SetupGrid(fetchInventoryItems ? fetchInventoryItems() : std::vector<ItemPtr>{}, [self](ItemSlotUI* s) {
    if (self) self->InventoryItemClicked(s);
  });
  // Points the new-item marks at the slot the popup was opened for.
  grid->itemSlot = currentSlot;
}

// The order matters: the record comes first for EquippedItem, then the refill, which clears the
// selection, and last the modules, where the grid selects the equipped slot again.
void InventoryUIController::OnEquip(const ItemPtr& item) {
  if (!item) return;
  equippedItems[item->slot] = item;
  RefillGrid();
  for (auto& module : modules)
    if (module) module->OnEquip(item);
}

void InventoryUIController::OnUnEquip(const ItemPtr& item) {
  if (!item) return;
  // Emptied first, so the modules see the slot as free. The refill comes before OnUnEquip because
  // the grid then searches its cells for the returned item.
  equippedItems[item->slot] = nullptr;
  RefillGrid();
  for (auto& module : modules)
    if (module) module->OnUnEquip(item);
}

void InventoryUIController::OnEquipEvent(ItemPtr item) {
  // A closed popup ignores equipment changes; Show fetches the items again when it opens.
  if (gameObject() && gameObject()->activeInHierarchy()) OnEquip(item);
}

void InventoryUIController::OnUnEquipEvent(ItemPtr item) {
  if (gameObject() && gameObject()->activeInHierarchy()) OnUnEquip(item);
}

void InventoryUIController::InventoryItemClicked(ItemSlotUI* slot) {
  // An empty or null slot is passed on as a null item, for which the buttons hide and the detail
  // keeps its last content.
  const ItemPtr item = slot ? slot->GetItem() : nullptr;
  for (auto& module : modules)
    if (module) module->OnSelect(item);
}

bool InventoryUIController::ReceiveMessage(std::string_view name, const std::any& arg) {
  // Lets the popup be closed by message name. Other names go to the base class, whose answer is
  // returned.
  if (name == "Hide") {
    Hide();
    return true;
  }
  return UIBehaviour::ReceiveMessage(name, arg);
}

}  // namespace qv
