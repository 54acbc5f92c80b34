/*
 * Shows the selected item, offers to equip or remove it, and shows what it would do to the hero's
 * stats. A selection sets the detail texts and stat rows, decides which button is visible, and
 * compares current totals with totals that include the item. The equip and unequip buttons act on
 * the equipment controller, and the popup passes the resulting changes back to the modules.
 * Amounts in both the detail and the totals run through the same stat row, whose routine counts
 * from the last finished amount to the new one.
 */
#include "items/screens/InventoryModules.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "core/SharedPopups.h"
#include "core/UIBehaviour.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/StatTotals.h"
#include "items/ItemSettings.h"
#include "items/screens/InventoryUIController.h"
#include "platform/assets/Resources.h"
#include "platform/text/Format.h"
#include "player/UpgradeController.h"
#include "player/UpgradeSettings.h"

namespace qv {

namespace {
// Null when the hub or its item controller is absent, so callers test a single pointer.
ItemController* ItemsOf(GameController* hub) { return hub ? hub->itemController.Get() : nullptr; }
int PlayerLevelOf(GameController* hub) {
  ItemController* items = ItemsOf(hub);
  // Level 1 stands in when there is no item controller.
  return items ? items->PlayerLevel() : 1;
}
}  // namespace

// --- stat row -----------------------------------------------------------------

int ItemStatUI::StatAmount(float value, ItemStatType type) {
  // Percentages are stored as fractions: 0.255 becomes 25.5 and shows as 26. A flat 12.3 shows as
  // 13 and a flat 12 stays 12.
  const float scaled = type == ItemStatType::Percentage ? value * 100 : value;
  // A hair below the whole number: 0.1 x 100 in floats must show 10, not 11.
  return static_cast<int>(std::ceil(scaled - 1e-4f));
}

std::string ItemStatUI::FormatAmount(int amount) const {
  // The amount is already whole and scaled by StatAmount: with the default strings, 5 gives "+5"
  // for a flat stat.
  return platform::Fmt(statType == ItemStatType::Percentage ? percentageStatString : flatStatString, amount);
}

void ItemStatUI::SetupStat(const EquipableItemData::ItemStat& stat) {
  // Set before the count starts, because FormatAmount picks its string by it.
  statType = stat.statType;
  // The name comes from the row's own category, not from the stat passed in, so the caller sets
  // category first.
  if (statNameText) statNameText->text = std::string(platform::serial::EnumToName(category));
  if (qv::GameSettings* settings = GameSettings()) {
    if (icon) {
      const std::string sprite = settings->itemSettings->GetStatIcon(stat);
      // An empty sprite name leaves the icon as it is.
      if (!sprite.empty()) icon->sprite = platform::Resources::LoadSprite(sprite);
    }
    SetupStat(StatAmount(settings->itemSettings->GetStatValue(stat), stat.statType));
  }
}

void ItemStatUI::SetupStat(int value) {
  // A new count replaces the running one, so two never write the same row.
  ticker_->Stop();
  // The count runs on the game controller when there is one, otherwise on the row itself, and is
  // then bound to the row.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  *ticker_ = host->StartCoroutine(Ticker(currentAmount, value));
  ticker_->BindTo(this);
}

void ItemStatUI::SetupTotalStat(int value) {
  // A total has nothing to compare with, so arrows left from an earlier comparison go off.
  SetActive(upArrow.get(), false);
  SetActive(downArrow.get(), false);
  SetupStat(value);
}

void ItemStatUI::CalculateStat(int baseValue, int otherItemStatValue) {
  // With base 10 and other 15 the up arrow shows and the row counts to 15. With equal values both
  // arrows are off.
  SetActive(upArrow.get(), baseValue < otherItemStatValue);
  SetActive(downArrow.get(), otherItemStatValue < baseValue);
  RestartAllTweens(upArrow.get());
  RestartAllTweens(downArrow.get());
  SetupStat(otherItemStatValue);
}

// Counts in steps of 0.02 seconds. With a duration of 0.25 the fraction grows by 0.08 a step, so
// going from 0 to 100 shows 0, 8, 16 and so on up to 96, and then 100.
platform::Routine ItemStatUI::Ticker(int from, int to) {
  // The row can be destroyed during a wait, so this reference is tested after each one before a
  // member is touched. The loop below holds the count until the row is visible, since a row may
  // get its value before it is switched on.
  const platform::Ref<ItemStatUI> self(this);
  while (self && !(gameObject() && gameObject()->activeInHierarchy())) co_await platform::NextFrame();
  if (!self) co_return;
  // A duration of zero or less becomes one single step, which avoids a division by zero.
  const float duration = tickerDuration > 0 ? tickerDuration : 0.02f;
  for (float p = 0; p < 1; p += 0.02f / duration) {
    const int shown = static_cast<int>(std::nearbyint(from + (to - from) * p));
    if (amountText) amountText->text = FormatAmount(shown);
    co_await platform::Wait(0.02f);
    if (!self) co_return;
  }
  // The steps can stop short of the target, so the exact value is written last.
  if (amountText) amountText->text = FormatAmount(to);
  // Updated just at the end. A count that is stopped midway leaves the old amount, and the next
  // one starts from there.
  currentAmount = to;
}

// --- item detail --------------------------------------------------------------

void ItemInfoModuleUIController::OnInitialize() {
  if (itemSlot) itemSlot->Initialize(this);
  for (auto& row : itemStats)
    if (row) row->Initialize(this);
}

void ItemInfoModuleUIController::SetRarityBanner(ItemRarity rarity) {
  // The rarity is the index itself here, without the extra no-item banner that the grid has in
  // front.
  for (int i = 0; i < static_cast<int>(rarityBanners.size()); ++i)
    SetActive(rarityBanners[i].get(), i == static_cast<int>(rarity));
}

void ItemInfoModuleUIController::OnSelect(const ItemPtr& item) {
  currentItem = item;
  // A null item leaves the previous details on screen.
  if (!item) return;
  if (itemNameText) itemNameText->text = item->name;
  if (itemLevelText) itemLevelText->text = platform::Fmt("{0}", item->levelReq);
  SetRarityBanner(item->rarity);
  if (itemSlot) itemSlot->Equip(item);
  for (int i = 0; i < static_cast<int>(itemStats.size()); ++i) {
    ItemStatUI* row = itemStats[i].get();
    if (!row) continue;
    // Rows are matched to stats by position: with 4 rows and 2 stats, rows 0 and 1 are filled and
    // the others hidden. Stats beyond the last row are not shown.
    const bool shown = i < static_cast<int>(item->stats.size());
    if (shown) {
      // Set before SetupStat, which takes the displayed name from it.
      row->category = item->stats[i].statCatagory;
      row->SetupStat(item->stats[i]);
    }
    SetActive(row->gameObject(), shown);
  }
  // The value 0 means the item carries no upgrade.
  const bool hasUpgrade = item->upgrade != UpgradeType{0};
  if (hasUpgrade) {
    UpgradeController* upgrades = gameController ? gameController->upgradeController.Get() : nullptr;
    if (UpgradePtr upgrade = upgrades ? upgrades->TypeToUpgrade(item->upgrade) : nullptr) {
      if (itemUpgradeText) itemUpgradeText->text = upgrade->title;
      if (itemUpgradeIcon) itemUpgradeIcon->color = upgrade->upgradeIcon.color;
    }
  }
  // The text's parent is switched rather than the text alone, so whatever is grouped under it
  // appears and disappears together.
  if (itemUpgradeText)
    if (platform::Transform* parent = itemUpgradeText->transform()->parent())
      SetActive(parent->gameObject(), hasUpgrade);
}

// --- buttons ------------------------------------------------------------------

void DynamicButtonsModuleUIController::OnInitialize() {
  // Initialization can run again, and a second pair of listeners would make one tap equip or
  // unequip twice.
  if (bound_) return;
  bound_ = true;
  const platform::Ref<DynamicButtonsModuleUIController> self(this);
  if (equipButton)
    equipButton->onClick.AddListener([self] {
      if (self) self->OnEquipButton();
    });
  if (unequipButton)
    unequipButton->onClick.AddListener([self] {
      if (self) self->OnUnEquipButton();
    });
}

void DynamicButtonsModuleUIController::Setup(InventoryUIController* host) {
  InventoryModuleBase::Setup(host);
  const ItemPtr equipped = host ? host->EquippedItem() : nullptr;
  // A worn item can be taken off unless it is in the Gun slot, which can be swapped but not
  // emptied from here.
  if (unequipButton) SetActive(unequipButton->gameObject(), equipped && equipped->slot != ItemSlotType::Gun);
  // Nothing is selected yet, so there is nothing to equip until OnSelect.
  if (equipButton) SetActive(equipButton->gameObject(), false);
}

// Shows at most one button: equip for an item that is not worn, unequip for the worn one outside
// the Gun slot, and neither for null.
void DynamicButtonsModuleUIController::OnSelect(const ItemPtr& item) {
  currentItem = item;
  const ItemPtr equipped = inventory ? inventory->EquippedItem() : nullptr;
  const bool isEquipped = item && item == equipped;
  if (equipButton) SetActive(equipButton->gameObject(), item && !isEquipped);
  if (unequipButton) SetActive(unequipButton->gameObject(), isEquipped && item->slot != ItemSlotType::Gun);
  // An item above the player's level keeps its equip button, with the disabled sprite. At level 3
  // a requirement of 5 gives false, and OnEquipButton then answers with a notification.
  canEquip = item && PlayerLevelOf(gameController) >= item->levelReq;
  if (equipButton)
    if (auto* image = equipButton->gameObject()->GetComponent<platform::Image>())
      if (auto sprite = canEquip ? equipEnabled : equipDisabled) image->sprite = sprite;
}

void DynamicButtonsModuleUIController::OnEquipButton() {
  if (!currentItem) return;
  if (!canEquip) {
    BaseUIController* ui = UIRoot(gameController);
    if (NotificationsBase* toast = ui ? ui->Notifications() : nullptr)
      toast->ShowNotification(NotificationMessages::LevelNotHighEnoughToEquip);
    return;
  }
  ItemController* items = ItemsOf(gameController);
  // A copy: the unequip half of a swap reselects, and so replaces currentItem.
  const ItemPtr item = currentItem;
  if (EquipmentController* equipment = items ? items->equipment.get() : nullptr) equipment->Equip(item);
  *hide_ = StartCoroutine(HideAfterDelay());
}

platform::Routine DynamicButtonsModuleUIController::HideAfterDelay() {
  // Blocks taps while the popup stays open for the delay, so the player sees the result without
  // starting another action. The popup's next Show lifts the block.
  if (inventory) inventory->BlockInput(true);
  co_await platform::Wait(delayAfterEquip);
  if (inventory) inventory->Hide();
}

// Unlike equipping, this starts no delayed hide, so the popup stays open.
void DynamicButtonsModuleUIController::OnUnEquipButton() {
  if (!currentItem) return;
  ItemController* items = ItemsOf(gameController);
  if (EquipmentController* equipment = items ? items->equipment.get() : nullptr)
    equipment->RemoveEquipment(currentItem->slot);
}

// --- stat totals --------------------------------------------------------------

void StatTotalsModuleUIController::OnInitialize() {
  // Rebuilt on each initialization. Where two rows share a category, emplace keeps the first.
  itemStatsDic.clear();
  for (auto& row : itemStats)
    if (ItemStatUI* r = row.get()) {
      r->Initialize(this);
      itemStatsDic.emplace(r->category, row);
    }
}

int StatTotalsModuleUIController::Total(ItemStatCatagory category, const EquipableItemData* overrideItem) const {
  GameBehaviour* owner = gameController ? gameController->permanentUpgradeController.Behaviour() : nullptr;
  // The totals are reached through the behaviour behind the permanent upgrade controller. If that
  // is absent or is no StatTotals, the total is 0.
  StatTotals* upgrades = dynamic_cast<StatTotals*>(owner);
  return upgrades ? upgrades->ProcessUpgrade(category, true, true, overrideItem) : 0;
}

void StatTotalsModuleUIController::ResetStats() {
  for (auto& [category, row] : itemStatsDic)
    if (row) row->SetupTotalStat(Total(category, nullptr));
}

void StatTotalsModuleUIController::RefreshStats(const ItemPtr& item) {
  // Compares the total as it stands with the total if this item were worn. A null item makes both
  // sides equal, so no arrow shows.
  for (auto& [category, row] : itemStatsDic)
    if (row) row->CalculateStat(Total(category, nullptr), Total(category, item.get()));
}

void StatTotalsModuleUIController::Setup(InventoryUIController* host) {
  InventoryModuleBase::Setup(host);
  ResetStats();
}

void StatTotalsModuleUIController::OnSelect(const ItemPtr& item) {
  currentItem = item;
  const ItemPtr equipped = inventory ? inventory->EquippedItem() : nullptr;
  // Comparing the worn item with itself would say nothing, so it gets the plain totals.
  if (equipped && item == equipped)
    ResetStats();
  else
    RefreshStats(item);
}

void StatTotalsModuleUIController::OnEquip(const ItemPtr& item) {
  OnSelect(item);
  // Runs last so that plain totals win: each row's running count is replaced, and arrows from a
  // comparison in OnSelect go off.
  ResetStats();
}

void StatTotalsModuleUIController::OnUnEquip(const ItemPtr& item) {
  OnSelect(item);
  // The item is off by now, so the rows show what putting it back on would change.
  RefreshStats(item);
}

}  // namespace qv
