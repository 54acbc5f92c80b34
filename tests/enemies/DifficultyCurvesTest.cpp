// Difficulty curves: the multiplier walk, band progress, the checks of
// authored and remote curves and the safe lookups the consumers use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/InternalUpgradeManager.h"
#include "enemies/MilestoneConfiguration.h"
#include "platform/serial/Json.h"
#include "run/WorldCollection.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

// Each level adds the increase of its band, and reaching a milestone adds that band's bonus too.
// Level 5 gives 1 + 5 x 0.1 + 0.5 = 2, level 10 gives 2 + 5 x 0.2 + 1 = 4, and each level after
// the last milestone adds 0.05.
MilestoneConfiguration Example() {
  MilestoneConfiguration c;
  c.baseValue = 1;
  c.milestoneLevels = {5, 10};
  c.increaseValues = {0.1f, 0.2f};
  c.bonusIncrease = {0.5f, 1};
  c.infiniteIncrease = 0.05f;
  return c;
}

TEST(DifficultyCurve, ExampleMultipliersAndProgress) {
  const MilestoneConfiguration c = Example();
  struct Row {
    int level;
    float multiplier;
    // The share of the current band already covered: level 3 is 3 / 5 = 0.6 and level 7 is (7 - 5)
    // / (10 - 5) = 0.4. A milestone starts the next band at 0, except the last one, from which the
    // progress stays at 1.
    float progress;
  };
  const Row rows[] = {{0, 1.0f, 0.0f},  {3, 1.3f, 0.6f}, {4, 1.4f, 0.8f},  {5, 2.0f, 0.0f},
                      {6, 2.2f, 0.2f},  {7, 2.4f, 0.4f}, {10, 4.0f, 1.0f}, {11, 4.05f, 1.0f},
                      {12, 4.1f, 1.0f}, {-3, 1.0f, 0.0f}};
  for (const Row& r : rows) {
    EXPECT_NEAR(c.GetMultiplierAtLevel(r.level), r.multiplier, 1e-5f) << "level " << r.level;
    // The progress is compared for levels above 0 only, so the zeros in the rows for 0 and -3 go
    // unchecked.
    if (r.level > 0) {
      EXPECT_FLOAT_EQ(c.GetMilestoneProgress(r.level), r.progress) << "level " << r.level;
    }
  }
  EXPECT_EQ(c.GetMilestone(3), 0);
  // Level 5 still counts to milestone 0, although its progress already belongs to the next band.
  // Levels past the last milestone keep the last index.
  EXPECT_EQ(c.GetMilestone(5), 0);
  EXPECT_EQ(c.GetMilestone(6), 1);
  EXPECT_EQ(c.GetMilestone(40), 1);
  // The result is the milestone's index, or -1 for a level that is none, so it must not be used as
  // a yes or no: the first milestone has index 0.
  EXPECT_EQ(c.IsLevelMilestone(10), 1);
  EXPECT_EQ(c.IsLevelMilestone(9), -1);
}

TEST(DifficultyCurve, NoMilestonesOrUnequalArraysAreNotANumber) {
  MilestoneConfiguration empty;
  EXPECT_TRUE(std::isnan(empty.GetMultiplierAtLevel(3)));
  EXPECT_EQ(empty.GetMilestone(3), -1);
  // Without milestones the progress is 1, the same as past the last one.
  EXPECT_FLOAT_EQ(empty.GetMilestoneProgress(3), 1);
  MilestoneConfiguration shortBonus = Example();
  shortBonus.bonusIncrease.pop_back();
  EXPECT_TRUE(std::isnan(shortBonus.GetMultiplierAtLevel(3)));
  MilestoneConfiguration shortIncrease = Example();
  shortIncrease.increaseValues.pop_back();
  // Level 0 adds no increase at all, yet the result is still not a number: arrays of unequal size
  // spoil the curve at its base value too.
  EXPECT_TRUE(std::isnan(shortIncrease.GetMultiplierAtLevel(0)));
}

