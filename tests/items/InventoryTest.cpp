// The inventory's limits, the pending loot that keeps what does not fit,
// equipping and its stats, and a restart from the store.
#include <gtest/gtest.h>

#include "items/EquipmentSettings.h"
#include "items/ItemFixtures.h"
#include "items/ItemSettings.h"

namespace {

using namespace itemtest;
using qv::ItemStatCatagory;
using qv::ItemStatType;

class Inventory : public ItemTest {};

// The limit counts per slot type: with 500 Head items stored, the next Head item is refused and
// logged, while a Feet item still goes in.
TEST_F(Inventory, EachSlotTypeHoldsFiveHundredAndABatchGoesWholeOrNot) {
  Fill(ItemSlotType::Head, 500);
  EXPECT_FALSE(inventory_->AddItem(MakeItem(ItemSlotType::Head)));
  EXPECT_TRUE(log_.Contains("No room left in the Head inventory."));
  EXPECT_TRUE(inventory_->AddItem(MakeItem(ItemSlotType::Feet)));

  // The batch below holds three Gun items, so 498 + 3 = 501 passes the limit of 500 by one, while
  // 497 + 3 = 500 just fits.
  struct { int stored; bool accepted; } cases[] = {{498, false}, {497, true}};
  for (auto c : cases) {
    // Putting an empty collection in place starts each case without the items of the one before,
    // so the stored count is exactly what Fill adds.
    inventory_->Items({});
    Fill(ItemSlotType::Gun, c.stored);
    std::vector<ItemPtr> added;
    inventory_->OnItemAdded.AddListener([&](ItemPtr item) { added.push_back(item); });
    // The Feet item comes first and would fit by itself. If items were added one at a time until
    // one failed, it would stay behind in the refused case.
    const std::vector<ItemPtr> batch{MakeItem(ItemSlotType::Feet), MakeItem(ItemSlotType::Gun),
                                     MakeItem(ItemSlotType::Gun), MakeItem(ItemSlotType::Gun)};
    EXPECT_EQ(inventory_->AddItems(batch), c.accepted) << c.stored;
    EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Feet), c.accepted ? 1 : 0);
    // OnItemAdded fires once for each item in batch order, and a refused batch raises no event.
    EXPECT_EQ(added, c.accepted ? batch : std::vector<ItemPtr>{});
    // The listener holds a reference to added, which ends with this pass. Left in place, it would
    // write to a dead vector during the next Fill.
    inventory_->OnItemAdded.RemoveAllListeners();
  }
  // A slot type that has no list yet is tested too.
  inventory_->Items({});
  // One batch alone can pass the limit: 501 Body items go into an empty inventory and none of them
  // is kept.
  std::vector<ItemPtr> tooMany;
  for (int i = 0; i < 501; ++i) tooMany.push_back(MakeItem(ItemSlotType::Body));
  EXPECT_FALSE(inventory_->AddItems(tooMany));
  EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Body), 0);
}

// Items are told apart by their object, not by their content: the same pointer is refused, while a
// copy with equal fields is accepted.
TEST_F(Inventory, TheSameItemIsNeverHeldTwiceAndACopyIsAnotherItem) {
  const ItemPtr item = MakeItem(ItemSlotType::Head);
  EXPECT_TRUE(inventory_->AddItem(item));
  EXPECT_FALSE(inventory_->AddItem(item));
  // One held item refuses the whole batch, so the new Feet item stays out and the total below is
  // still 1.
  EXPECT_FALSE(inventory_->AddItems({MakeItem(ItemSlotType::Feet), item}));
  EXPECT_EQ(inventory_->GetTotalCount(), 1);
  const ItemPtr copy = qv::CopyItem(*item);
  // The copy was never added, so removing it fails with a log line even though an item with the
  // same fields is held.
  EXPECT_FALSE(inventory_->RemoveItem(copy));
  EXPECT_TRUE(log_.Contains("Trying to remove item not present in inventory! item: Item."));
  EXPECT_TRUE(inventory_->AddItem(copy));
  EXPECT_TRUE(inventory_->RemoveItem(item));
  // Asking for a slot type that has no items gives an empty result, not a failure. The line below
  // asks a controller that was never initialized and gets 0.
  EXPECT_EQ(inventory_->GetItems(0, 1000, ItemSlotType::Gun, qv::InventoryController::ItemSortStyle::Rarity_Level).size(), 0u);
  EXPECT_EQ(qv::InventoryController().GetMostItemCount(), 0);
}

