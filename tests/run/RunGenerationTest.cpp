// Run generation: normal and hard floor lists, the treasure and hard-floor
// draws, key rooms, the filler's pool, and the "short_run_config" payload.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RunFixtures.h"
#include "platform/random/Random.h"
#include "run/RandomRunGenerator.h"
#include "run/RunContentCheck.h"
#include "support/SceneFixture.h"

namespace {

using qv::LevelTags;
using qv::LevelType;
using qv::RandomRunGenerator;
using qv::ShortRun;
using qv::ShortRunSettings;
using runtest::Catalogue;
using runtest::Names;

// Writes one length into all five entries, so the result does not depend on which entry a run
// reads. The other settings keep their defaults. A length of L gives a normal run of L + 1 floors,
// since the starting floor at index 0 comes on top.
ShortRunSettings Settings(int runLength) {
  ShortRunSettings s;
  s.runLength = {runLength, runLength, runLength, runLength, runLength};
  return s;
}

// Gives the first index of that type, or -1 when there is none. Empty floors are skipped, as
// GetLevelAt can answer null. The -1 lies below every lower bound the tests compare with, so a run
// without a treasure floor fails there.
int IndexOfType(const ShortRun& run, LevelType type) {
  for (int i = 0; i < run.runLength(); ++i)
    if (run.GetLevelAt(i) && run.GetLevelAt(i)->levelType == type) return i;
  return -1;
}

// The treasure index is drawn from a window that ends at L - 1, so the last floor, index L, is
// never the treasure floor. The window opens at 4, or at L - 1 when the run is too short for that:
// 4..9 for L = 10, but only index 2 for L = 3.
TEST(NormalRun, TheTreasureFloorLiesInItsWindowForEachRunLength) {
  struct Case {
    int L, lowest, highest;
  };
  const Case cases[] = {{10, 4, 9}, {5, 4, 4}, {3, 2, 2}, {2, 1, 1}};
  auto catalogue = Catalogue(12, 0, 1);
  // A copy, so raising the chance leaves the catalogue's own recipe as it was.
  qv::TagBasedNormalRunSettings recipe = catalogue->runs[0];
  recipe.treasureLevelChance = 101;  // always drawn (the draw includes 100)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.L);
    std::set<int> seen;
    // Seeding before each run makes every draw repeatable, so the check on the seen indices cannot
    // pass one day and fail the next.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
      platform::Random::InitState(seed);
      const ShortRun run = RandomRunGenerator::NormalRun(recipe, *catalogue, Settings(c.L), 0);
      ASSERT_EQ(run.runLength(), c.L + 1);
      const int treasure = IndexOfType(run, LevelType::Treasure);
      ASSERT_GE(treasure, c.lowest);
      ASSERT_LE(treasure, c.highest);
      seen.insert(treasure);
    }
    // With the bounds asserted for each seed, a full count means the whole window was hit: for L =
    // 10 that is 9 - 4 + 1 = 6 different indices.
    EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << "every index is drawn";
  }
}

// The hard levels also carry Melee, so they belong to the recipe's tag as well as to the final
// floor's. The count of distinct names therefore also covers the final floor: the level placed at
// index 10 must not turn up earlier in the run.
TEST(NormalRun, ElevenFloorsWithTheStartFirstAndTheFinalTaggedFloorLast) {
  auto catalogue = Catalogue(12, 3, 1);
  qv::TagBasedNormalRunSettings recipe;
  recipe.tags = {LevelTags::Melee};
  recipe.treasureLevelChance = 101;
  recipe.setFinalLevel = true;
  recipe.finalLevel = LevelTags::Hard;
  platform::Random::InitState(7);
  const ShortRun run = RandomRunGenerator::NormalRun(recipe, *catalogue, Settings(10), 0);
  ASSERT_EQ(run.runLength(), 11);
  EXPECT_EQ(run.GetLevelAt(0)->name, "Start");
  EXPECT_TRUE(run.GetLevelAt(10)->HasAnyTag({LevelTags::Hard}));
  // The lower bound also fails when no treasure floor was placed, as the index is then -1.
  EXPECT_GE(IndexOfType(run, LevelType::Treasure), 4);
  std::set<std::string> names;
  for (const auto& level : run.runLevels) {
    ASSERT_TRUE(level);
    names.insert(level->name);
  }
  EXPECT_EQ(names.size(), 11u) << "no level is taken twice without duplicates allowed";
  EXPECT_FALSE(run.HasKeyRoom());
  // Index 11 is one past the last floor, and the look-up answers null there instead of reading
  // beyond the list.
  EXPECT_EQ(run.GetLevelAt(11), nullptr);
}

