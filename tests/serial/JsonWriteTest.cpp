#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "SerialFixtures.h"

namespace {

using platform::serial::Json;
using platform::serial::ReadContext;
using platform::serial::ReadJsonText;
using platform::serial::ToJson;
using platform::serial::ToJsonText;
using platform::serial::WriteOptions;

fixture::Campaign FullCampaign() {
  fixture::Campaign c;
  c.seed = -123456;
  c.totalScore = -9007199254740993;  // not representable as a double
  c.difficulty = 255;
  c.checksum = 18446744073709551615u;
  c.gravity = -9.81f;
  c.elapsed = 1234.5678901234567;
  c.hardcore = true;
  c.title = "Gate \"run\" \xC3\xA9";
  c.bestDrop = ItemRarity::Epic;
  c.startLane = fixture::Lane::Right;
  c.rewards = {{"coin", 3, ItemRarity::Common}, {"gem", 1, ItemRarity::Rare}};
  c.inventory = {{"potion", 2}, {"key", 0}};
  c.slotNames = {{1, "head"}, {-7, "hidden"}, {30, "back"}};
  c.dropsByRarity = {{ItemRarity::Rare, 4}, {ItemRarity::Epic, 1}};
  c.splits = {0.1, 2.25};
  c.gridSize = {8, 12};
  c.bestTime = 0;  // engaged but zero must not come back as empty
  c.bonus = fixture::Reward{"chest", 1, ItemRarity::Epic};
  c.boss.id = "warden";
  c.boss.health = 500;
  c.boss.rage = 0.3f;
  c.boss.home = fixture::Biome::Forest;
  return c;
}

TEST(ToJson, RoundTripGivesAnEqualObject) {
  for (const WriteOptions options : {WriteOptions{}, WriteOptions{.enumsAsNames = true}}) {
    for (const int indent : {2, -1}) {
      SCOPED_TRACE(testing::Message() << "names " << options.enumsAsNames << " indent " << indent);
      const fixture::Campaign original = FullCampaign();
      const std::string text = ToJsonText(original, indent, options);
      fixture::Campaign back;
      ReadContext ctx;
      ASSERT_TRUE(ReadJsonText(text, back, ctx)) << text;
      EXPECT_TRUE(ctx.Diagnostics().empty()) << text;
      EXPECT_EQ(back, original) << text;
    }
  }
}

TEST(ToJson, EmptyOptionalsAndPointersWriteNullAndReadBackEmpty) {
  fixture::Loadout loadout;
  loadout.secondary = std::make_unique<fixture::Reward>(fixture::Reward{"bow", 2, ItemRarity::Rare});
  const Json j = ToJson(loadout);
  EXPECT_TRUE(j["primary"].is_null());
  EXPECT_EQ(j["secondary"]["item"], "bow");

  fixture::Loadout back;
  back.primary = std::make_shared<fixture::Reward>();
  ReadContext ctx;
  ASSERT_TRUE(platform::serial::ReadJson(j, back, ctx));
  EXPECT_FALSE(back.primary);
  ASSERT_TRUE(back.secondary);
  EXPECT_EQ(*back.secondary, *loadout.secondary);
}

TEST(ToJson, FieldsInDeclarationOrderBaseFirst) {
  const std::string text = ToJsonText(fixture::Boss{}, -1);
  EXPECT_EQ(text, R"({"id":"unit","health":10,"rage":1.0,"home":4})");
}

TEST(ToJson, EnumsAreNumbersUnlessNamesAreAsked) {
  fixture::Campaign c;
  c.bestDrop = ItemRarity::Rare;
  c.startLane = fixture::Lane::Middle;
  c.dropsByRarity = {{ItemRarity::Epic, 1}};
  c.boss.home = static_cast<fixture::Biome>(9);  // has no name

  const Json numbers = ToJson(c);
  EXPECT_EQ(numbers["bestDrop"], 1);
  EXPECT_EQ(numbers["dropsByRarity"], Json::parse(R"({"2": 1})"));

  const Json names = ToJson(c, {.enumsAsNames = true});
  EXPECT_EQ(names["bestDrop"], "Rare");
  EXPECT_EQ(names["dropsByRarity"], Json::parse(R"({"Epic": 1})"));
  EXPECT_EQ(names["startLane"], 1);  // no name table
  EXPECT_EQ(names["boss"]["home"], 9);
}

TEST(ToJson, UnorderedMapsAreWrittenInKeyOrder) {
  fixture::Campaign c;
  c.slotNames = {{30, "c"}, {-7, "a"}, {1, "b"}, {4, "d"}};
  EXPECT_EQ(ToJson(c)["slotNames"].dump(), R"({"-7":"a","1":"b","30":"c","4":"d"})");
}

TEST(ToJson, FloatsUseTheShortestTextThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.1f, "0.1"},
      {-9.81f, "-9.81"},
      {1.0f / 3.0f, "0.33333334"},
      {100.0f, "100.0"},
      {16777216.0f, "16777216.0"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},  // smallest denormal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToJson(c.value).dump(), c.text);
  }
}

TEST(ToJson, EveryFloatReadsBackBitForBit) {
  // A sweep across all exponents, including denormals and both signs.
  for (std::uint64_t bits = 0; bits < 0xFFFFFFFFull; bits += 7919 * 13) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value)) continue;
    float back = 0;
    ReadContext ctx;
    ASSERT_TRUE(ReadJsonText(ToJson(value).dump(), back, ctx));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << ToJson(value).dump();
  }
}

TEST(ToJsonText, IndentControlsLayout) {
  fixture::EnergySettings energy;
  EXPECT_EQ(ToJsonText(energy, -1), R"({"costPerRun":5,"rechargeSeconds":30.0})");
  EXPECT_EQ(ToJsonText(energy), "{\n  \"costPerRun\": 5,\n  \"rechargeSeconds\": 30.0\n}");
}

TEST(ToJson, HookFormIsUsed) {
  EXPECT_EQ(ToJson(fixture::Vec3{0.1f, -2, 3}).dump(), "[0.1,-2.0,3.0]");
}

}  // namespace
