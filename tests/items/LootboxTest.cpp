// Lootboxes: stored contents, claims that land before the box goes, the
// "lootbox_config" check and merge; recycling.
#include <gtest/gtest.h>

#include "items/ItemFixtures.h"
#include "items/ItemSettings.h"
#include "items/LootboxSettings.h"

namespace {

using namespace itemtest;
using qv::LootboxType;

// Item fixture with small, hand-made drop tables and four box kinds, so the tests can count on how
// many items a box holds and which kinds exist.
class Lootboxes : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    qv::ItemSettings& s = settings_->itemSettings;
    s.itemDropSettings.push_back({});
    s.itemDropSettings.back().droptableType = qv::ItemDroptableType::LootboxSmall;
    s.itemDropSettings.back().itemLevelChances = {{0, 1}, {3, 1}};
    s.itemDropSettings.back().rarityChances = {{ItemRarity::Common, 3}, {ItemRarity::Rare, 2}, {ItemRarity::Epic, 1}};
    // One default entry is made first so that index 0 exists for the lines below.
    s.upgradeableItemDropSettings = {{}};
    s.upgradeableItemDropSettings[0].droptableType = qv::ItemDroptableType::WinStreakLootbox;
    s.upgradeableItemDropSettings[0].itemLevelChances = {{0, 1}};
    // Each tier pairs its rarity chances with an item count, so a level 1 chest holds 3 items and
    // a level 2 chest holds 4.
    s.upgradeableItemDropSettings[0].tiers = {{{{ItemRarity::Rare, 1}}, 3}, {{{ItemRarity::Epic, 1}}, 4}};
    s.deviateItemScore = qv::MinMaxFloat(0.5f, 1.5f);
    // The order matters to later tests: one erases the first entry to drop SC_SmalBox, another
    // expects HC_MediBox at index 1. WSL_Chest asks for 0 items because its count comes from the
    // tiers above.
    settings_->lootboxSettings->lootBoxes = {
        Kind("SC_SmalBox", LootboxType::SoftCurrency, qv::ItemDroptableType::LootboxSmall, 4),
        Kind("HC_MediBox", LootboxType::HardCurrency, qv::ItemDroptableType::LootboxSmall, 2),
        Kind("R_RecyBox", LootboxType::Recycle, qv::ItemDroptableType::LootboxSmall, 2),
        Kind("WSL_Chest", LootboxType::WinStreakLootbox, qv::ItemDroptableType::WinStreakLootbox, 0)};
  }
  // Both costs are set to 10 whatever the type, and the display name simply repeats the id.
  static qv::LootboxConfig Kind(std::string id, LootboxType type, qv::ItemDroptableType table, int items) {
    qv::LootboxConfig c;
    c.uniqueID = std::move(id);
    c.displayName = c.uniqueID;
    c.type = type;
    c.dropTableType = table;
    c.itemsToDrop = items;
    c.coinCost = c.diamondCost = 10;
    return c;
  }
};

TEST_F(Lootboxes, ContentsAreRolledOnceSortedAndStableAcrossARestart) {
  lootboxes_->AddLootbox("SC_SmalBox");
  const auto first = lootboxes_->PopLootbox("SC_SmalBox");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->loot.size(), 4u);
  // Neighbours are compared from index 1: rarity must not fall, and within one rarity the score
  // must not fall.
  for (size_t i = 1; i < first->loot.size(); ++i) {
    const auto& a = *first->loot[i - 1];
    const auto& b = *first->loot[i];
    EXPECT_TRUE(a.rarity < b.rarity || (a.rarity == b.rarity && a.itemScore <= b.itemScore));
  }
  EXPECT_EQ(lootboxes_->PopLootbox("SC_SmalBox")->loot, first->loot);  // the same objects
  SaveAll();
  Build();
  // The type query takes several kinds joined as flags. Only the small box was added, so it is the
  // one that comes back.
  const auto reloaded = lootboxes_->PopLootbox(LootboxType::SoftCurrency | LootboxType::HardCurrency);
  ASSERT_TRUE(reloaded);
  ASSERT_EQ(reloaded->loot.size(), first->loot.size());
  // After the rebuild the items are compared by their text, since loaded items need not be the
  // objects held in first.
  for (size_t i = 0; i < reloaded->loot.size(); ++i) EXPECT_EQ(reloaded->loot[i]->ToString(), first->loot[i]->ToString());
  EXPECT_FALSE(lootboxes_->PopLootbox(LootboxType::Recycle));
  EXPECT_FALSE(lootboxes_->PopLootbox("R_RecyBox"));
}

