#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/serial/Json.h"
#include "toolkit/AutoEnum.h"
#include "toolkit/CompoundInterest.h"

namespace qv {
namespace {

struct Expected {
  std::string name;
  int id;
  bool inUse;
};

void ExpectEntries(const AutoEnum& list, const std::vector<Expected>& expected) {
  ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].name, expected[i].name);
    EXPECT_EQ(list[i].ID, expected[i].id);
    EXPECT_EQ(list[i].inUse, expected[i].inUse);
  }
}

AutoEnum Make(const std::vector<std::string>& names) {
  AutoEnum list;
  for (const auto& n : names) list.Add(EnumEntry(n));
  return list;
}

TEST(AutoEnumTest, NewEntryHasNoIdYet) {
  const EnumEntry entry;
  EXPECT_EQ(entry.ID, INT_MIN);
  EXPECT_TRUE(entry.inUse);
  EXPECT_EQ(platform::serial::ToJson(entry).dump(), R"({"inUse":true,"name":"","ID":-2147483648})");
}

TEST(AutoEnumTest, RebuildFromKeepsDropsAndAppends) {
  AutoEnum shuffled = Make({"A", "B", "C"});
  shuffled[2].inUse = false;
  shuffled.RebuildFrom({"C", "A"});
  ExpectEntries(shuffled, {{"A", 1, true}, {"C", 0, false}});

  AutoEnum grown = Make({"A", "B"});
  grown.RebuildFrom({"X", "B"});
  ExpectEntries(grown, {{"B", 1, true}, {"X", 0, true}});

  AutoEnum empty;
  empty.RebuildFrom({"P", "Q"});
  ExpectEntries(empty, {{"P", 0, true}, {"Q", 1, true}});

  AutoEnum cleared = Make({"A"});
  cleared.RebuildFrom({});
  EXPECT_EQ(cleared.Count(), 0);

  int seen = 0;
  for (const EnumEntry& e : empty) seen += e.ID;
  EXPECT_EQ(seen, 1);
}

TEST(CompoundInterestTest, FormulaTable) {
  auto basic = [](double base, double rate) {
    BasicCompoundInterestData d;
    d.base = base;
    d.interestRate = rate;
    return d;
  };
  auto compound = [](double base, double rate, int times) {
    CompoundInterestData d;
    d.base = base;
    d.interestRate = rate;
    d.timesPerThing = times;
    return d;
  };
  AdvCompoundInterestData adv;
  adv.base = 10;
  adv.interestRate = 0;
  adv.interestFloor = 1.05;

  struct Case {
    std::string name;
    const BasicCompoundInterestData* data;
    double level;
    double expected;
  };
  const BasicCompoundInterestData defaults;
  const CompoundInterestData compoundDefaults;
  const AdvCompoundInterestData advDefaults;
  const CompoundInterestData price = compound(100, 0.1, 1);
  const CompoundInterestData monthly = compound(1, 0.12, 12);
  const BasicCompoundInterestData half = basic(1, 1);
  const std::vector<Case> cases = {
      {"basic level 0", &defaults, 0, 1},
      {"basic level 10", &defaults, 10, 1024},
      {"compound level 10", &compoundDefaults, 10, 1024},
      {"adv level 10", &advDefaults, 10, 1024},
      {"price level 1", &price, 1, 110},
      {"price level 10", &price, 10, 100 * std::pow(1.1, 10)},
      {"monthly", &monthly, 1, std::pow(1.01, 12)},
      {"adv floor", &adv, 3, 10 * std::pow(1.05, 3)},
      {"fractional level", &half, 0.5, std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.data->Calculate(c.level), c.expected, 1e-9 * std::max(1.0, c.expected));
  }
  EXPECT_NEAR(price.Calculate(10), 259.37424601, 1e-6);
  EXPECT_DOUBLE_EQ(adv.Body(), 1.05);
  EXPECT_DOUBLE_EQ(compound(1, 0.5, 2).Body(), 1.25);
}

TEST(CompoundInterestTest, UnsignedFormRoundsAndSaturates) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t start;
    double rate;
    int times;
    double things, floor;
    std::uint64_t expected;
  };
  const std::vector<Case> cases = {
      {100, 0.1, 1, 1, 1, 110},  {5, 0, 1, 1, 0.5, 2},  // 2.5 rounds to the even 2
      {7, 0, 1, 1, 0.5, 4},                             // 3.5 rounds to 4
      {1000, 1, 1, 80, 1, kMax},                        // far above 2^64
      {kMax, 1, 1, 1, 1, kMax},  {10, -3, 1, 1, 0, 0},  // negative result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(CompoundInterest::Calculate(c.start, c.rate, c.times, c.things, c.floor), c.expected);
  }
  EXPECT_DOUBLE_EQ(CompoundInterest::Calculate(2.0, 1.0, 1, 3.0, 1.0), 16.0);
}

TEST(CompoundInterestTest, IncrementalCostUsesItsFormulaAndReadsFromJson) {
  IncrementalCost cost;
  EXPECT_EQ(cost.maxLevel, 25);
  EXPECT_DOUBLE_EQ(cost.GetCost(3), 8);
  EXPECT_DOUBLE_EQ(cost.GetCost(40), std::pow(2.0, 40));  // the cap is for callers

  platform::serial::ReadContext ctx("cost");
  ASSERT_TRUE(platform::serial::ReadJsonText(
      R"({"name":"speed","cost":{"base":50,"interestRate":0.2},"maxLevel":5})", cost, ctx));
  EXPECT_EQ(cost.name, "speed");
  EXPECT_EQ(cost.cost.timesPerThing, 1);
  EXPECT_NEAR(cost.GetCost(2), 72, 1e-9);
}

}  // namespace
}  // namespace qv
