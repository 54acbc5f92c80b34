// Rolling items: levels, tiers, stats, names, safe items from broken tables,
// and the same seed giving the same items.
#include <gtest/gtest.h>

#include "items/ItemFixtures.h"
#include "items/ItemSettings.h"

namespace {

using namespace itemtest;
using qv::ItemDroptableType;
using qv::ItemStatCatagory;
using qv::ItemStatType;

class Generation : public ItemTest {};

TEST_F(Generation, LevelsAreClampedAndTiersFallBack) {
  qv::ItemSettings& s = settings_->itemSettings;
  s.upgradeableItemDropSettings = {{}};
  auto& tiered = s.upgradeableItemDropSettings[0];
  tiered.droptableType = ItemDroptableType::UpgradeableLootbox;
  tiered.itemLevelChances = {{0, 1}};
  // Each tier can give just one rarity, so the rarity of an item shows which tier was used.
  for (ItemRarity r : {ItemRarity::Common, ItemRarity::Rare, ItemRarity::Epic}) tiered.tiers.push_back({{{r, 1}}, 1});
  levelCap_ = 12;
  // Levels are held between 1 and the cap of 12: 0 and -7 become 1, 99 becomes 12, and both ends
  // themselves are kept.
  struct { int level, expected; } levels[] = {{0, 1}, {-7, 1}, {5, 5}, {12, 12}, {99, 12}};
  for (auto c : levels) EXPECT_EQ(items_->CreateItem(ItemRarity::Common, c.level, true)->levelReq, c.expected);

  // Tiers count from 1, so tier 2 reads the second row, Rare. Tier 9 is past the end and takes the
  // last row, Epic, without a warning; -1 means no tier was given, which takes the first row and
  // logs it.
  struct { int tier; ItemRarity rarity; bool warns; } tiers[] = {
      {-1, ItemRarity::Common, true}, {2, ItemRarity::Rare, false}, {9, ItemRarity::Epic, false}};
  for (auto c : tiers) {
    // Cleared for each case, or the warning of the first one would still be found in the later
    // ones.
    log_.Clear();
    const ItemPtr item = items_->CreateRandomItem(5, ItemDroptableType::UpgradeableLootbox, false, c.tier);
    EXPECT_EQ(item->rarity, c.rarity) << c.tier;
    EXPECT_EQ(log_.Contains("without a tier given, using tier 1 as default!"), c.warns);
  }
  // A basic table ignores the tier.
  EXPECT_EQ(items_->CreateRandomItem(5, ItemDroptableType::Default, true, 9)->rarity, ItemRarity::Common);
}

TEST_F(Generation, StatsAreBoughtFromTheScoreBudget) {
  qv::ItemSettings& s = settings_->itemSettings;
  s.statSettings = {{ItemStatCatagory::Health, ItemStatType::Flat, "", 2, 5}};
  // A budget of 12 at cost 5 buys 12 / 5 = 2 ranks, and the 2 points left over are not spent.
  auto stats = items_->GenerateStats(12, 4);
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].rank, 2);

  s.statSettings = {{ItemStatCatagory::Health, ItemStatType::Flat, "", 2, 5},
                    {ItemStatCatagory::Damage, ItemStatType::Flat, "", 2, 20}};
  // Damage costs 20 and can never be paid from 10, so Health must come out each time with 10 / 5 =
  // 2 ranks. The loop is there because the choice of stats is random.
  for (int i = 0; i < 20; ++i) {
    stats = items_->GenerateStats(10, 4);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].statCatagory, ItemStatCatagory::Health);
    EXPECT_EQ(stats[0].rank, 2);
  }
  // Highest rank first; never more rows than allowed.
  s.statSettings = {{ItemStatCatagory::Health, ItemStatType::Flat, "", 2, 1},
                    {ItemStatCatagory::Damage, ItemStatType::Flat, "", 2, 1},
                    {ItemStatCatagory::Firerate, ItemStatType::Percentage, "", 1.1f, 1}};
  // Three stats are on offer but two rows are allowed. At cost 1 each rank uses one point, so the
  // ranks must add up to the full budget of 60 however they are split.
  stats = items_->GenerateStats(60, 2);
  ASSERT_LE(stats.size(), 2u);
  int total = 0;
  for (size_t i = 0; i < stats.size(); ++i) {
    total += stats[i].rank;
    if (i > 0) {
      // Equal neighbours are allowed, since an even split such as 30 and 30 is a valid result.
      EXPECT_GE(stats[i - 1].rank, stats[i].rank);
    }
  }
  EXPECT_EQ(total, 60);
}