TEST(DifficultyCurve, CanUpgradeAndNames) {
  MilestoneConfiguration c = Example();
  // While stopAtLastMilestone is off, levels far past the last milestone of 10 can still be
  // upgraded.
  EXPECT_TRUE(c.CanUpgrade(50));
  c.stopAtLastMilestone = true;
  EXPECT_TRUE(c.CanUpgrade(9));
  // The last milestone itself is where upgrading ends, so 9 is the highest level that may still go
  // up.
  EXPECT_FALSE(c.CanUpgrade(10));
  c.milestoneLevels.clear();
  // With the stop set and no milestones left there is nothing to climb to, so even level 0 is
  // refused.
  EXPECT_FALSE(c.CanUpgrade(0));
  c.upgradeID = InternalUpgradeID::EnemySpawnRate;
  EXPECT_EQ(c.UniqueID(), "EnemySpawnRate");
  const auto list = DefaultInternalUpgradeList();
  // Asserted rather than expected, because the lines below index into the list.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].upgradeID, InternalUpgradeID::EnemyDamage);
  // The default list's third curve has no milestones, so its multiplier is not a number until
  // milestones are filled in; SafeMultiplier turns that into 1.
  EXPECT_TRUE(list[2].milestoneLevels.empty());
}

TEST(DifficultyCurve, SanityCheckRefusesEachFaultWithItsReason) {
  testsupport::LogCapture log;
  struct Case {
    // Changes one thing in an otherwise sound curve, so the refusal can be put down to that
    // change.
    void (*spoil)(MilestoneConfiguration&);
    const char* reason;
  };
  const Case cases[] = {
      {[](MilestoneConfiguration& c) { c.bonusIncrease.push_back(1); }, "not of the same size"},
      {[](MilestoneConfiguration& c) { c.increaseValues[0] = -0.1f; }, "negative numbers"},
      {[](MilestoneConfiguration& c) { c.milestoneLevels[0] = -5; }, "negative numbers"},
      {[](MilestoneConfiguration& c) { c.bonusIncrease[1] = -1; }, "negative numbers"},
      {[](MilestoneConfiguration& c) { c.baseValue = -1; }, "Base value is a negative number."},
      {[](MilestoneConfiguration& c) { c.infiniteIncrease = -1; }, "Infinite increase is a negative"},
      {[](MilestoneConfiguration& c) { c.baseValue = std::numeric_limits<float>::quiet_NaN(); },
       "not finite"},
      {[](MilestoneConfiguration& c) { c.increaseValues[1] = std::numeric_limits<float>::infinity(); },
       "not finite"},
  };
  for (const Case& k : cases) {
    MilestoneConfiguration c = Example();
    k.spoil(c);
    // Several cases share a reason, so the log is emptied first; otherwise the message of an
    // earlier case could pass for this one.
    log.Clear();
    EXPECT_FALSE(c.SanityCheck()) << k.reason;
    EXPECT_TRUE(log.Contains(k.reason)) << k.reason;
  }
  MilestoneConfiguration zeros = Example();
  // Zero is allowed for the base value and the infinite increase; only values below it are
  // refused.
  zeros.baseValue = 0;
  zeros.infiniteIncrease = 0;
  EXPECT_TRUE(zeros.SanityCheck());

  InternalUpgradesRemoteConfig remote;
  remote.worldsInternalUpgrades.resize(2);
  remote.worldsInternalUpgrades[0].internalUpgradeSettings = {Example()};
  remote.worldsInternalUpgrades[1].internalUpgradeSettings = {Example(), Example()};
  EXPECT_TRUE(remote.SanityCheck());
  // The fault sits in the last curve of the last world, so the check has to go through the whole
  // list to find it.
  remote.worldsInternalUpgrades[1].internalUpgradeSettings[1].baseValue = -2;
  EXPECT_FALSE(remote.SanityCheck());
}

TEST(DifficultyCurve, SafeLookupFallsBackToOne) {
  testsupport::LogCapture log;
  std::vector<MilestoneConfiguration> shortList = {Example()};
  // A list shorter than three never reads past its end.
  EXPECT_EQ(CurveOf(shortList, InternalUpgradeID::EnemySpawnRate), nullptr);
  // A missing curve counts as a multiplier of 1, which leaves the scaled value unchanged, and the
  // log names the curve that was asked for.
  EXPECT_FLOAT_EQ(SafeMultiplier(CurveOf(shortList, InternalUpgradeID::EnemySpawnRate),
                                 InternalUpgradeID::EnemySpawnRate, 4),
                  1);
  EXPECT_TRUE(log.Contains("No EnemySpawnRate difficulty curve"));
  // Two levels past the last milestone: 4 + 2 x 0.05 = 4.1.
  EXPECT_NEAR(SafeMultiplier(&shortList[0], InternalUpgradeID::EnemyHP, 12), 4.1f, 1e-5f);
  const MilestoneConfiguration empty;
  log.Clear();
  // The curve exists but has no milestones, so its result is not a number. That must not reach the
  // consumers, and 1 takes its place with a log line of its own.
  EXPECT_FLOAT_EQ(SafeMultiplier(&empty, InternalUpgradeID::EnemyDamage, 2), 1);
  EXPECT_TRUE(log.Contains("EnemyDamage difficulty curve gives no number"));
}