TEST(NormalRun, TheSameSeedGivesTheSameRun) {
  auto catalogue = Catalogue(12, 8, 2);
  platform::Random::InitState(42);
  const auto first = Names(RandomRunGenerator::NormalRun(catalogue->runs[0], *catalogue, Settings(10), 0));
  // The generator is shared, so without this second seeding the second run would go on from where
  // the first one left it.
  platform::Random::InitState(42);
  const auto second = Names(RandomRunGenerator::NormalRun(catalogue->runs[0], *catalogue, Settings(10), 0));
  EXPECT_EQ(first, second);
}

// A hard run is laid out as start at 0, filled floors at 1..8, treasure at 9 and boss at 10, with
// a key room at 11 if there is one. The hard run index picks the boss: index 1 gives B2. The key
// room comes when the goal is within reach or when the index is that of the last boss.
TEST(HardRun, ElevenOrTwelveFloorsEndingInTheBossAndMaybeAKeyRoom) {
  struct Case {
    int bosses, hardRunIndex;
    bool withinReach;
    int floors;
    const char* boss;
  };
  const Case cases[] = {
      {3, 0, false, 11, "B1"},  // first of three bosses, goal out of reach: no key room
      {3, 1, true, 12, "B2"},   // goal within reach: key room
      {2, 1, false, 12, "B2"},  // the world's last boss: key room always
      {2, 0, false, 11, "B1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bosses << " bosses, index " << c.hardRunIndex);
    auto catalogue = Catalogue(12, 8, c.bosses);
    platform::Random::InitState(3);
    const ShortRun run = RandomRunGenerator::HardRun(*catalogue, Settings(10), 0, c.hardRunIndex,
                                                     c.withinReach);
    ASSERT_EQ(run.runLength(), c.floors);
    EXPECT_EQ(run.GetLevelAt(0)->name, "Start");
    EXPECT_EQ(run.GetLevelAt(9)->levelType, LevelType::Treasure);
    EXPECT_EQ(run.GetLevelAt(10)->name, c.boss);
    // The floor count and the key room must agree: a twelfth floor is there only as the key room.
    EXPECT_EQ(run.HasKeyRoom(), c.floors == 12);
    for (const auto& level : run.runLevels) EXPECT_TRUE(level);
  }
}

// The candidates for a hard floor run from the threshold to L - 2. With L = 10 and a threshold of
// 3, floors 3 to 8 become hard while 1 and 2 stay as they are.
TEST(HardRun, HardFloorsOnlyFromTheThresholdAndNoneAtOrPastLMinusOne) {
  auto catalogue = Catalogue(12, 8, 2);
  ShortRunSettings settings = Settings(10);
  // The roll can reach 100, so 101 takes chance out of the test and leaves only the threshold to
  // decide.
  settings.hardRunHardLevelChance = 101;  // every candidate becomes hard
  settings.hardRunHardLevelTreshold = 3;
  platform::Random::InitState(11);
  ShortRun run = RandomRunGenerator::HardRun(*catalogue, settings, 0, 0, false);
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(run.GetLevelAt(k)->HasAnyTag({LevelTags::Hard}), k >= 3);
  }
  // At or past L - 1 no candidate is left, so no draw is made: the shared
  // generator ends where a run with no candidates at all leaves it.
  auto afterRun = [&](int threshold) {
    // The settings are captured by reference, so the threshold set here stays until the next call.
    settings.hardRunHardLevelTreshold = threshold;
    platform::Random::InitState(11);
    run = RandomRunGenerator::HardRun(*catalogue, settings, 0, 0, false);
    // The next number shows how far the run moved the generator. From the same seed, equal numbers
    // mean that equally many draws were made, even where the floors themselves would look the
    // same.
    return platform::Random::NextUInt();
  };
  // A threshold of 1000 lies far beyond the run, so this is the number left when no floor is a
  // candidate. Thresholds from 9 up must match it, while 8 leaves floor 8 as the one candidate and
  // shifts the sequence.
  const std::uint32_t none = afterRun(1000);
  for (int threshold : {9, 10, 20}) {
    SCOPED_TRACE(threshold);
    EXPECT_EQ(afterRun(threshold), none);
  }
  EXPECT_NE(afterRun(8), none) << "one candidate, one draw";
}