TEST_F(Lootboxes, CreatingReplacesStoredContentsAndTiersFallBack) {
  lootboxes_->AddLootbox("SC_SmalBox");
  const auto stored = lootboxes_->PopLootbox("SC_SmalBox");
  // The -1 stands for no level given. The call adds a second box of the kind and rolls anew,
  // overwriting the contents stored by the first pop.
  const auto created = lootboxes_->CreateAndPopupForId("SC_SmalBox", -1);
  EXPECT_EQ(lootboxes_->Count("SC_SmalBox"), 2);
  EXPECT_NE(lootboxes_->PopLootbox("SC_SmalBox")->loot, stored->loot);
  EXPECT_EQ(lootboxes_->PopLootbox("SC_SmalBox")->loot, created->loot);

  // Cleared so that the message checked below can only come from the chest call.
  log_.Clear();
  const auto chest = lootboxes_->CreateAndPopForType(LootboxType::WinStreakLootbox, -1);
  ASSERT_TRUE(chest);
  EXPECT_TRUE(log_.Contains("without a lootboxLevel given, using lootboxLevel 1 as default!"));
  EXPECT_EQ(chest->lootBoxlevel, 1);
  EXPECT_EQ(chest->loot.size(), 3u);
  // Level 7 lies beyond the two tiers, so the last one is used and gives 4 items.
  EXPECT_EQ(lootboxes_->CreateAndPopupForId("WSL_Chest", 7)->loot.size(), 4u);
  EXPECT_FALSE(lootboxes_->CreateAndPopForType(LootboxType::TutorialLootbox, -1));
}

TEST_F(Lootboxes, AClaimLandsEveryItemBeforeTheBoxGoes) {
  lootboxes_->AddLootbox("SC_SmalBox");
  lootboxes_->AddLootbox("SC_SmalBox");
  auto box = lootboxes_->PopLootbox("SC_SmalBox");
  // With the four items forced into one slot, the overflow is exact: 498 + 4 = 502 leaves two
  // pending.
  for (ItemPtr& item : box->loot) item->slot = ItemSlotType::Head;
  Fill(ItemSlotType::Head, 498);
  std::vector<std::string> order;
  // Both callbacks record the box count they see. Starting from two boxes, a 1 proves the claimed
  // box was already gone when they ran, and the vector also fixes their order.
  items_->links.LootboxOpened = [&](const qv::LootboxDefinition& b) {
    order.push_back("analytics sees " + std::to_string(lootboxes_->Count(b.id)));
  };
  items_->onClaimContents.AddListener([&](const qv::LootboxDefinition& b) {
    order.push_back("later sees " + std::to_string(lootboxes_->Count(b.id)));
  });
  items_->onClaimContents.Invoke(*box);
  // Holds is true for the two pending items as well, so no loot is lost to a full slot.
  for (const ItemPtr& item : box->loot) EXPECT_TRUE(inventory_->Holds(item));
  EXPECT_EQ(inventory_->PendingCount(), 2);
  EXPECT_EQ(lootboxes_->Count("SC_SmalBox"), 1);
  EXPECT_FALSE(lootboxes_->LastOpened().ContainsKey("SC_SmalBox"));
  EXPECT_EQ(order, (std::vector<std::string>{"analytics sees 1", "later sees 1"}));

  // A kind the configuration dropped is skipped by the query, and its claim
  // still removes it.
  settings_->lootboxSettings->lootBoxes.erase(settings_->lootboxSettings->lootBoxes.begin());
  // One small box is still owned here, yet the query returns nothing because its kind has no
  // configuration.
  EXPECT_FALSE(lootboxes_->PopLootbox(LootboxType::SoftCurrency));
  EXPECT_FALSE(lootboxes_->CreateAndPopupForId("SC_SmalBox", -1));
  EXPECT_TRUE(log_.Contains("is not configured"));
}