// The curves a "world_config" entry carries replace the world's only when
// they are one sound curve per id, in order.
TEST(DifficultyCurve, RemoteCurvesAreCheckedBeforeTheyReplaceAWorlds) {
  testsupport::LogCapture log;
  auto good = DefaultInternalUpgradeList();
  for (auto& c : good) {
    // The id is saved and put back around the copy, since a list with the wrong ids or order would
    // be refused.
    const InternalUpgradeID id = c.upgradeID;
    c = Example();
    c.upgradeID = id;
  }
  // A base value of 3 marks the payload's list. The world starts with 1, so the value found
  // afterwards tells which list it holds.
  good[0].baseValue = 3;
  struct Case {
    const char* name;
    platform::serial::Json payload;
    bool taken;
  };
  // Spoils a copy, so good stays sound for the other cases.
  auto spoiled = [&](auto spoil) {
    auto list = good;
    spoil(list);
    return platform::serial::ToJson(list);
  };
  const Case cases[] = {
      {"sound", platform::serial::ToJson(good), true},
      {"two curves", spoiled([](auto& l) { l.pop_back(); }), false},
      {"swapped", spoiled([](auto& l) { std::swap(l[0], l[1]); }), false},
      {"unequal", spoiled([](auto& l) { l[2].bonusIncrease.clear(); }), false},
      {"negative", spoiled([](auto& l) { l[1].infiniteIncrease = -1; }), false},
      {"no milestones", spoiled([](auto& l) {
         // All three arrays are emptied together, so their sizes still agree and the refusal comes
         // from the missing milestones.
         l[0].milestoneLevels.clear();
         l[0].increaseValues.clear();
         l[0].bonusIncrease.clear();
       }),
       false},
      {"not a list", platform::serial::Json::parse(R"({"baseValue": 2})"), false},
      {"text numbers", platform::serial::Json::parse(R"([{"baseValue": "x"}])"), false},
  };
  for (const Case& k : cases) {
    WorldSettings world;
    world.worldName = "Forest";
    auto authored = good;
    authored[0].baseValue = 1;
    world.internalUpgradeSettings = authored;
    log.Clear();
    // A refusal must leave the world's own list whole, so the base value and the size are checked
    // along with the result.
    EXPECT_EQ(WorldCollection::ApplyRemoteCurves(world, k.payload), k.taken) << k.name;
    EXPECT_FLOAT_EQ(world.internalUpgradeSettings[0].baseValue, k.taken ? 3.0f : 1.0f) << k.name;
    EXPECT_EQ(world.internalUpgradeSettings.size(), 3u) << k.name;
    EXPECT_EQ(log.Contains("Forest keeps its difficulty curves"), !k.taken) << k.name;
  }
}

class DifficultyManagerTest : public testsupport::SceneTest {};

