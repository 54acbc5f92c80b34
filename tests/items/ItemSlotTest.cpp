// The slot widget from its authored template, its pool, and the item grid.
#include <gtest/gtest.h>

#include <vector>

#include "ItemScreensFixture.h"
#include "items/ItemSettings.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/render/Renderer.h"

namespace {

using itemtest::ItemScreensTest;
using itemtest::MakeItem;
using qv::ItemPtr;
using qv::ItemRarity;
using qv::ItemSlotType;
using qv::ItemSlotUI;

// A null entry counts as not visible. The tests expect 1, since two active styles would be drawn
// over each other.
int VisibleStyles(const ItemSlotUI& slot) {
  int n = 0;
  for (const auto& style : slot.buttonStyles) n += style && style->activeSelf() ? 1 : 0;
  return n;
}

// Reads the object's own active flag and not that of its parents; a null pointer counts as not
// shown.
bool Shown(const platform::GameObject* go) { return go && go->activeSelf(); }

using ItemSlot = ItemScreensTest;

TEST_F(ItemSlot, ShowsTheStyleOfTheRarityAndTheDisabledStyle) {
  ItemSlotUI* slot = MakeSlot();
  ASSERT_NE(slot, nullptr);
  // Six styles: 0 for an empty slot, 1 to 4 for the rarities from Common to Legendary, and the
  // disabled one.
  ASSERT_EQ(slot->buttonStyles.size(), 6u);
  EXPECT_EQ(slot->currentButtonStyle(), 0);
  struct Case {
    ItemRarity rarity;
    int style;
  } cases[] = {{ItemRarity::Common, 1}, {ItemRarity::Rare, 2}, {ItemRarity::Epic, 3}, {ItemRarity::Legendary, 4}};
  for (const Case& c : cases) {
    slot->Equip(MakeItem(ItemSlotType::Head, c.rarity));
    EXPECT_EQ(slot->currentButtonStyle(), c.style) << static_cast<int>(c.rarity);
    EXPECT_EQ(VisibleStyles(*slot), 1);
  }
  slot->ToggleDisabled(true);
  EXPECT_EQ(slot->currentButtonStyle(), ItemSlotUI::kDisabledStyle);
  EXPECT_FALSE(slot->slotButton->interactable());
  slot->ToggleDisabled(false);
  // Enabling again brings back the style of the item, which is Legendary from the last case, so
  // disabling does not lose it.
  EXPECT_EQ(slot->currentButtonStyle(), 4);
  slot->UnEquip();
  // With the item gone, enabling must give the empty style 0 and not the 4 shown before.
  slot->ToggleDisabled(false);
  EXPECT_EQ(slot->currentButtonStyle(), 0);
  EXPECT_TRUE(slot->slotButton->interactable());
  EXPECT_EQ(VisibleStyles(*slot), 1);
}

TEST_F(ItemSlot, ColoursTheLevelRequirementByThePlayersLevel) {
  ItemSlotUI* slot = MakeSlot();
  ASSERT_NE(slot, nullptr);
  struct Case {
    int playerLevel;
    int levelReq;
    bool canEquip;
  } cases[] = {{11, 12, false}, {12, 12, true}, {13, 12, true}};
  // The required level itself is enough: 11 against 12 gets the cannot-equip colour, 12 and 13 the
  // other. The player level is set before Equip, so the slot sees it when the item is shown.
  for (const Case& c : cases) {
    playerLevel_ = c.playerLevel;
    slot->Equip(MakeItem(ItemSlotType::Feet, ItemRarity::Rare, c.levelReq));
    EXPECT_TRUE(Shown(slot->levelRequirementLayout()));
    EXPECT_EQ(slot->levelRequirementText->text, "12");
    const platform::Color expected = c.canEquip ? settings_->itemSettings->itemTextColors.canEquipTextColor
                                                : settings_->itemSettings->itemTextColors.cannotEquipTextColor;
    EXPECT_EQ(slot->levelRequirementText->color, expected) << "player level " << c.playerLevel;
  }
  slot->UnEquip();
  // An empty slot has no requirement to show, so the whole layout is hidden, not just its text.
  EXPECT_FALSE(Shown(slot->levelRequirementLayout()));
}

TEST_F(ItemSlot, AnItemWithoutALookRequestsNoIcon) {
  ItemSlotUI* slot = MakeSlot();
  ASSERT_NE(slot, nullptr);
  slot->Equip(MakeItem(ItemSlotType::Head, ItemRarity::Epic, 3));  // visual -1
  // Gives a wrongly started request the time to finish, so the missing icon below means that none
  // was asked for.
  Step(4);
  EXPECT_FALSE(slot->HoldsIcon());
  EXPECT_EQ(slot->currentVisualID(), -1);
  EXPECT_FALSE(Shown(slot->itemVisual->gameObject()));
  EXPECT_EQ(slot->currentButtonStyle(), 3);
  EXPECT_TRUE(Shown(slot->levelRequirementLayout()));
  // Having no look is a normal state: style and level are shown as usual and no load failure is
  // logged.
  EXPECT_FALSE(log_.Contains("failed to retrieve sprite"));
}

TEST_F(ItemSlot, TheSameLookKeepsItsIconAndAnEmptiedSlotAsksAgain) {
  ItemSlotUI* slot = MakeSlot();
  ASSERT_NE(slot, nullptr);
  slot->Equip(WithLook(MakeItem(ItemSlotType::Head), 1));
  // Icons load over several steps, so a test has to step the scene before it can expect one.
  Step(4);
  ASSERT_TRUE(slot->HoldsIcon());
  const auto sprite = slot->itemVisual->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(platform::Resources::HoldCount(kIcon1), 1);

  // A different item with the same look id. The slot keeps the sprite it has, and the hold count
  // stays 1, where a second request without a release would make it 2.
  slot->Equip(WithLook(MakeItem(ItemSlotType::Head, ItemRarity::Rare), 1));
  EXPECT_TRUE(slot->HoldsIcon());  // kept at once, no new request
  Step(4);
  EXPECT_EQ(platform::Resources::HoldCount(kIcon1), 1);
  EXPECT_EQ(slot->itemVisual->sprite, sprite);

  slot->UnEquip();
  EXPECT_FALSE(slot->HoldsIcon());
  // Emptying the slot gives up its hold at once, without waiting for a step.
  EXPECT_EQ(platform::Resources::HoldCount(kIcon1), 0);
  EXPECT_EQ(slot->currentVisualID(), -1);
  slot->Equip(WithLook(MakeItem(ItemSlotType::Head), 1));
  // Since the icon was released, the same look id is no shortcut here: the slot has to request it
  // again.
  EXPECT_FALSE(slot->HoldsIcon());  // asked anew, arrives later
  Step(4);
  EXPECT_TRUE(slot->HoldsIcon());
  EXPECT_EQ(platform::Resources::HoldCount(kIcon1), 1);
}

TEST_F(ItemSlot, AnIconArrivingForAnEarlierItemIsDropped) {
  ItemSlotUI* slot = MakeSlot();
  ASSERT_NE(slot, nullptr);
  // Replaced before its icon came: the slot ends with the second item's icon.
  slot->Equip(WithLook(MakeItem(ItemSlotType::Head), 1));
  // The first request is still open at this point, so both icons arrive later and the slot must
  // tell which one it still wants.
  slot->Equip(WithLook(MakeItem(ItemSlotType::Head), 2));
  Step(6);
  ASSERT_TRUE(slot->HoldsIcon());
  EXPECT_EQ(slot->itemVisual->sprite, platform::Resources::LoadSprite(kIcon2));
  // The late icon has to be released as well as ignored, or its hold would stay for good.
  // LoadSprite above adds no hold, so the count of the second icon is the slot's own 1.
  EXPECT_EQ(platform::Resources::HoldCount(kIcon1), 0);
  EXPECT_EQ(platform::Resources::HoldCount(kIcon2), 1);
  // Emptied, or given an item without a look, before its icon came:
  // nothing is held or shown.
  for (bool emptied : {true, false}) {
    // A new slot for each case. The first slot still holds the second icon, so the checks look at
    // the first icon alone.
    ItemSlotUI* other = MakeSlot();
    other->Equip(WithLook(MakeItem(ItemSlotType::Head), 1));
    if (emptied)
      other->UnEquip();
    else
      other->Equip(MakeItem(ItemSlotType::Head));
    Step(6);
    EXPECT_FALSE(other->HoldsIcon()) << emptied;
    EXPECT_FALSE(Shown(other->itemVisual->gameObject()));
    EXPECT_EQ(platform::Resources::HoldCount(kIcon1), 0);
  }
}

TEST_F(ItemSlot, ATapHandsTheShownItemAndAnEmptySlotHandsNone) {
  ItemSlotUI* slot = MakeSlot();
  ASSERT_NE(slot, nullptr);
  std::vector<ItemPtr> taps;
  slot->Setup([&](ItemPtr item) { taps.push_back(item); }, false);
  slot->Setup([&](ItemPtr item) { taps.push_back(item); }, false);  // replaces, never doubles
  // A tap on an empty slot still calls the handler, with null, so handlers have to allow for it.
  slot->slotButton->onClick.Invoke();
  const ItemPtr item = MakeItem(ItemSlotType::Gun);
  slot->Equip(item);
  slot->slotButton->onClick.Invoke();
  // Two taps give two entries. Had the second Setup added its handler to the first, there would be
  // four.
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[0], nullptr);
  EXPECT_EQ(taps[1], item);
}

