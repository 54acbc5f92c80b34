// The inventory popup from its authored template over the real equipment,
// inventory and permanent upgrades, and the stat row's counting amount.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemScreensFixture.h"
#include "items/screens/InventoryModules.h"
#include "items/screens/InventoryUIController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PermanentUpgradeSettings.h"

namespace {

using itemtest::MakeItem;
using qv::ItemPtr;
using qv::ItemRarity;
using qv::ItemSlotType;
using qv::ItemSlotUI;

bool Shown(const platform::GameObject* go) { return go && go->activeSelf(); }
template <class T>
bool Shown(const platform::Ref<T>& c) {
  return c && c->gameObject()->activeSelf();
}

class InventoryPopup : public itemtest::ItemScreensTest {
 protected:
  void SetUp() override {
    ItemScreensTest::SetUp();
    auto& s = *settings_->permanentUpgradeSettings;
    for (int t = 0; t < 4; ++t) {
      qv::PermanentUpgradeSetting setting;
      setting.upgradeType = static_cast<qv::PermanentUpgradeType>(t);
      setting.calculationType = t < 2 ? qv::PermanentUpgradeCalculationType::Increase
                                      : qv::PermanentUpgradeCalculationType::Percentage;
      setting.baseValue = 100;
      s.upgradeSettings.push_back(setting);
    }
    upgrades_ = scene().CreateGameObject("Upgrades")->AddComponent<qv::PermanentUpgradeController>();
    upgrades_->getEquipedItemStats = [this](qv::ItemStatCatagory c, qv::ItemStatType t,
                                            const qv::EquipableItemData* item) {
      return equipment_->GetEquipedItemStats(c, t, item);
    };
    hub_->permanentUpgradeController.Set(upgrades_);
    upgrades_->Initialize(hub_);
    platform::GameObject* go = Make("Screens/InventoryPopup");
    ASSERT_NE(go, nullptr);
    popup_ = go->GetComponent<qv::InventoryUIController>();
    popup_->Initialize(hub_);
    opener_ = MakeSlot();
    opener_->slotType = ItemSlotType::Head;
  }

  // A head item worth `health` more health (rows of 2 per rank).
  static ItemPtr Head(int health, int level = 1) {
    ItemPtr item = MakeItem(ItemSlotType::Head, ItemRarity::Rare, level);
    item->stats = {{qv::ItemStatCatagory::Health, qv::ItemStatType::Flat, static_cast<std::uint16_t>(health / 2)}};
    return item;
  }
  void Open(const ItemPtr& selected) {
    popup_->ShowAll(opener_, selected, qv::InventoryUIController::InventoryProvider(hub_, ItemSlotType::Head));
  }
  qv::ItemStatUI* HealthTotal() { return popup_->statTotalsModule->itemStatsDic[qv::ItemStatCatagory::Health].get(); }
  ItemSlotUI* CellOf(const ItemPtr& item) {
    for (const auto& cell : popup_->inventoryModule->Cells())
      if (cell && cell->GetItem() == item) return cell.get();
    return nullptr;
  }

  qv::PermanentUpgradeController* upgrades_ = nullptr;
  qv::InventoryUIController* popup_ = nullptr;
  ItemSlotUI* opener_ = nullptr;
};

TEST_F(InventoryPopup, UnequippingKeepsThePopupOpenWithTheItemBackAndUpArrows) {
  const ItemPtr worn = Head(10);
  const ItemPtr spare = Head(4);
  ASSERT_TRUE(inventory_->AddItem(worn));
  ASSERT_TRUE(inventory_->AddItem(spare));
  equipment_->Equip(worn);
  Open(worn);
  qv::DynamicButtonsModuleUIController* buttons = popup_->dynamicButtonsModule.get();
  EXPECT_EQ(popup_->EquippedItem(), worn);
  EXPECT_TRUE(Shown(buttons->unequipButton));
  EXPECT_FALSE(Shown(buttons->equipButton));
  EXPECT_NE(CellOf(spare), nullptr);
  EXPECT_EQ(CellOf(worn), nullptr);  // worn items are not in the inventory
  EXPECT_EQ(upgrades_->ProcessUpgrade(qv::PermanentUpgradeType::Health, true, true), 110);

  buttons->unequipButton->onClick.Invoke();
  EXPECT_TRUE(popup_->gameObject()->activeSelf());
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Head), nullptr);
  EXPECT_EQ(popup_->EquippedItem(), nullptr);
  ItemSlotUI* back = CellOf(worn);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(popup_->inventoryModule->currentlySelected.get(), back);
  EXPECT_TRUE(back->selected());
  EXPECT_TRUE(Shown(buttons->equipButton));
  EXPECT_FALSE(Shown(buttons->unequipButton));
  EXPECT_TRUE(Shown(HealthTotal()->upArrow.get()));
  EXPECT_FALSE(Shown(HealthTotal()->downArrow.get()));
  EXPECT_FALSE(Shown(popup_->inventoryModule->equippedItemSlot));
  StepSeconds(1);
  EXPECT_TRUE(popup_->gameObject()->activeSelf());
}

