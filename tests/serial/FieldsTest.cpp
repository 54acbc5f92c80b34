#include <gtest/gtest.h>

#include "SerialFixtures.h"

namespace {

using namespace platform::serial;

static_assert(Described<fixture::Sample>);
static_assert(Described<const fixture::Boss>);
static_assert(!Described<int>);
static_assert(!Described<std::string>);

static_assert(IsSequence<std::vector<int>> && IsSequence<std::list<fixture::Reward>> &&
              IsSequence<std::array<float, 3>>);
static_assert(!IsSequence<std::string>);
static_assert(IsFixedSequence<std::array<int, 2>> && !IsFixedSequence<std::vector<int>>);

static_assert(IsMap<std::map<std::string, int>> && IsMap<std::unordered_map<int, float>> &&
              IsMap<std::map<ItemRarity, int>>);
static_assert(!IsMap<std::map<double, int>>);  // no faithful text form for the key

static_assert(IsOptional<std::optional<int>> && !IsOptional<int>);
static_assert(IsOwningPointer<std::shared_ptr<fixture::Reward>> && IsOwningPointer<std::unique_ptr<fixture::Reward>>);
static_assert(!IsOwningPointer<std::unique_ptr<int[]>>);

static_assert(NamedEnum<ItemRarity> && NamedEnum<fixture::Biome> && !NamedEnum<fixture::Lane>);
static_assert(EnumToName(ItemRarity::Rare) == "Rare");
static_assert(EnumToName(fixture::Biome::Forest) == "Forest");

TEST(EnumNames, MapBothWaysAndRefuseTheUnknown) {
  EXPECT_EQ(EnumToName(static_cast<ItemRarity>(42)), "");
  EXPECT_EQ(EnumToName(fixture::Lane::Left), "");

  ItemRarity rarity = ItemRarity::Common;
  EXPECT_TRUE(EnumFromName("Epic", rarity));
  EXPECT_EQ(rarity, ItemRarity::Epic);
  EXPECT_FALSE(EnumFromName("epic", rarity));
  EXPECT_FALSE(EnumFromName("", rarity));
  EXPECT_EQ(rarity, ItemRarity::Epic);

  fixture::Lane lane = fixture::Lane::Middle;
  EXPECT_FALSE(EnumFromName("Left", lane));
  EXPECT_EQ(lane, fixture::Lane::Middle);
}

TEST(ForEachField, VisitsInDeclarationOrderWithBaseFirst) {
  fixture::Boss boss;
  std::vector<std::string> names;
  ForEachField(boss, [&](const char* name, auto&) { names.emplace_back(name); });
  EXPECT_EQ(names, (std::vector<std::string>{"id", "health", "rage", "home"}));

  // Visitors get real references: a reader can assign through them.
  ForEachField(boss, [](const char* name, auto& field) {
    if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, int>) {
      if (std::string_view(name) == "health") field = 77;
    }
  });
  EXPECT_EQ(boss.health, 77);
}

TEST(ReadContext, PathJoinsKeysAndIndices) {
  ReadContext ctx("f.json");
  ctx.SetLogging(false);
  {
    auto a = ctx.EnterKey("waves");
    auto b = ctx.EnterIndex(2);
    auto c = ctx.EnterKey("enemies");
    auto d = ctx.EnterIndex(0);
    EXPECT_EQ(ctx.Path(), "waves[2].enemies[0]");
    ctx.Error("bad");
  }
  EXPECT_EQ(ctx.Path(), "");
  ctx.Warning("top");
  EXPECT_EQ(ctx.Diagnostics()[0].Text(), "f.json: waves[2].enemies[0]: bad");
  EXPECT_EQ(ctx.Diagnostics()[1].Text(), "f.json: top");
  EXPECT_EQ(ctx.ErrorCount(), 1u);
  EXPECT_EQ(ctx.WarningCount(), 1u);
}

}  // namespace