TEST_F(ItemSlot, SelectingMarksAnUnseenItemSeenOnlyWithNotifications) {
  ItemSlotUI* slot = MakeSlot();
  ASSERT_NE(slot, nullptr);
  const ItemPtr quiet = MakeItem(ItemSlotType::Body);
  // Notifications are off, so selecting the item leaves its seen flag alone.
  slot->Setup({}, false);
  slot->Equip(quiet);
  slot->ToggleSelected(true);
  EXPECT_FALSE(quiet->seen);
  const ItemPtr loud = MakeItem(ItemSlotType::Body);
  ASSERT_TRUE(inventory_->AddItem(loud));
  // Saves the new item and then empties the list of writes, so a later entry can come just from
  // the change of the seen flag.
  inventory_->SaveData();
  store_->writes.clear();
  slot->Setup({}, true);
  slot->Equip(loud);
  EXPECT_TRUE(Shown(slot->notification.get()));
  inventory_->SaveData();
  // A save without changes writes nothing. This is what makes the write at the end meaningful.
  EXPECT_TRUE(store_->writes.empty());  // nothing changed yet
  slot->ToggleSelected(true);
  EXPECT_TRUE(loud->seen);
  EXPECT_FALSE(Shown(slot->notification.get()));
  EXPECT_TRUE(slot->selected());
  inventory_->SaveData();  // the seen flag is written
  // The slot changes the item outside the inventory, and the inventory must still count as
  // changed. Otherwise the flag would be skipped by the save and the item would be unseen again
  // after a restart.
  EXPECT_EQ(store_->writes, std::vector<std::string>{"InventoryControllerState"});
}