TEST(HardRun, AThresholdOfZeroNeverDisplacesTheStartingFloor) {
  // Nine hard levels would cover all of 0..8, so the start does not stay merely because the hard
  // levels ran out.
  auto catalogue = Catalogue(12, 9, 2);
  ShortRunSettings settings = Settings(10);
  settings.hardRunHardLevelChance = 101;
  settings.hardRunHardLevelTreshold = 0;
  platform::Random::InitState(5);
  const ShortRun run = RandomRunGenerator::HardRun(*catalogue, settings, 0, 0, false);
  EXPECT_EQ(run.GetLevelAt(0)->name, "Start");
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(run.GetLevelAt(k)->HasAnyTag({LevelTags::Hard}));
}

// Here runLength is the full floor count, the fixed floors included. Floor 0 is fixed, A is passed
// over because it lacks the tag, and B and C fill floors 1 and 2. Nothing is left for floor 3,
// which stays null, shown as "(none)", and the error is logged.
TEST(TagFiller, TakesThePoolInOrderAndReportsAnEmptyFloor) {
  testsupport::LogCapture log;
  qv::GenerationSettings g;
  g.availableLevels = {runtest::Level("A", {LevelTags::Ranged}), runtest::Level("B", {LevelTags::Melee}),
                       runtest::Level("C", {LevelTags::Melee})};
  g.tags = {LevelTags::Melee};
  g.runLength = 4;
  g.fixedLevels.emplace(0, runtest::Level("Start"));
  ShortRunSettings settings;
  EXPECT_EQ(Names(RandomRunGenerator::GenerateTagBasedShortRun(g, settings)),
            (std::vector<std::string>{"Start", "B", "C", "(none)"}));
  EXPECT_TRUE(log.Contains("Error: Couldn't find enough levels for these run settings!"));
  // A taken level now stays available, so the first match, B, is chosen again for each open floor
  // and C is never reached.
  settings.allowDuplicateLevels = true;
  EXPECT_EQ(Names(RandomRunGenerator::GenerateTagBasedShortRun(g, settings)),
            (std::vector<std::string>{"Start", "B", "B", "B"}));
}

TEST(RunContentCheck, AShortPoolIsReportedAndAFillingOneNeverGivesAnEmptyFloor) {
  ShortRunSettings settings = Settings(10);
  // Ten Melee levels fill the ten floors of a normal run; eight hard ones
  // cover the hard candidates 1..8.
  auto enough = Catalogue(2, 8, 2);
  EXPECT_TRUE(qv::CheckCatalogueFills(*enough, 10, settings).empty());
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    platform::Random::InitState(seed);
    // With two bosses, hard run index 1 is the last one, so these runs include the key room and
    // its floor is checked too.
    for (const ShortRun& run :
         {RandomRunGenerator::NormalRun(enough->runs[0], *enough, settings, 0),
          RandomRunGenerator::HardRun(*enough, settings, 0, 1, false)})
      for (const auto& level : run.runLevels) ASSERT_TRUE(level) << "seed " << seed;
  }
  // One hard level fewer breaks both needs at once. Melee levels drop to 2 + 7 = 9 for ten floors,
  // reported under the recipe, and seven hard levels face eight candidates, reported under the
  // tagged levels.
  auto tooFew = Catalogue(2, 7, 2);
  const auto problems = qv::CheckCatalogueFills(*tooFew, 10, settings);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].key, "runs[0]");
  EXPECT_EQ(problems[1].key, "taggedLevels");
  // A longer run needs more: the same catalogue fails at 12.
  EXPECT_FALSE(qv::CheckCatalogueFills(*enough, 12, settings).empty());
}