TEST_F(Inventory, WhatDoesNotFitWaitsPendingAndComesInWhenRoomIsMade) {
  // One Head place is left for two Head items. The first takes it, the second waits, and the Feet
  // item after it still goes in, so an item that does not fit does not stop the rest.
  Fill(ItemSlotType::Head, 499);
  const std::vector<ItemPtr> loot{MakeItem(ItemSlotType::Head), MakeItem(ItemSlotType::Head),
                                  MakeItem(ItemSlotType::Feet)};
  // The call returns true even though one item had to wait, so the result alone does not tell
  // whether something is pending; PendingCount does.
  EXPECT_TRUE(inventory_->AddItemsOrKeepPending(loot));
  EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Head), 500);
  EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Feet), 1);
  ASSERT_EQ(inventory_->PendingCount(), 1);
  EXPECT_EQ(pending_->Items()[0], loot[1]);
  for (const ItemPtr& item : loot) EXPECT_TRUE(inventory_->Holds(item));
  EXPECT_FALSE(inventory_->AddItem(loot[1]));  // pending counts as held

  // Recycling a Head item makes room: the pending one comes in.
  const ItemPtr worst = inventory_->GetItems(0, 1, ItemSlotType::Head,
                                             qv::InventoryController::ItemSortStyle::Rarity_Level)[0];
  // Recycling takes the Head list from 500 to 499, and the waiting item comes in by itself, which
  // brings it back to 500 with nothing pending.
  EXPECT_TRUE(recycle_->RecycleItem(worst));
  EXPECT_EQ(inventory_->PendingCount(), 0);
  EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Head), 500);
  EXPECT_FALSE(recycle_->RecycleItem(worst));  // gone already: scores nothing
  // The amount is the score of a single item, 10 from MakeItem. The refused second call would
  // otherwise have made it 20.
  EXPECT_EQ(recycle_->GetProgress().currentAmount, 10);
}

TEST_F(Inventory, EquipSwapsInOrderAndAFullListKeepsTheOldItem) {
  const ItemPtr oldHelmet = MakeItem(ItemSlotType::Head);
  const ItemPtr newHelmet = MakeItem(ItemSlotType::Head);
  inventory_->AddItems({oldHelmet, newHelmet});
  equipment_->Equip(oldHelmet);
  // Equipping moves the item out of the inventory, so one of the two helmets is left.
  EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Head), 1);
  std::vector<std::string> order;
  // Both listeners note whether the inventory holds the item at the moment of the event, so the
  // list checks the order of the moves as well as of the events.
  equipment_->OnUnEquip.AddListener([&](ItemPtr i) {
    order.push_back(std::string("unequip ") + (i == oldHelmet ? "old" : "new") +
                    (inventory_->Holds(i) ? " held" : ""));
  });
  equipment_->OnEquip.AddListener([&](ItemPtr i) {
    order.push_back(std::string("equip ") + (i == newHelmet ? "new" : "old") +
                    (inventory_->Holds(i) ? " held" : ""));
  });
  equipment_->Equip(newHelmet);
  // The old item is already back in the inventory when OnUnEquip fires, and the new one has
  // already left it when OnEquip fires.
  EXPECT_EQ(order, (std::vector<std::string>{"unequip old held", "equip new"}));
  EXPECT_EQ(inventory_->Items().Find(ItemSlotType::Head)->back(), oldHelmet);
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Head), newHelmet);
  // An item that is being worn cannot be equipped again, although its level requirement is met.
  EXPECT_FALSE(equipment_->CanEquip(newHelmet));
  // The requirement is inclusive: at player level 3 an item for level 4 is refused and one for
  // level 3 is accepted.
  playerLevel_ = 3;
  EXPECT_FALSE(equipment_->CanEquip(MakeItem(ItemSlotType::Feet, ItemRarity::Common, 4)));
  EXPECT_TRUE(equipment_->CanEquip(MakeItem(ItemSlotType::Feet, ItemRarity::Common, 3)));

  // Swapping into a full list: the old item waits pending.
  order.clear();
  // The old helmet is still stored, so 499 more make the Head list full at 500.
  Fill(ItemSlotType::Head, 499);
  const ItemPtr third = MakeItem(ItemSlotType::Head);
  // The third helmet never was in the inventory, so equipping it frees no place there. The helmet
  // it replaces goes to pending, which Holds counts too.
  equipment_->Equip(third);
  EXPECT_TRUE(inventory_->Holds(newHelmet));
  EXPECT_EQ(inventory_->PendingCount(), 1);
}

