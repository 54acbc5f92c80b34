#pragma once
// Base of the parts of the inventory popup (stat totals, item detail, item
// grid, equip buttons): each is set up with the popup and hears every
// selection and every equip and unequip the popup passes on.
#include "core/GameBehaviour.h"
#include "items/EquipableItemData.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace qv {

class InventoryUIController;

class InventoryModuleBase : public GameBehaviour {
 public:
  platform::Ref<InventoryUIController> inventory;
  ItemPtr currentItem;

  virtual void Setup(InventoryUIController* host);
  virtual void Show() {
    if (gameObject()) gameObject()->SetActive(true);
  }
  virtual void Hide() {
    if (gameObject()) gameObject()->SetActive(false);
  }
  virtual void Toggle(bool on) {
    if (on)
      Show();
    else
      Hide();
  }
  virtual void OnSelect(const ItemPtr& item) { currentItem = item; }
  virtual void OnEquip(const ItemPtr& item) { OnSelect(item); }
  virtual void OnUnEquip(const ItemPtr& item) {
    currentItem.reset();
    OnSelect(item);
  }
  // The module's object follows the component's own enabled switch.
  void SilentToggle() {
    if (gameObject()) gameObject()->SetActive(enabled());
  }

 protected:
  void OnInitialize() override {}
};

}  // namespace qv
