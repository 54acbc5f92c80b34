// The item record, the settings' lookups and the "items_config" override.
#include <gtest/gtest.h>

#include "items/ItemContentCheck.h"
#include "items/ItemSettings.h"
#include "items/ItemFixtures.h"

namespace {

using qv::ItemStatCatagory;
using qv::ItemStatType;
using namespace itemtest;

TEST(ItemRecord, FreshRecordStatValuesKeysAndOrder) {
  const qv::EquipableItemData fresh;
  // A new record is marked as unset: INVALID for rarity and slot, -1 for the numbers, and 0 for no
  // upgrade.
  EXPECT_EQ(fresh.rarity, ItemRarity::INVALID);
  EXPECT_EQ(fresh.slot, ItemSlotType::INVALID);
  EXPECT_EQ(fresh.levelReq, -1);
  EXPECT_EQ(fresh.itemVisualID, -1);
  EXPECT_EQ(fresh.itemScore, -1);
  EXPECT_EQ(static_cast<int>(fresh.upgrade), 0);
  EXPECT_TRUE(fresh.name.empty() && fresh.stats.empty() && !fresh.seen);

  qv::ItemSettings settings;
  settings.statSettings = {{ItemStatCatagory::Damage, ItemStatType::Percentage, "", 1.05f, 5},
                           {ItemStatCatagory::Health, ItemStatType::Flat, "", 2, 5}};
  // A percentage modifier is stored as a factor, and what counts per rank is the part above 1: 3 *
  // (1.05 - 1) = 0.15.
  EXPECT_NEAR(settings.GetStatValue({ItemStatCatagory::Damage, ItemStatType::Percentage, 3}), 0.15f, 1e-5f);
  // A flat modifier is multiplied by the rank, 3 * 2 = 6. A stat without a row in the settings is
  // worth 0, as the next line checks.
  EXPECT_FLOAT_EQ(settings.GetStatValue({ItemStatCatagory::Health, ItemStatType::Flat, 3}), 6);
  EXPECT_FLOAT_EQ(settings.GetStatValue({ItemStatCatagory::CoinDrop, ItemStatType::Flat, 3}), 0);

  const qv::ItemDictKey every(-1, ItemRarity::Common, ItemSlotType::Head);
  const qv::ItemDictKey first(0, ItemRarity::Common, ItemSlotType::Head);
  // The exact hash values are fixed here. Going from -1 to 0 in the first argument adds 49, and
  // the two keys are not equal although rarity and slot match.
  EXPECT_EQ(every.GetHashCode(), 4410);
  EXPECT_FALSE(every == first);
  EXPECT_EQ(first.GetHashCode(), 4459);

  const auto common30 = MakeItem(ItemSlotType::Gun, ItemRarity::Common, 30);
  const auto rare1 = MakeItem(ItemSlotType::Head, ItemRarity::Rare, 1);
  const auto rare2 = MakeItem(ItemSlotType::Head, ItemRarity::Rare, 2);
  // The comparers return a signed number. Rarity decides first, so a Rare item of level 1 ranks
  // above a Common one of level 30; level decides just between equal rarities.
  EXPECT_GT(qv::ItemSortRarityLevel{}(*rare1, *common30), 0);
  EXPECT_GT(qv::ItemSortRarityLevel{}(*rare2, *rare1), 0);
  // This comparer puts the slot before the rarity, so the Rare Head item sorts below the Common
  // Gun item.
  EXPECT_LT(qv::ItemSortSlotRarityLevel{}(*rare2, *common30), 0);  // Head before Gun
  // The text is a tab-separated header line followed by a line of values in the same order, with
  // enum values written by name.
  EXPECT_NE(common30->ToString().find("iScore\tLevelReq\tSlot\tRarity\tName\n10\t30\tGun\tCommon\tItem"),
            std::string::npos);
}

TEST(ItemSettingsLookups, ScoresTiersRaritiesAndTheVisualCatalogue) {
  testsupport::LogCapture log;
  qv::ItemSettings s;
  s.deviateItemScore = qv::MinMaxFloat(0.5f, 1.5f);
  // With the default base of 100 and 10 per level, level 5 scores 100 + 5 * 10 = 150. The spread
  // from 0.5 to 1.5 has its middle at 1 and so leaves the average unchanged.
  EXPECT_EQ(s.GetItemScore(5, ItemRarity::Common, true), 150);
  EXPECT_EQ(s.GetItemScoreAverage(5, ItemRarity::Common), 150);
  s.upgradeableItemDropSettings = {{}};
  s.upgradeableItemDropSettings[0].droptableType = qv::ItemDroptableType::UpgradeableLootbox;
  // Five tiers with the amounts 2 to 6, so tier n gives n + 1.
  for (int amount : {2, 3, 4, 5, 6}) s.upgradeableItemDropSettings[0].tiers.push_back({{}, amount});
  // A tier out of range uses the nearest one: 7 reads the fifth tier and gives 6, and 0 reads the
  // first and gives 2.
  struct { int tier, amount; } tiers[] = {{1, 2}, {5, 6}, {7, 6}, {0, 2}};
  for (auto t : tiers) EXPECT_EQ(s.GetUpgradeableItemAmount(qv::ItemDroptableType::UpgradeableLootbox, t.tier), t.amount);
  // A type without a table gives 0 items, not the amount of another table.
  EXPECT_EQ(s.GetUpgradeableItemAmount(qv::ItemDroptableType::WinStreakLootbox, 1), 0);

  // Two rows for Rare in different colours, blue first and red second, show which one a lookup
  // returns.
  s.itemRarity = {{ItemRarity::Rare, 0, 0, 1, 1}, {ItemRarity::Rare, 1, 0, 0, 1}};
  ASSERT_NE(s.GetRarityData(ItemRarity::Rare), nullptr);
  EXPECT_FLOAT_EQ(s.GetRarityData(ItemRarity::Rare)->color.b, 1);  // the first entry wins
  EXPECT_TRUE(log.Contains("DUPLICATE VISUAL RARITY FOUND!"));
  // A rarity without a row gives null and a log line, so callers have to check the result.
  EXPECT_EQ(s.GetRarityData(ItemRarity::Epic), nullptr);
  EXPECT_TRUE(log.Contains("Visual rarity not found: Epic"));

  auto look = [](int id, ItemSlotType slot) {
    qv::ItemVisuals v;
    v.uniqueID = id;
    v.slotType = slot;
    v.visualsName = "Look" + std::to_string(id);
    return v;
  };
  // World number 0 stands for every world, and other numbers count from 1, while the lookups below
  // take an index from 0. The entry with number 3 is therefore reached with index 2.
  qv::WorldItemVisuals everyWorld{0, {{ItemRarity::Common, qv::ItemSetType::Starter, {look(1, ItemSlotType::Head)}},
                                      {ItemRarity::Common, qv::ItemSetType::Bucket, {look(2, ItemSlotType::Head)}}}};
  // Id 2 is listed a second time on purpose, to bring up the duplicate log line.
  qv::WorldItemVisuals third{3, {{ItemRarity::Common, qv::ItemSetType::Safari,
                                  {look(3, ItemSlotType::Head), look(2, ItemSlotType::Head)}}}};
  s.worldItemVisuals = {everyWorld, third};
  EXPECT_NE(s.GetItemVisuals(1), nullptr);  // the starter look is found by id and set ...
  EXPECT_EQ(s.GetRarityItemVisualsBySet(qv::ItemSetType::Starter)->itemVisuals[0].uniqueID, 1);
  EXPECT_TRUE(log.Contains("Duplicate item ID! : 2"));
  // The draws are random, so each rule is checked many times. Index 0 can give just the Bucket
  // look 2, and index 2 adds look 3 to it.
  for (int i = 0; i < 40; ++i) {  // ... but never drawn
    const int inFirst = s.GetRandomVisualIDForSpecificWorld(0, ItemRarity::Common, ItemSlotType::Head);
    EXPECT_EQ(inFirst, 2);
    const int third2 = s.GetRandomVisualIDForSpecificWorld(2, ItemRarity::Common, ItemSlotType::Head);
    EXPECT_TRUE(third2 == 2 || third2 == 3);
    // With worlds unlocked up to index 1, the look of the third world must stay out of the draw.
    EXPECT_NE(s.GetRandomVisualIDForUnlockedWorlds(1, ItemRarity::Common, ItemSlotType::Head), 3);
  }
  bool sawThird = false;
  // The opposite check: once index 2 is unlocked, look 3 must be able to come up. Sixty draws make
  // missing it by chance very unlikely.
  for (int i = 0; i < 60; ++i)
    sawThird |= s.GetRandomVisualIDForUnlockedWorlds(2, ItemRarity::Common, ItemSlotType::Head) == 3;
  EXPECT_TRUE(sawThird);
  // No Epic look is authored, so the answer is -1, the same value an item without a look has.
  EXPECT_EQ(s.GetRandomVisualIDForSpecificWorld(0, ItemRarity::Epic, ItemSlotType::Head), -1);
}

// Each payload is read onto fresh authored settings.
TEST(ItemSettingsRemote, PayloadsAreCheckedWholeAndStatRowsLandOnTheCategorysFirstRow) {
  testsupport::LogCapture log;
  // These fields are valid by themselves, so a refusal comes from what a case adds. The extra
  // texts start with a comma because they are joined straight onto this one.
  const char* base = R"("perLevelItemScore": 12, "baseItemScore": 90, "deviateItemScore": {"min": 1, "max": 1})";
  struct Case {
    std::string extra;
    bool accepted;
  } cases[] = {
      {R"(, "statSettings": [{"statCatagory": 1, "statType": 0, "statModifier": 3, "cost": 7}])", true},
      {R"(, "statSettings": [{"statCatagory": 1, "statType": 0, "statModifier": 3, "cost": 0}])", false},
      {R"(, "statSettings": [{"statCatagory": 0, "statType": 0, "statModifier": 1, "cost": 1},
          {"statCatagory": 1, "statType": 0, "statModifier": 1, "cost": 1},
          {"statCatagory": 2, "statType": 1, "statModifier": 1, "cost": 1},
          {"statCatagory": 3, "statType": 1, "statModifier": 1, "cost": 1},
          {"statCatagory": 0, "statType": 1, "statModifier": 1, "cost": 1}])", false},
      {R"(, "itemDropSettings": [{"droptableType": 0, "itemLevelChances": [{"levelDeviate": 0, "chanceWeight": 0}],
          "rarityChances": [{"rarity": 0, "chanceWeight": 5}]}])", false},
      {R"(, "itemDropSettings": [{"droptableType": 0, "itemLevelChances": [{"levelDeviate": 2, "chanceWeight": 1}],
          "rarityChances": [{"rarity": 1, "chanceWeight": -5}, {"rarity": 0, "chanceWeight": 9}]}])", false},
      {R"(, "itemDropSettings": [{"droptableType": 7, "itemLevelChances": [{"levelDeviate": 2, "chanceWeight": 1}],
          "rarityChances": [{"rarity": 1, "chanceWeight": 5}]}])", false},
      {R"(, "itemDropSettings": [{"droptableType": 0, "itemLevelChances": [{"levelDeviate": 2, "chanceWeight": 1}],
          "rarityChances": [{"rarity": 1, "chanceWeight": 5}]}])", true},
      {R"(, "deviateItemScore": {"min": 2, "max": 1})", false},
  };
  // One bad value is enough to refuse a payload. A weight of -5 is refused although the two
  // weights still add up to 4, and so is a level table whose weights add up to 0. The last case
  // gives deviateItemScore again, with a min of 2 above its max of 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    log.Clear();
    progressiontest::FakeRemote remote;
    remote.texts["items_config"] = "{" + std::string(base) + c.extra + "}";
    // Settings and remote are new for each case, so an accepted payload cannot leave values behind
    // for the next one.
    qv::ItemSettings s;
    s.itemDropSettings = {{}};
    s.itemDropSettings[0].itemLevelChances = {{0, 1}};
    s.itemDropSettings[0].rarityChances = {{ItemRarity::Common, 1}};
    s.statSettings = {{ItemStatCatagory::Health, ItemStatType::Flat, "", 2, 5},
                      {ItemStatCatagory::Damage, ItemStatType::Percentage, "", 1.05f, 5},
                      {ItemStatCatagory::Damage, ItemStatType::Flat, "", 1, 5}};
    qv::ItemRemoteConfigSettings holder;
    // The holder is given the remote first, then the settings read the payload through the holder.
    holder.SetNewDataFlag(remote);
    s.HandleItemRemoteSettings(&holder, remote.get());
    EXPECT_EQ(log.Contains("[Remote Config] Using default settings for items_config."), !c.accepted);
    // The base fields are valid in each case, yet a refused payload must not change them: the
    // defaults 10 and 100 stay. This shows that the whole payload is checked before a value is
    // written.
    EXPECT_EQ(s.perLevelItemScore, c.accepted ? 12 : 10);
    EXPECT_EQ(s.baseItemScore, c.accepted ? 90 : 100);
    if (c.accepted && c.extra.find("statSettings") != std::string::npos) {
      // (Damage, Flat) lands on the first Damage row, a Percentage row.
      EXPECT_FLOAT_EQ(s.statSettings[1].statModifier, 3);
      EXPECT_EQ(s.statSettings[1].cost, 7);
      // The authored row that matches both category and type keeps its modifier of 1, because the
      // search stops at the first row of the category.
      EXPECT_FLOAT_EQ(s.statSettings[2].statModifier, 1);
    }
    if (c.accepted && c.extra.find("itemDropSettings") != std::string::npos) {
      // An accepted drop table replaces the authored rows: Common becomes Rare, and the level
      // deviation goes from 0 to 2.
      EXPECT_EQ(s.itemDropSettings[0].rarityChances[0].rarity, ItemRarity::Rare);
      EXPECT_EQ(s.itemDropSettings[0].itemLevelChances[0].levelDeviate, 2);
    }
    if (!c.accepted) { EXPECT_EQ(s.itemDropSettings[0].rarityChances[0].rarity, ItemRarity::Common); }
  }
}

}  // namespace