TEST_F(InventoryPopup, EquippingSwapsShowsTheNewItemAndHidesAfterTheDelay) {
  const ItemPtr worn = Head(4);
  const ItemPtr better = Head(10);
  ASSERT_TRUE(inventory_->AddItem(worn));
  ASSERT_TRUE(inventory_->AddItem(better));
  equipment_->Equip(worn);
  std::vector<std::string> order;
  equipment_->OnUnEquip.AddListener(this, "trace", [&](ItemPtr i) { order.push_back(i == worn ? "off worn" : "?"); });
  equipment_->OnEquip.AddListener(this, "trace", [&](ItemPtr i) { order.push_back(i == better ? "on better" : "?"); });
  Open(worn);
  ItemSlotUI* cell = CellOf(better);
  ASSERT_NE(cell, nullptr);
  cell->slotButton->onClick.Invoke();
  qv::DynamicButtonsModuleUIController* buttons = popup_->dynamicButtonsModule.get();
  EXPECT_TRUE(Shown(buttons->equipButton));
  EXPECT_TRUE(Shown(HealthTotal()->upArrow.get()));  // 110 over the worn 104

  buttons->equipButton->onClick.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"off worn", "on better"}));
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Head), better);
  EXPECT_EQ(popup_->EquippedItem(), better);
  EXPECT_EQ(popup_->inventoryModule->equippedItemSlot->GetItem(), better);
  EXPECT_TRUE(Shown(popup_->inventoryModule->rarityBanners[static_cast<int>(ItemRarity::Rare) + 1].get()));
  EXPECT_NE(CellOf(worn), nullptr);
  EXPECT_EQ(CellOf(better), nullptr);
  EXPECT_TRUE(Shown(buttons->unequipButton));
  EXPECT_FALSE(Shown(buttons->equipButton));
  EXPECT_TRUE(Shown(popup_->inputBlocker->gameObject()));
  EXPECT_EQ(upgrades_->ProcessUpgrade(qv::PermanentUpgradeType::Health, true, true), 110);
  StepSeconds(0.3);
  EXPECT_TRUE(popup_->gameObject()->activeSelf());
  for (int i = 0; i < 30; ++i) StepSeconds(0.05);
  EXPECT_FALSE(popup_->gameObject()->activeSelf());
  EXPECT_EQ(popup_->EquippedItem(), nullptr);
}

TEST_F(InventoryPopup, AnItemAboveThePlayersLevelIsNotEquipped) {
  playerLevel_ = 3;
  const ItemPtr high = Head(10, 9);
  ASSERT_TRUE(inventory_->AddItem(high));
  Open(nullptr);
  qv::DynamicButtonsModuleUIController* buttons = popup_->dynamicButtonsModule.get();
  EXPECT_EQ(buttons->currentItem, high);  // the first item is selected
  EXPECT_FALSE(buttons->canEquip);
  auto* face = buttons->equipButton->gameObject()->GetComponent<platform::Image>();
  EXPECT_EQ(face->sprite, buttons->equipDisabled);
  buttons->equipButton->onClick.Invoke();
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Head), nullptr);
  EXPECT_TRUE(popup_->gameObject()->activeSelf());
  playerLevel_ = 9;
  popup_->InventoryItemClicked(CellOf(high));
  EXPECT_EQ(face->sprite, buttons->equipEnabled);
}

