// The game's own worlds: every catalogue loads from the content, and every
// run it can generate, for every recipe, boss and key-goal state, has all
// its floors for the world's authored run length.
#include <gtest/gtest.h>

#include "core/GameSettings.h"
#include "core/SettingsFile.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "run/FTUESettings.h"
#include "run/RandomRunGenerator.h"
#include "run/RunContentCheck.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"
#include "support/SceneFixture.h"

namespace {

// Points the content and resource roots at the source tree and loads the real settings and worlds.
// TearDown empties the cache and both roots, so other tests don't pick this content up.
class GameWorlds : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
    platform::Resources::Clear();
    // A fatal failure in SetUp makes the framework skip the test body, which may therefore use
    // settings_ and worlds_ without checking them.
    ASSERT_TRUE(qv::ReadSettingsFile(settings_, "settings/GameSettings.json"));
    worlds_ = platform::Resources::Load<qv::WorldCollection>(qv::WorldCollection::kResourcePath);
    ASSERT_TRUE(worlds_);
  }
  void TearDown() override {
    platform::Resources::Clear();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }

  testsupport::LogCapture log_;
  qv::GameSettings settings_;
  qv::WorldCollection* worlds_ = nullptr;
};

TEST_F(GameWorlds, FiveWorldsWhoseEveryGeneratedRunHasAllItsFloors) {
  ASSERT_EQ(worlds_->Count(), 5);
  const qv::ShortRunSettings& runs = settings_.shortRunSettings;
  EXPECT_TRUE(qv::CheckWorldRuns(*worlds_, runs).empty());
  ASSERT_EQ(settings_.FTUESettings->firstRunLevels.size(), 11u);
  for (int w = 0; w < worlds_->Count(); ++w) {
    SCOPED_TRACE(worlds_->worlds[static_cast<size_t>(w)].worldName);
    const qv::WorldData* data = worlds_->worlds[static_cast<size_t>(w)].Content();
    ASSERT_TRUE(data && data->worldSettings);
    const qv::NewWorldSettings& catalogue = *data->worldSettings;
    EXPECT_TRUE(catalogue.IsValid()) << "the world-select screen refuses an invalid catalogue";
    const int L = runs.GetRunLength(w);
    const int bosses = static_cast<int>(catalogue.bossLevels.size());
    ASSERT_GT(bosses, 0);
    // Levels are drawn at random, so one run could hide a shortage. Reseeding here lets a reported
    // seed be replayed, but from the top of this loop, since all recipes and bosses draw from the
    // same sequence.
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
      platform::Random::InitState(seed);
      for (const auto& recipe : catalogue.runs) {
        const qv::ShortRun run = qv::RandomRunGenerator::NormalRun(recipe, catalogue, runs, w);
        // Floors are numbered 0 to L, so a length of 10 gives 11 floors.
        ASSERT_EQ(run.runLength(), L + 1);
        for (const auto& level : run.runLevels) ASSERT_TRUE(level) << recipe.ToString() << " seed " << seed;
      }
      for (int h = 0; h < bosses; ++h) {
        for (bool reach : {false, true}) {
          const qv::ShortRun run = qv::RandomRunGenerator::HardRun(catalogue, runs, w, h, reach);
          // The last boss, or a key goal within reach, adds one floor. With L = 10 and three
          // bosses, boss 0 gives 11 floors and boss 2 gives 12.
          ASSERT_EQ(run.runLength(), (reach || h + 1 == bosses) ? L + 2 : L + 1);
          for (const auto& level : run.runLevels) ASSERT_TRUE(level) << "boss " << h << " seed " << seed;
          // The boss stays at floor L in both cases, so the extra floor comes after it.
          EXPECT_EQ(run.GetLevelAt(L)->levelType, qv::LevelType::Boss);
        }
      }
    }
  }
  EXPECT_FALSE(log_.Contains("Couldn't find enough levels"));
}

}  // namespace