namespace {

TEST(ItemContent, TheCheckNamesMissingModelsTwiceUsedIdsAndWorldsWithoutALook) {
  qv::ItemSettings s;
  qv::ItemVisuals head;
  head.uniqueID = 1;
  head.slotType = qv::ItemSlotType::Head;
  head.model = "Items/HeadLook";
  // Copying head keeps its id 1, so this one look causes two problems: an id used twice and a
  // model that does not exist.
  qv::ItemVisuals lost = head;
  lost.model = "Items/Nowhere";
  s.worldItemVisuals = {{0, {{qv::ItemRarity::Common, qv::ItemSetType::Bucket, {head, lost}}}}};
  s.statSettings = {{qv::ItemStatCatagory::Health, qv::ItemStatType::Flat, "", 2, 0}};
  // The last argument answers whether a model path exists, so the check runs without real assets.
  // Here just "Items/HeadLook" does.
  const auto problems = qv::CheckItemContent(s, {}, {}, 1, [](const std::string& p) { return p == "Items/HeadLook"; });
  // Key and reason are joined before the search, so an expected text can cover both, as
  // "statSettings[0].cost: must be above 0" does.
  auto has = [&](const std::string& text) {
    for (const auto& p : problems)
      if ((p.key + ": " + p.reason).find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("the id 1 is used twice"));
  EXPECT_TRUE(has("no template \"Items/Nowhere\""));
  EXPECT_TRUE(has("statSettings[0].cost: must be above 0"));
  // Just a Common Head look is authored, so world 0 lacks a Rare one. The look is entered under
  // number 0 and still covers world 0, which is why the last check finds no complaint about
  // Common.
  EXPECT_TRUE(has("world 0 has no Rare Head look"));
  EXPECT_FALSE(has("world 0 has no Common Head look"));
}

}  // namespace