// --- pool -------------------------------------------------------------------

TEST_F(ItemSlot, ThePoolReusesItsWidgetsAfterClearAll) {
  qv::InventoryModuleUIController* grid = MakeGrid();
  ASSERT_NE(grid, nullptr);
  qv::ItemSlotPool* pool = grid->itemSlotPool.get();
  ASSERT_NE(pool, nullptr);
  std::vector<ItemPtr> items;
  // The five items share one look, so five cells hold the same icon and the count at the end shows
  // whether each one let go.
  for (int i = 0; i < 5; ++i) items.push_back(WithLook(MakeItem(ItemSlotType::Head), 1));
  for (int fill = 0; fill < 3; ++fill) {
    grid->allowEmptySlots = false;
    grid->SetupGrid(items, {});
    Step(4);
  }
  // Three fills of five items would make 15 widgets without reuse; 5 means that each fill took
  // back those of the one before.
  EXPECT_EQ(pool->CreatedCount(), 5);
  EXPECT_EQ(pool->transform()->childCount(), 5);
  pool->ClearAll();
  EXPECT_TRUE(pool->Active().empty());
  // Cleared widgets stay as children of the pool, but inactive, without an item and without an
  // icon. A leftover item or icon would be kept alive by a hidden cell.
  for (platform::Transform* child : pool->transform()->children()) {
    EXPECT_FALSE(child->gameObject()->activeSelf());
    auto* cell = child->gameObject()->GetComponent<ItemSlotUI>();
    ASSERT_NE(cell, nullptr);  // kept, not destroyed
    EXPECT_EQ(cell->GetItem(), nullptr);
    EXPECT_FALSE(cell->HoldsIcon());
  }
  EXPECT_EQ(platform::Resources::HoldCount(kIcon1), 0);
}