TEST(ShortRunPayload, RejectsWhatTheGameCannotPlay) {
  // The upgrade list has to be filled by hand, because a payload with fewer upgrade entries than
  // run lengths is refused.
  auto sane = [] {
    qv::ShortRunRemoteConfig c;
    c.upgradeLevelNumbers.resize(5);
    return c;
  };
  // The base must pass first; only then does each rejection below come from its one change.
  EXPECT_TRUE(sane().SanityCheck(5));
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*change)(qv::ShortRunRemoteConfig&);
  };
  const Case rejected[] = {
      {"a run length below 2", [](auto& c) { c.runLength = {10, 10, 1, 10, 10}; }},
      {"fewer run lengths than worlds", [](auto& c) { c.runLength = {10, 10, 10, 10}; }},
      {"a negative hard-floor chance", [](auto& c) { c.hardRunHardLevelChance = -1; }},
      {"a negative start chance", [](auto& c) { c.hardRunStartChancePercentage = -0.5f; }},
      {"a negative interval", [](auto& c) { c.hardRunMaxTrophiesIntervalPercentage = -10; }},
      {"fewer upgrade floors than run lengths", [](auto& c) { c.upgradeLevelNumbers.resize(4); }},
      {"a negative threshold", [](auto& c) { c.hardRunHardLevelTreshold = -1; }},
  };
  for (const Case& c : rejected) {
    SCOPED_TRACE(c.what);
    qv::ShortRunRemoteConfig config = sane();
    c.change(config);
    EXPECT_FALSE(config.SanityCheck(5));
  }
}

// A payload holder as the remote-settings layer gives it.
struct FakeHolder {
  bool readResult = true;
  qv::ShortRunRemoteConfig data;
  // The remote pointer is ignored, so the tests can pass a null one.
  bool ReadRemoteSettings(int*) { return readResult; }
};

TEST(ShortRunPayload, ASanePayloadReplacesEverythingAndAFailedReadKeepsTheDefaults) {
  testsupport::LogCapture log;
  ShortRunSettings settings;
  settings.upgradeLevelNumbers = {{{3, 6, 9}}};
  FakeHolder holder;
  holder.readResult = false;
  // The data is filled in although the read fails, to show that the handler goes by the read's
  // answer and leaves the data alone.
  holder.data.runLength = {4, 4};
  settings.HandleShortRunRemoteConfig(&holder, static_cast<int*>(nullptr));
  EXPECT_EQ(settings.runLength, (std::vector<int>{10, 10, 10, 10, 10}));
  EXPECT_TRUE(log.Contains("[Remote Config] Using default settings for short_run_config."));

  holder.readResult = true;
  holder.data.hardRunHardLevelTreshold = 2;
  // Two entries replace the single one set above, so nothing is merged. The handler takes the
  // holder's word here: two run lengths are applied, though SanityCheck(5) turns down even four.
  holder.data.upgradeLevelNumbers = {{{2}}, {{4, 5}}};
  settings.HandleShortRunRemoteConfig(&holder, static_cast<int*>(nullptr));
  EXPECT_EQ(settings.runLength, (std::vector<int>{4, 4}));
  EXPECT_EQ(settings.hardRunHardLevelTreshold, 2);
  ASSERT_EQ(settings.upgradeLevelNumbers.size(), 2u);
  EXPECT_EQ(settings.upgradeLevelNumbers[1].ToString(), "4, 5");
  // The casts give the template its types, which a bare nullptr could not.
  settings.HandleShortRunRemoteConfig(static_cast<FakeHolder*>(nullptr), static_cast<int*>(nullptr));
  EXPECT_EQ(settings.runLength.size(), 2u) << "no holder changes nothing";
}