// Rejected rows differ from acceptable ones in one way: a zero or negative price, an art pack of 3
// where the handler is given 2, a drop table outside the passed list, or an unaccepted type.
TEST_F(Lootboxes, TheRemoteKindsAreCheckedWholeThenReplaceOrAppend) {
  struct Case {
    std::string kind;
    bool accepted;
  } cases[] = {
      {R"({"uniqueID": "HC_MediBox", "type": 2, "diamondCost": 55, "artPack": 0, "dropTableType": 200, "itemsToDrop": 3})", true},
      {R"({"uniqueID": "HC_MediBox", "type": 2, "diamondCost": 0, "artPack": 0, "dropTableType": 200})", false},
      {R"({"uniqueID": "SC_New", "type": 1, "coinCost": -4, "artPack": 0, "dropTableType": 200})", false},
      {R"({"uniqueID": "SC_New", "type": 1, "coinCost": 4, "artPack": 3, "dropTableType": 200})", false},
      {R"({"uniqueID": "SC_New", "type": 1, "coinCost": 4, "artPack": 1, "dropTableType": 202})", false},
      {R"({"uniqueID": "SC_New", "type": 64, "coinCost": 4, "artPack": 1, "dropTableType": 200})", false},
      {R"({"uniqueID": "SC_New", "type": 1, "coinCost": 4, "artPack": 1, "dropTableType": 200})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    log_.Clear();
    progressiontest::FakeRemote remote;
    remote.texts["lootbox_config"] = R"({"lootBoxes": [)" + c.kind + "]}";
    // A fresh copy for each row, so an accepted kind does not carry over into the next row's
    // count.
    qv::LootboxSettings s = settings_->lootboxSettings;
    qv::LootboxRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    s.HandleLootboxRemoteSettings(&holder, remote.get(), 2,
                                  {qv::ItemDroptableType::LootboxSmall, qv::ItemDroptableType::WinStreakLootbox});
    EXPECT_EQ(log_.Contains("[Remote Config] Using default settings for lootbox_config."), !c.accepted);
    // A known id replaces its entry in place, keeping four kinds at the same index. A new id is
    // appended, making five, and a rejected one leaves the four defaults.
    if (c.kind.find("HC_MediBox") != std::string::npos && c.accepted) {
      EXPECT_EQ(s.lootBoxes.size(), 4u);
      EXPECT_EQ(s.lootBoxes[1].diamondCost, 55);
    } else {
      EXPECT_EQ(s.lootBoxes.size(), c.accepted ? 5u : 4u);
    }
  }
  qv::LootboxConfig small;
  small.type = LootboxType::SoftCurrency;
  small.displayName = "Small Box";
  // The id joins a prefix for the type with the shortened name: "Small" is cut to "Smal" and "Box"
  // stays whole.
  small.GenerateID();
  EXPECT_EQ(small.uniqueID, "SC_SmalBox");
}

TEST_F(Lootboxes, RecyclingScoresTowardATargetAndAClaimKeepsTheSurplus) {
  settings_->itemSettings->recycleSettings = {0, ItemRarity::Common, 500, 1000, false};
  playerLevel_ = 3;
  qv::RecycleProgress& progress = recycle_->GetProgress();
  // Level 3 gives 500 + 3 * 1000 = 3500.
  EXPECT_EQ(progress.currentTarget, 3500);
  int available = 0;
  recycle_->onRecycleAvailable = [&] { ++available; };
  std::vector<ItemPtr> junk;
  // The running total goes 3000, 3500, 4200, so the second item meets the target exactly and the
  // third passes it.
  for (int score : {3000, 500, 700}) {
    junk.push_back(MakeItem(ItemSlotType::Body, ItemRarity::Common, 1, score));
    inventory_->AddItem(junk.back());
  }
  recycle_->RecycleItems(junk);
  EXPECT_EQ(available, 2);  // once per item that keeps it at or above the target
  EXPECT_EQ(recycle_->GetProgress().currentAmount, 4200);
  int claimed = 0;
  recycle_->onRecycleClaimed = [&] { ++claimed; };
  EXPECT_TRUE(recycle_->ClaimRecycle());
  EXPECT_EQ(claimed, 1);
  // The claim takes off the target and keeps the rest: 4200 - 3500 = 700, too little for a second
  // claim.
  EXPECT_EQ(recycle_->GetProgress().currentAmount, 700);
  EXPECT_FALSE(recycle_->ClaimRecycle());

  // The player level is still 3, so a target recomputed on load would show up as something other
  // than 1.
  recycle_->SetTutorialTarget();
  SaveAll();
  Build();
  EXPECT_EQ(recycle_->GetProgress().currentTarget, 1);  // the tutorial's target is stored
  EXPECT_EQ(recycle_->GetProgress().currentAmount, 0);
}

}  // namespace
