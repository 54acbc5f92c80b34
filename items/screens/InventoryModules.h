/*
 * Declares three popup modules that react to the same selection, and the stat row that two of them
 * share. The detail module assigns its rows to whatever stats the item has, while the totals
 * module keeps one row per category and looks it up in a map. The button module remembers from the
 * last selection whether equipping is allowed and uses that when the button is tapped. In each
 * class, Fields lists the members set from outside; handles, flags and lookups built at run time
 * are left out.
 */
#pragma once
// The inventory popup's item detail, equip and unequip buttons and stat
// totals, and the stat row whose amount counts to each new value.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "items/EquipableItemData.h"
#include "items/screens/InventoryModuleBase.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Fresh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace qv {

// A row is driven by its owner: one of the setup methods picks the arrows and target amount, and
// each ends in SetupStat(int), which starts the count.
class ItemStatUI : public GameBehaviour {
  PLATFORM_COMPONENT(ItemStatUI)

 public:
  // The totals module uses the authored category as its lookup key, while the detail module
  // overwrites it for each item.
  ItemStatCatagory category = ItemStatCatagory::Health;
  // Chooses between the two format strings below.
  ItemStatType statType = ItemStatType::Flat;
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> statNameText;
  platform::Ref<platform::Text> amountText;
  platform::Ref<platform::GameObject> upArrow;
  platform::Ref<platform::GameObject> downArrow;
  // In both strings {0} takes the whole amount. The percentage one adds its percent sign at 80%
  // size.
  std::string flatStatString = "+{0}";
  std::string percentageStatString = "+{0}<size=80%>%";
  // Seconds for a whole count, whatever the distance; zero or less gives one short step.
  float tickerDuration = 0.25f;
  // The amount the last finished count reached, and the start of the next one.
  int currentAmount = 0;

  template <class V>
  void Fields(V& v) {
    v("category", category);
    v("statType", statType);
    v("icon", icon);
    v("statNameText", statNameText);
    v("amountText", amountText);
    v("upArrow", upArrow);
    v("downArrow", downArrow);
    v("flatStatString", flatStatString);
    v("percentageStatString", percentageStatString);
    v("tickerDuration", tickerDuration);
    v("currentAmount", currentAmount);
  }

  // The whole amount an item stat shows: its value (times 100 for a
  // percentage) rounded up.
  static int StatAmount(float value, ItemStatType type);
  std::string FormatAmount(int amount) const;

  void SetupStat(const EquipableItemData::ItemStat& stat);
  void SetupStat(int value);
  void SetupTotalStat(int value);
  // The row counts to the second value; the first just decides the arrows.
  void CalculateStat(int baseValue, int otherItemStatValue);
  bool Ticking() const { return ticker_->IsRunning(); }

 protected:
  void OnInitialize() override {}

 private:
  platform::Routine Ticker(int from, int to);
  // Handle of the running count, kept so that a new value can stop it.
  platform::Fresh<platform::RoutineHandle> ticker_;
};

// Overrides OnSelect alone. The base class routes equip and unequip there, so those refresh the
// details as well.
class ItemInfoModuleUIController : public InventoryModuleBase {
  PLATFORM_COMPONENT(ItemInfoModuleUIController)

 public:
  platform::Ref<ItemSlotUI> itemSlot;
  platform::Ref<platform::Text> itemNameText;
  platform::Ref<platform::Text> itemLevelText;
  // Indexed directly by rarity value, so entry 0 belongs to the rarity with value 0.
  std::vector<platform::Ref<platform::GameObject>> rarityBanners;
  // Filled in order from the item's stats; the number of rows limits how many stats can show.
  std::vector<platform::Ref<ItemStatUI>> itemStats;
  platform::Ref<platform::Text> itemUpgradeText;
  platform::Ref<platform::Image> itemUpgradeIcon;

  template <class V>
  void Fields(V& v) {
    v("itemSlot", itemSlot);
    v("itemNameText", itemNameText);
    v("itemLevelText", itemLevelText);
    v("rarityBanners", rarityBanners);
    v("itemStats", itemStats);
    v("itemUpgradeText", itemUpgradeText);
    v("itemUpgradeIcon", itemUpgradeIcon);
  }

  void OnSelect(const ItemPtr& item) override;
  void SetRarityBanner(ItemRarity rarity);

 protected:
  void OnInitialize() override;
};

// The equipped item is asked of the popup on each selection and not stored here, so the buttons
// follow the popup's record.
class DynamicButtonsModuleUIController : public InventoryModuleBase {
  PLATFORM_COMPONENT(DynamicButtonsModuleUIController)

 public:
  platform::Ref<platform::Button> equipButton;
  platform::Ref<platform::Button> unequipButton;
  // Sprites for the equip button when the player's level is high enough and when it is not. A null
  // one leaves the button's image unchanged.
  std::shared_ptr<platform::Sprite> equipEnabled;
  std::shared_ptr<platform::Sprite> equipDisabled;
  // Result of the level check in the last OnSelect. OnEquipButton relies on it and does not check
  // the level again.
  bool canEquip = false;
  // Seconds between equipping and hiding the popup.
  float delayAfterEquip = 0.5f;

  template <class V>
  void Fields(V& v) {
    v("equipButton", equipButton);
    v("unequipButton", unequipButton);
    v("equipEnabled", equipEnabled);
    v("equipDisabled", equipDisabled);
    v("delayAfterEquip", delayAfterEquip);
  }

  void Setup(InventoryUIController* host) override;
  void OnSelect(const ItemPtr& item) override;
  void OnEquipButton();
  void OnUnEquipButton();
  // True from a successful tap on equip until the popup has been told to hide.
  bool Hiding() const { return hide_->IsRunning(); }

 protected:
  void OnInitialize() override;

 private:
  platform::Routine HideAfterDelay();
  platform::Fresh<platform::RoutineHandle> hide_;
  // Set once the click listeners are attached, so that they are not added again.
  bool bound_ = false;
};

// Shows plain totals for the worn item and a comparison for another one.
class StatTotalsModuleUIController : public InventoryModuleBase {
  PLATFORM_COMPONENT(StatTotalsModuleUIController)

 public:
  std::vector<platform::Ref<ItemStatUI>> itemStats;
  // Lookup built from itemStats on initialization. ResetStats and RefreshStats walk this map, so a
  // row missing from it is not updated.
  std::map<ItemStatCatagory, platform::Ref<ItemStatUI>> itemStatsDic;

  template <class V>
  void Fields(V& v) {
    v("itemStats", itemStats);
  }

  void Setup(InventoryUIController* host) override;
  void OnSelect(const ItemPtr& item) override;
  void OnEquip(const ItemPtr& item) override;
  void OnUnEquip(const ItemPtr& item) override;
  void ResetStats();
  void RefreshStats(const ItemPtr& item);
  // The hero's value of the category with permanent upgrades, equipment and
  // event overrides; an override item counts in its slot.
  int Total(ItemStatCatagory category, const EquipableItemData* overrideItem) const;

 protected:
  void OnInitialize() override;
};

}  // namespace qv