// --- grid -------------------------------------------------------------------

TEST_F(ItemSlot, TheGridShowsAtLeastTwelveCellsAndThenWholeRows) {
  qv::InventoryModuleUIController* grid = MakeGrid();
  ASSERT_NE(grid, nullptr);
  struct Case {
    int items;
    // With padding the count is rounded up to rows of 4 and is at least 12: 13 gives 16, 17 gives
    // 20, and 3 gives 12.
    int cells;
  } cases[] = {{0, 12}, {12, 12}, {13, 16}, {16, 16}, {17, 20}, {1, 12}, {3, 12}};
  for (bool padded : {true, false})
    for (const Case& c : cases) {
      grid->allowEmptySlots = padded;
      std::vector<ItemPtr> items;
      for (int i = 0; i < c.items; ++i) items.push_back(MakeItem(ItemSlotType::Feet));
      grid->SetupGrid(items, {});
      int filled = 0, empty = 0;
      for (const auto& cell : grid->Cells()) {
        // Cells lists just the cells in use; spare pool widgets are not in it, even after a larger
        // fill.
        ASSERT_TRUE(cell && cell->gameObject()->activeSelf());
        (cell->GetItem() ? filled : empty) += 1;
      }
      EXPECT_EQ(filled, c.items);
      // Without padding there is exactly one cell per item, so zero items give no cells at all.
      EXPECT_EQ(filled + empty, padded ? c.cells : c.items) << c.items << " items, padded " << padded;
    }
  // Every fill reused the cells of the one before.
  EXPECT_EQ(grid->itemSlotPool->CreatedCount(), 20);
}

TEST_F(ItemSlot, ATapOnAnEmptyCellDoesNothing) {
  qv::InventoryModuleUIController* grid = MakeGrid();
  ASSERT_NE(grid, nullptr);
  int clicks = 0;
  const ItemPtr item = MakeItem(ItemSlotType::Head, ItemRarity::Rare);
  grid->SetupGrid({item}, [&](ItemSlotUI*) { ++clicks; });
  // One item is padded to 12 cells with the grid's own default. The item sits in cell 0, so cell 5
  // is empty.
  ASSERT_EQ(grid->Cells().size(), 12u);
  ItemSlotUI* filled = grid->Cells()[0].get();
  ItemSlotUI* empty = grid->Cells()[5].get();
  ASSERT_EQ(empty->GetItem(), nullptr);
  empty->slotButton->onClick.Invoke();
  // The slot itself reports an empty tap with null, and the grid filters it out: no callback, and
  // nothing gets selected.
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid->currentlySelected.get(), nullptr);
  EXPECT_FALSE(empty->selected());
  filled->slotButton->onClick.Invoke();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(grid->currentlySelected.get(), filled);
  EXPECT_TRUE(filled->selected());
  // Selecting marks an item seen just when notifications are on, so the grid must set up its slots
  // with them.
  EXPECT_TRUE(item->seen);
}

TEST_F(ItemSlot, ASwitchToTheCurrentTabChangesNothingUnlessForced) {
  qv::InventoryModuleUIController* grid = MakeGrid();
  ASSERT_NE(grid, nullptr);
  std::vector<ItemSlotType> switched;
  grid->onSwitchTab = [&](ItemSlotType t) { switched.push_back(t); };
  // The grid starts on the Head tab, so this switch is to the current tab and the callback stays
  // silent.
  grid->SwitchTab(ItemSlotType::Head, false);
  EXPECT_TRUE(switched.empty());
  // Forcing reports the current tab again. The switch to Gun needs no force because the tab really
  // changes.
  grid->SwitchTab(ItemSlotType::Head, true);
  grid->SwitchTab(ItemSlotType::Gun, false);
  EXPECT_EQ(switched, (std::vector<ItemSlotType>{ItemSlotType::Head, ItemSlotType::Gun}));
  EXPECT_EQ(grid->CurrentTab(), ItemSlotType::Gun);
}

}  // namespace