TEST_F(InventoryPopup, AnEmptyListShowsTwelveEmptyCellsAndNoDetail) {
  Open(nullptr);
  EXPECT_EQ(popup_->inventoryModule->Cells().size(), 12u);
  EXPECT_EQ(popup_->inventoryModule->currentlySelected.get(), nullptr);
  EXPECT_FALSE(popup_->itemInfoModule->gameObject()->activeSelf());
  // An equip while the popup is closed changes nothing in it.
  popup_->Hide();
  StepSeconds(1);
  ASSERT_FALSE(popup_->gameObject()->activeSelf());
  const ItemPtr item = Head(2);
  ASSERT_TRUE(inventory_->AddItem(item));
  equipment_->Equip(item);
  EXPECT_EQ(popup_->EquippedItem(), nullptr);
}

// --- the stat row -----------------------------------------------------------

class StatRow : public itemtest::ItemScreensTest {
 protected:
  qv::ItemStatUI* MakeRow() {
    platform::GameObject* go = scene().CreateGameObject("Row");
    row_text_ = go->AddComponent<platform::Text>();
    auto* row = go->AddComponent<qv::ItemStatUI>();
    row->amountText.Reset(row_text_);
    row->Initialize(hub_);
    return row;
  }
  // Steps until the row's count ends, noting each amount it shows.
  std::vector<std::string> Count(qv::ItemStatUI* row) {
    std::vector<std::string> shown;
    for (int i = 0; i < 200 && row->Ticking(); ++i) {
      if (shown.empty() || shown.back() != row_text_->text) shown.push_back(row_text_->text);
      Step();
    }
    if (shown.empty() || shown.back() != row_text_->text) shown.push_back(row_text_->text);
    return shown;
  }
  platform::Text* row_text_ = nullptr;
};

TEST_F(StatRow, CountsInThirteenStepsBeforeTheNewAmount) {
  qv::ItemStatUI* row = MakeRow();
  row->SetupStat(100);
  EXPECT_EQ(Count(row), (std::vector<std::string>{"+0", "+8", "+16", "+24", "+32", "+40", "+48", "+56", "+64",
                                                  "+72", "+80", "+88", "+96", "+100"}));
  EXPECT_EQ(row->currentAmount, 100);
  row->statType = qv::ItemStatType::Percentage;
  row->SetupStat(100);
  Count(row);
  EXPECT_EQ(row_text_->text, "+100<size=80%>%");
}

TEST_F(StatRow, ANewCountStopsTheRunningOne) {
  qv::ItemStatUI* row = MakeRow();
  row->SetupStat(100);
  Step(8);
  row->SetupStat(40);  // from the last finished amount, 0
  for (const std::string& text : Count(row)) {
    const int amount = std::stoi(text.substr(1));
    EXPECT_LE(amount, 40) << text;
  }
  EXPECT_EQ(row_text_->text, "+40");
  EXPECT_EQ(row->currentAmount, 40);
}

TEST_F(StatRow, AHiddenRowStartsCountingWhenShown) {
  qv::ItemStatUI* row = MakeRow();
  row->SetupStat(10);
  Count(row);
  row->gameObject()->SetActive(false);
  row->SetupStat(50);
  StepSeconds(1);
  EXPECT_EQ(row->currentAmount, 10);
  row->gameObject()->SetActive(true);
  Count(row);
  EXPECT_EQ(row->currentAmount, 50);
  EXPECT_EQ(row_text_->text, "+50");
}

TEST(StatAmount, RoundsUpTheShownWholeNumber) {
  struct Case {
    float value;
    qv::ItemStatType type;
    int amount;
  } cases[] = {{0.1f, qv::ItemStatType::Percentage, 10}, {0.15f, qv::ItemStatType::Percentage, 15},
               {0.051f, qv::ItemStatType::Percentage, 6}, {10, qv::ItemStatType::Flat, 10},
               {2.5f, qv::ItemStatType::Flat, 3}, {0, qv::ItemStatType::Flat, 0}};
  for (const Case& c : cases) EXPECT_EQ(qv::ItemStatUI::StatAmount(c.value, c.type), c.amount) << c.value;
}

}  // namespace