TEST_F(Inventory, EquippedStatsAndUpgrades) {
  settings_->itemSettings->statSettings = {{ItemStatCatagory::Damage, ItemStatType::Percentage, "", 1.05f, 5},
                                          {ItemStatCatagory::Health, ItemStatType::Flat, "", 10, 5}};
  // Starts from nothing worn. The totals are then neutral: 0 for a flat stat, which is added, and
  // 1 for a percentage, which multiplies.
  equipment_->Equipment(qv::EquipmentData::Fresh().equipment);
  EXPECT_FLOAT_EQ(equipment_->GetEquipedItemStats(ItemStatCatagory::Health, ItemStatType::Flat), 0);
  EXPECT_FLOAT_EQ(equipment_->GetEquipedItemStats(ItemStatCatagory::Damage, ItemStatType::Percentage), 1);
  const ItemPtr gun = MakeItem(ItemSlotType::Gun);
  gun->stats = {{ItemStatCatagory::Damage, ItemStatType::Percentage, 2}};
  gun->upgrade = static_cast<qv::UpgradeType>(1003);
  const ItemPtr feet = MakeItem(ItemSlotType::Feet);
  feet->stats = {{ItemStatCatagory::Damage, ItemStatType::Percentage, 1}, {ItemStatCatagory::Health, ItemStatType::Flat, 3}};
  equipment_->Equip(gun);
  equipment_->Equip(feet);
  // A modifier of 1.05 is worth 0.05 per rank. Gun and feet have 2 + 1 = 3 ranks, so the total is
  // 1 + 3 * 0.05 = 1.15.
  EXPECT_NEAR(equipment_->GetEquipedItemStats(ItemStatCatagory::Damage, ItemStatType::Percentage), 1.15f, 1e-5f);
  EXPECT_FLOAT_EQ(equipment_->GetEquipedItemStats(ItemStatCatagory::Health, ItemStatType::Flat), 30);
  qv::EquipableItemData body = *MakeItem(ItemSlotType::Body);
  body.stats = {{ItemStatCatagory::Health, ItemStatType::Flat, 1}};
  // The extra argument is counted as if worn. The Body slot is empty, so its one rank adds 10 to
  // the 30 of the feet item.
  EXPECT_FLOAT_EQ(equipment_->GetEquipedItemStats(ItemStatCatagory::Health, ItemStatType::Flat, &body), 40);
  qv::EquipableItemData otherFeet = body;
  otherFeet.slot = ItemSlotType::Feet;
  // A trial item for a filled slot takes the place of the worn one: the 30 from the worn feet drop
  // out and 10 come in.
  EXPECT_FLOAT_EQ(equipment_->GetEquipedItemStats(ItemStatCatagory::Health, ItemStatType::Flat, &otherFeet), 10);
  // The feet item has upgrade 0, which is left out of the list.
  EXPECT_EQ(equipment_->GetEquipedItemUpgrades(), std::vector<qv::UpgradeType>{static_cast<qv::UpgradeType>(1003)});
  // Still two, so the trial items above were compared without being worn.
  EXPECT_EQ(equipment_->AmountOfSlotsFilled(), 2);
}

TEST_F(Inventory, AFreshSaveWearsCopiesOfTheStartingItemsAndARestartKeepsEverything) {
  qv::EquipableItemData gun = *MakeItem(ItemSlotType::Gun);
  gun.name = "Starter Gun";
  qv::EquipableItemData head = *MakeItem(ItemSlotType::Head);
  settings_->equipmentSetting->startingEquipment = {gun, head};
  // SetUp has already built the system once. Emptying the store makes the next Build find no saved
  // equipment and use the starting items set above.
  store_->values.clear();
  Build();  // a fresh save
  ASSERT_NE(equipment_->GetEquipped(ItemSlotType::Gun), nullptr);
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Gun)->name, "Starter Gun");
  EXPECT_NE(equipment_->GetEquipped(ItemSlotType::Head), nullptr);
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Body), nullptr);
  EXPECT_EQ(inventory_->GetTotalCount(), 0);
  // Renaming the worn gun must not reach the settings. If the two shared one object, the authored
  // starting item would change with play.
  equipment_->GetEquipped(ItemSlotType::Gun)->name = "Renamed";
  EXPECT_EQ(settings_->equipmentSetting->startingEquipment[0].name, "Starter Gun");

  Fill(ItemSlotType::Feet, 500);
  // The Feet list is full, so this item goes to pending. Its score of 321 differs from the default
  // 10 and identifies it after the restart.
  inventory_->AddItemsOrKeepPending({MakeItem(ItemSlotType::Feet, ItemRarity::Epic, 7, 321)});
  // The next Build makes new components, which know only what is in the store, so everything has
  // to be saved first.
  SaveAll();
  Build();  // the game starts again from the store
  EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Feet), 500);
  ASSERT_EQ(inventory_->PendingCount(), 1);
  EXPECT_EQ(pending_->Items()[0]->itemScore, 321);
  // The new name proves that the gun came from the save, because the starting item still has the
  // name "Starter Gun".
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Gun)->name, "Renamed");
}

}  // namespace