// Every tag is followed by a comma, the last one included.
TEST(RunRecipes, TextForms) {
  qv::TagBasedNormalRunSettings normal;
  normal.tags = {LevelTags::Melee, LevelTags::Ranged};
  qv::TagBasedHardRunSettings hard;
  hard.tags = {LevelTags::Hard};
  EXPECT_EQ(normal.ToString(), "NormalRun(Melee,Ranged,)");
  EXPECT_EQ(hard.ToString(), "HardRun(Hard,)");
}

}  // namespace

namespace {

// Entities are components, so unlike the level lists they need a scene with objects to sit on.
class CatalogueScene : public testsupport::SceneTest {
 protected:
  qv::LevelEntity* Entity(const char* name, qv::LevelEntityType type) {
    auto* e = scene().CreateGameObject(name)->AddComponent<qv::LevelEntity>();
    e->type = type;
    return e;
  }
};

TEST_F(CatalogueScene, LookUpsByNameAndKindAndTheToolsRemovals) {
  auto c = Catalogue(2, 1, 1);
  EXPECT_FALSE(c->IsValid()) << "no entity templates yet";
  auto* wall = Entity("Wall", qv::LevelEntityType::G_Wall1);
  // A second object with the same name; duplicates are told apart by name, not by pointer.
  auto* wallAgain = Entity("Wall", qv::LevelEntityType::G_Wall1);
  auto* spike = Entity("Spike", qv::LevelEntityType::T_Spike);
  c->entities = {platform::Ref<qv::LevelEntity>(wall), platform::Ref<qv::LevelEntity>(),
                 platform::Ref<qv::LevelEntity>(wallAgain), platform::Ref<qv::LevelEntity>(spike)};
  // A null entry and a duplicate do not make the catalogue invalid.
  EXPECT_TRUE(c->IsValid());
  // Only one entity has this type, so the random pick has a single possible answer.
  EXPECT_EQ(c->GetRandomEntityOfType(qv::LevelEntityType::T_Spike), spike);
  EXPECT_EQ(c->GetRandomEntityOfType(qv::LevelEntityType::E_Bat), nullptr);

  // The order is fixed: tagged, boss, key room, starting, then treasure levels.
  EXPECT_EQ(Names(ShortRun(c->GetAllLevelMetaData())),
            (std::vector<std::string>{"N1", "N2", "H1", "B1", "Key", "Start", "T1", "T2"}));
  auto found = c->GetLevelsFromNames({"T2", "N1"});
  ASSERT_TRUE(found);
  // The result follows the order of the names asked for, not that of the catalogue.
  EXPECT_EQ(Names(ShortRun(*found)), (std::vector<std::string>{"T2", "N1"}));
  EXPECT_FALSE(c->GetLevelsFromNames({"N1", "Missing"})) << "one missing name: none at all";
  EXPECT_FALSE(c->IsValidLevelIndex(3));
  EXPECT_EQ(c->GetLevelData(3), nullptr);

  testsupport::LogCapture log;
  // The four entries shrink to three without the null one, then to two when the second Wall goes.
  c->RemoveNullEntities();
  c->RemoveDuplicateEntities();
  ASSERT_EQ(c->entities.size(), 2u);
  EXPECT_EQ(c->entities[0].get(), wall) << "the first of a name stays";
  EXPECT_TRUE(log.Contains("Removed duplicate entity Wall from entity list."));
  // The argument lists the types to drop, not those to keep, so Spike goes and Wall stays.
  c->RemoveUnusedEntities({qv::LevelEntityType::T_Spike});
  ASSERT_EQ(c->entities.size(), 1u);
  EXPECT_TRUE(log.Contains("Removed unused entity Spike from entity list."));
}

}  // namespace