TEST_F(DifficultyManagerTest, BadNamesLogOnceEachAndLookupsGoByPosition) {
  auto* hubObject = scene().CreateGameObject("Hub");
  auto* settings = hubObject->AddComponent<GameSettings>();
  // Speed is no known name, and enemyhp fails because the case of the letters counts.
  settings->internalUpgradeSettings->internalMilestoneUpgrades = {"EnemyDamage", "Speed",
                                                                 "EnemySpawnRate", "enemyhp"};
  auto* hub = hubObject->AddComponent<GameController>();
  hub->gameSettings.Reset(settings);
  auto* manager = hubObject->AddComponent<InternalUpgradeManager>();
  // Emptied after the components are added, so the errors counted below come from Initialize.
  log_.Clear();
  manager->Initialize(hub);
  ASSERT_EQ(manager->upgradeIDCache.size(), 4u);
  EXPECT_EQ(manager->upgradeIDCache[0], InternalUpgradeID::EnemyDamage);
  // A bad name still takes its place in the cache, as EnemyHP, so the entries after it keep their
  // positions.
  EXPECT_EQ(manager->upgradeIDCache[1], InternalUpgradeID::EnemyHP);
  EXPECT_EQ(manager->upgradeIDCache[2], InternalUpgradeID::EnemySpawnRate);
  EXPECT_EQ(manager->upgradeIDCache[3], InternalUpgradeID::EnemyHP);
  int errors = 0;
  for (const auto& line : log_.lines())
    errors += line.text.find("Found an invalid UpgradeID! Fix the Upgrade settings") !=
              std::string::npos;
  // One error for each of the two bad names, none for the good ones.
  EXPECT_EQ(errors, 2);
  // The cache is built once.
  manager->Initialize(hub);
  EXPECT_EQ(manager->upgradeIDCache.size(), 4u);
  // No world loaded: the multiplier is 1.
  EXPECT_EQ(manager->GetUpgrade(InternalUpgradeID::EnemyHP), nullptr);
  EXPECT_FLOAT_EQ(manager->MultiplierAt(InternalUpgradeID::EnemyHP, 3), 1);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(DifficultyCurve, EveryAuthoredWorldHasThreeSoundCurves) {
  platform::serial::Json collection;
  platform::serial::ReadContext ctx;
  ASSERT_TRUE(platform::serial::LoadJsonFile(
      GATERUN_SOURCE_DIR "/content/resources/Worlds/WorldCollection.json", collection, ctx));
  // With an empty collection the loop below would pass without checking anything.
  ASSERT_GE(collection["worlds"].size(), 5u);
  for (const auto& world : collection["worlds"]) {
    std::vector<MilestoneConfiguration> curves;
    ASSERT_TRUE(platform::serial::ReadJson(world["internalUpgradeSettings"], curves, ctx));
    EXPECT_EQ(InternalUpgradeListProblem(curves), "") << world["worldName"];
    // Level 0 is the first floor, where the health curve must leave the enemies unscaled.
    EXPECT_FLOAT_EQ(curves[0].GetMultiplierAtLevel(0), 1) << world["worldName"];
  }
}

// Enemies grow stronger floor by floor within a world, and on any floor a
// later world's are at least as strong as an earlier one's: its curve times
// its world multiplier (keys aside), for health and for damage.
TEST(DifficultyCurve, EachFloorIsNoEasierThanTheOneBeforeOrTheSameFloorOfAnEarlierWorld) {
  platform::serial::Json collection;
  platform::serial::ReadContext ctx;
  ASSERT_TRUE(platform::serial::LoadJsonFile(
      GATERUN_SOURCE_DIR "/content/resources/Worlds/WorldCollection.json", collection, ctx));
  // Levels count from 0 and floors from 1, so 0 to 30 covers floors 1 to 31, and the messages add
  // 1.
  constexpr int kLevels = 30;
  struct Quantity {
    const char* what;
    InternalUpgradeID curve;
    const char* worldMultiplier;
  } quantities[] = {{"health", InternalUpgradeID::EnemyHP, "levelHealthMultiplier"},
                    {"damage", InternalUpgradeID::EnemyDamage, "levelDamageMultiplier"}};
  for (const Quantity& q : quantities) {
    SCOPED_TRACE(q.what);
    // Keeping just the world before is enough: if each world is at least as strong as its
    // predecessor, it is at least as strong as all the earlier ones.
    std::vector<float> earlier;
    for (const auto& world : collection["worlds"]) {
      SCOPED_TRACE(world["worldName"].get<std::string>());
      std::vector<MilestoneConfiguration> curves;
      ASSERT_TRUE(platform::serial::ReadJson(world["internalUpgradeSettings"], curves, ctx));
      const float w = world[q.worldMultiplier].get<float>();
      std::vector<float> now;
      for (int level = 0; level <= kLevels; ++level)
        now.push_back(w * curves[static_cast<size_t>(q.curve)].GetMultiplierAtLevel(level));
      for (int level = 1; level <= kLevels; ++level)
        EXPECT_GE(now[level], now[level - 1]) << "floor " << level + 1 << " is easier than the one before";
      // The first world has no predecessor to be compared with.
      if (!earlier.empty()) {
        for (int level = 0; level <= kLevels; ++level)
          EXPECT_GE(now[level], earlier[level]) << "floor " << level + 1 << " is easier than the earlier world's";
      }
      earlier = now;
    }
  }
}

}  // namespace
}  // namespace qv