TEST_F(Generation, NamesTakeAPrefixForTheUpgradeAndASuffixFromRare) {
  qv::ItemSettings& s = settings_->itemSettings;
  const auto upgrade = static_cast<qv::UpgradeType>(7);
  s.itemNamePrefixes = {{upgrade, "Blazing"}};
  s.itemNameSuffixes = {{ItemStatCatagory::Health, ItemStatType::Flat, "of the Ox"}};
  // The name is prefix, base name and suffix joined by spaces. The same stat and upgrade at Common
  // below lose the suffix but keep the prefix.
  EXPECT_EQ(items_->CreateName("Helmet", ItemStatCatagory::Health, ItemStatType::Flat, upgrade, ItemRarity::Rare),
            "Blazing Helmet of the Ox");
  EXPECT_EQ(items_->CreateName("Helmet", ItemStatCatagory::Health, ItemStatType::Flat, upgrade, ItemRarity::Common),
            "Blazing Helmet");
  // Without a stat there is nothing to look a suffix up by, and upgrade 0 has no prefix, so even
  // an Epic item keeps the bare name.
  EXPECT_EQ(items_->CreateName("Helmet", std::nullopt, std::nullopt, qv::UpgradeType{0}, ItemRarity::Epic), "Helmet");

  // Upgrades come only from those unlocked.
  s.rarityUpgradeTypes = {{ItemRarity::Common, {upgrade, static_cast<qv::UpgradeType>(8)}}};
  // The table lists two upgrades for Common, but no link says what is unlocked yet, so the result
  // is 0, no upgrade.
  EXPECT_EQ(items_->GetRandomUpgrade(ItemRarity::Common), qv::UpgradeType{0});
  items_->links.UnlockedUpgrades = [upgrade] { return std::vector<qv::UpgradeType>{upgrade}; };
  // Of the listed 7 and 8 just 7 is unlocked, so the draw has a single candidate and the result is
  // certain.
  EXPECT_EQ(items_->GetRandomUpgrade(ItemRarity::Common), upgrade);
}

TEST_F(Generation, BrokenTablesStillGiveASafeItemWithALogLine) {
  qv::ItemSettings& s = settings_->itemSettings;
  // Each case breaks one table through its function and names the log line that must follow. The
  // unknown table case needs no change, because the fixture authors a Default table alone.
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    ItemDroptableType table;
    const char* line;
  } cases[] = {
      {"zero rarity weights", [&] { s.itemDropSettings[0].rarityChances = {{ItemRarity::Epic, 0}}; },
       ItemDroptableType::Default, "draw nothing; the item is common"},
      {"no level rows", [&] { s.itemDropSettings[0].itemLevelChances.clear(); }, ItemDroptableType::Default,
       "draw nothing; the item has the player's level"},
      {"unknown table", [] {}, ItemDroptableType::LootboxLarge, "No drop table LootboxLarge"},
      {"stat count 0", [&] { s.statsPerRarity = {{ItemRarity::Common, qv::MinMaxInt(0, 0)}}; },
       ItemDroptableType::Default, "A stat count below 1"},
      {"budget buys nothing", [&] { s.statSettings[0].cost = 100000; }, ItemDroptableType::Default,
       "buys no stat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the four tables back in working order before each case, so a failure comes from that
    // case's own change and not from one left over.
    s.itemDropSettings[0].itemLevelChances = {{0, 1}};
    s.itemDropSettings[0].rarityChances = {{ItemRarity::Common, 1}};
    s.statsPerRarity = {{ItemRarity::Common, qv::MinMaxInt(1, 1)}};
    s.statSettings = {{ItemStatCatagory::Health, ItemStatType::Flat, "", 2, 5}};
    c.breakIt();
    log_.Clear();
    const ItemPtr item = items_->CreateRandomItem(5, c.table, true, -1);
    ASSERT_NE(item, nullptr);
    // The fallback is the same for each case: Common and the player's level 5. In the zero weight
    // case this also shows that the Epic row was not taken.
    EXPECT_EQ(item->rarity, ItemRarity::Common);
    EXPECT_EQ(item->levelReq, 5);
    EXPECT_GE(static_cast<int>(item->slot), 0);
    // Neither the fixture nor these cases author item looks, so the item gets this name instead of
    // one from a look.
    EXPECT_EQ(item->name, "NO VISUAL");
    EXPECT_TRUE(log_.Contains(c.line));
  }
}

TEST_F(Generation, TheSameSeedGivesTheSameItems) {
  qv::ItemSettings& s = settings_->itemSettings;
  // Several weighted rows in each table, a score spread and three stats give the draws room to
  // differ. With the fixture's one-row tables, equal results would prove nothing.
  s.itemDropSettings[0].rarityChances = {{ItemRarity::Common, 5}, {ItemRarity::Rare, 3}, {ItemRarity::Epic, 2}};
  s.itemDropSettings[0].itemLevelChances = {{-1, 1}, {0, 1}, {2, 1}};
  s.deviateItemScore = qv::MinMaxFloat(0.8f, 1.2f);
  s.statSettings = {{ItemStatCatagory::Health, ItemStatType::Flat, "", 2, 5},
                    {ItemStatCatagory::Damage, ItemStatType::Flat, "", 2, 7},
                    {ItemStatCatagory::Firerate, ItemStatType::Percentage, "", 1.1f, 9}};
  s.statsPerRarity = {{ItemRarity::Common, qv::MinMaxInt(1, 3)}};
  auto roll = [&] {
    // The seed has to be set before Initialize. In the other order the second roll would be seeded
    // from whatever state the first one left behind.
    platform::Random::InitState(99);
    items_->Initialize(hub_);  // the item random is seeded from the shared one
    std::vector<std::string> texts;
    // The items are compared as text, since each roll makes new objects whose pointers would never
    // match.
    for (int i = 0; i < 12; ++i)
      texts.push_back(items_->CreateRandomItem(6, ItemDroptableType::Default, true, -1)->ToString());
    return texts;
  };
  const auto first = roll();
  EXPECT_EQ(first, roll());
  // Twelve items with more than one distinct text show that the rolls vary, so the equality above
  // is not that of a constant.
  EXPECT_NE(std::set<std::string>(first.begin(), first.end()).size(), 1u);
}

}  // namespace
