#pragma once
// The main menu's equipment panel: one slot widget and one skill icon per
// slot. It follows the equipment and the inventory's new items, keeps the
// slots' new-item marks, and a tap on a slot opens the inventory popup for it.
#include <map>
#include <vector>

#include "core/GameBehaviour.h"
#include "items/EquipableItemData.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/math/Color.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace qv {

class InventoryUIController;

class ItemSkillUI : public GameBehaviour {
  PLATFORM_COMPONENT(ItemSkillUI)

 public:
  ItemSlotType slotType = ItemSlotType::INVALID;
  platform::Ref<platform::Image> skillImage;
  platform::Ref<platform::Image> emptyImage;
  platform::Ref<platform::Image> label;
  platform::Color emptyLabelColor{0.45f, 0.47f, 0.55f, 1};

  template <class V>
  void Fields(V& v) {
    v("slotType", slotType);
    v("skillImage", skillImage);
    v("emptyImage", emptyImage);
    v("label", label);
    v("emptyLabelColor", emptyLabelColor);
  }

  void Equip(const ItemPtr& item);
  void UnEquip();
  void ToggleImage(bool on);

 protected:
  void OnInitialize() override {}
};

class EquipmentUIController : public GameBehaviour {
  PLATFORM_COMPONENT(EquipmentUIController)

 public:
  std::vector<platform::Ref<ItemSlotUI>> itemSlots;
  std::vector<platform::Ref<ItemSkillUI>> itemSkills;
  std::map<ItemSlotType, platform::Ref<ItemSlotUI>> slotDic;
  std::map<ItemSlotType, platform::Ref<ItemSkillUI>> skillDic;
  // The shared inventory popup (the UI root's); found through the hub when unset.
  platform::Ref<InventoryUIController> inventoryPopup;

  template <class V>
  void Fields(V& v) {
    v("itemSlots", itemSlots);
    v("itemSkills", itemSkills);
  }

  void OnEquip(ItemPtr item);
  void OnUnEquip(ItemPtr item);
  void OnItemAdded(ItemPtr item);
  void CheckNotification(ItemSlotType type);
  void OnEquipmentClicked(ItemSlotUI* slot, const ItemPtr& item);
  ItemSlotUI* SlotFor(ItemSlotType type) const;
  InventoryUIController* Popup() const;

 protected:
  void OnInitialize() override;
};

}  // namespace qv
