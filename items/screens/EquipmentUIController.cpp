/*
 * Mirrors the equipment and the unseen items onto slot widgets and skill icons. OnInitialize
 * subscribes to the events and builds slotDic and skillDic; from then on the handlers find their
 * widgets by the item's slot type and ignore a type that has none. The first fill goes through
 * OnEquip as well, so the starting state and later changes are drawn by the same code. A tap
 * travels from a slot through OnEquipmentClicked to the inventory popup.
 */
#include "items/screens/EquipmentUIController.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "core/UIBehaviour.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "items/screens/InventoryUIController.h"
#include "player/UpgradeController.h"
#include "player/UpgradeSettings.h"

namespace qv {

// --- skill icon ---------------------------------------------------------------

void ItemSkillUI::Equip(const ItemPtr& item) {
  // Equipping nothing clears the icon, so callers may pass null.
  if (!item) {
    UnEquip();
    return;
  }
  // An upgrade value of 0 counts as none and shows the empty image.
  const bool hasUpgrade = item->upgrade != UpgradeType{0};
  ToggleImage(hasUpgrade);
  if (hasUpgrade && skillImage) {
    UpgradeController* upgrades = gameController ? gameController->upgradeController.Get() : nullptr;
    // An upgrade the controller can't resolve leaves the image visible in its former colour.
    if (UpgradePtr upgrade = upgrades ? upgrades->TypeToUpgrade(item->upgrade) : nullptr)
      skillImage->color = upgrade->upgradeIcon.color;
  }
  if (label)
    if (qv::GameSettings* settings = GameSettings())
      if (const ItemRaritySetting* rarity = settings->itemSettings->GetRarityData(item->rarity))
        label->color = rarity->color;
}

void ItemSkillUI::UnEquip() {
  ToggleImage(false);
  if (label) label->color = emptyLabelColor;
}

// The two images are always set to opposite states, so an icon never shows both.
void ItemSkillUI::ToggleImage(bool on) {
  if (skillImage) SetActive(skillImage->gameObject(), on);
  if (emptyImage) SetActive(emptyImage->gameObject(), !on);
}

// --- panel --------------------------------------------------------------------

namespace {
ItemController* ItemsOf(GameController* hub) { return hub ? hub->itemController.Get() : nullptr; }
}  // namespace

// A popup set on the panel wins; otherwise the UI root's is looked up on each call and not stored.
// The result is null without a root or when its popup is of another type.
InventoryUIController* EquipmentUIController::Popup() const {
  if (inventoryPopup) return inventoryPopup.get();
  BaseUIController* ui = UIRoot(gameController);
  return ui ? dynamic_cast<InventoryUIController*>(ui->InventoryPopup()) : nullptr;
}

ItemSlotUI* EquipmentUIController::SlotFor(ItemSlotType type) const {
  auto it = slotDic.find(type);
  return it == slotDic.end() ? nullptr : it->second.get();
}

void EquipmentUIController::OnInitialize() {
  ItemController* items = ItemsOf(gameController);
  EquipmentController* equipment = items ? items->equipment.get() : nullptr;
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  if (equipment) {
    EventExtensions::AddLazyListener(equipment->OnEquip, this, &EquipmentUIController::OnEquip);
    EventExtensions::AddLazyListener(equipment->OnUnEquip, this, &EquipmentUIController::OnUnEquip);
  }
  if (inventory) EventExtensions::AddLazyListener(inventory->OnItemAdded, this, &EquipmentUIController::OnItemAdded);
  // Cleared so that a repeated initialization doesn't keep old entries, which emplace would leave
  // in place.
  slotDic.clear();
  for (auto& ref : itemSlots) {
    ItemSlotUI* slot = ref.get();
    if (!slot) continue;
    slot->Initialize(this);
    // The callback keeps Refs to the panel and the slot and checks the panel before use, so a tap
    // arriving after the panel is gone does nothing.
    const platform::Ref<EquipmentUIController> self(this);
    slot->Setup(
        [self, ref](ItemPtr item) {
          if (self) self->OnEquipmentClicked(ref.get(), item);
        },
        false);
    // If two widgets share a slot type, the first in the list is kept and the second gets no
    // updates.
    slotDic.emplace(slot->slotType, ref);
    // A slot stays disabled until the inventory has an entry for its type; the gun slot is exempt.
    // With no inventory, all slots but the gun's are disabled.
    const bool neverHeld = !inventory || !inventory->Items().ContainsKey(slot->slotType);
    slot->ToggleDisabled(neverHeld && slot->slotType != ItemSlotType::Gun);
  }
  skillDic.clear();
  for (auto& ref : itemSkills)
    if (ItemSkillUI* skill = ref.get()) {
      skill->Initialize(this);
      skillDic.emplace(skill->slotType, ref);
    }
  // Has to follow both loops above, because OnEquip finds its widgets through the dictionaries.
  if (equipment)
    for (auto& [slot, item] : equipment->Equipment())
      if (item) OnEquip(item);
  // Runs after the slots are filled, because the border mark depends on whether a slot holds an
  // item.
  for (auto& ref : itemSlots)
    if (ref) CheckNotification(ref->slotType);
  // Gives the popup a way back to this panel.
  if (InventoryUIController* popup = Popup()) popup->equipmentPanel.Reset(this);
}

void EquipmentUIController::OnEquip(ItemPtr item) {
  if (!item) return;
  if (ItemSlotUI* slot = SlotFor(item->slot)) slot->Equip(item);
  if (auto it = skillDic.find(item->slot); it != skillDic.end() && it->second) it->second->Equip(item);
}

void EquipmentUIController::OnUnEquip(ItemPtr item) {
  if (!item) return;
  if (ItemSlotUI* slot = SlotFor(item->slot)) slot->UnEquip();
  if (auto it = skillDic.find(item->slot); it != skillDic.end() && it->second) it->second->UnEquip();
}

// Works the marks out afresh from the inventory, so it can clear them as well as set them. With
// unseen items, a filled slot shows only the notification and an empty one also gets the border.
void EquipmentUIController::CheckNotification(ItemSlotType type) {
  ItemSlotUI* slot = SlotFor(type);
  if (!slot) return;
  ItemController* items = ItemsOf(gameController);
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  const bool unseen = inventory && inventory->CheckNotifications(type);
  SetActive(slot->notification.get(), unseen);
  if (slot->notificationBorder) SetActive(slot->notificationBorder.get(), unseen && !slot->GetItem());
}

void EquipmentUIController::OnItemAdded(ItemPtr item) {
  if (!item) return;
  ItemSlotUI* slot = SlotFor(item->slot);
  if (!slot) return;
  // A new item can only raise the marks here; one already seen leaves them as they are.
  if (!item->seen) {
    SetActive(slot->notification.get(), true);
    if (slot->notificationBorder) SetActive(slot->notificationBorder.get(), !slot->GetItem());
  }
  // Opens a slot that OnInitialize disabled because nothing of its type had been held.
  slot->ToggleDisabled(false);
}

void EquipmentUIController::OnEquipmentClicked(ItemSlotUI* slot, const ItemPtr& item) {
  InventoryUIController* popup = Popup();
  if (!popup || !slot) return;
  // The popup gets a provider for this slot's type, so a tap lists items for that slot.
  popup->ShowAll(slot, item, InventoryUIController::InventoryProvider(gameController, slot->slotType));
}

}  // namespace qv
