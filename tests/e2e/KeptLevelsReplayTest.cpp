// Floors built from kept level parses play exactly like floors parsed afresh,
// and floors whose border tiles are the last floor's, moved, exactly like
// floors that make them anew: the autoplay pilot's seeded session, from a new
// player's save folder, prints the same run lines either way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "platform/random/Random.h"
#include "run/LevelDataCache.h"
#include "run/LevelLoader.h"
#include "support/GameBoot.h"

namespace {

constexpr int kRuns = 2;
constexpr std::uint32_t kSessionSeed = 3;

class KeptLevelsReplay : public testsupport::GameTest {
 protected:
  void TearDown() override {
    qv::LevelDataCache::SetEnabled(true);
    qv::LevelLoader::SetReuseBorderTiles(true);
    GameTest::TearDown();
  }

  // A new player's seeded session, as `gaterun --autoplay --seed` plays it:
  // its run lines.
  std::vector<std::string> Session() {
    Quit();
    std::filesystem::remove_all(saves());
    platform::Random::InitState(kSessionSeed);
    Launch();
    std::FILE* out = std::tmpfile();
    std::vector<std::string> lines;
    {
      qv::app::AutoplaySession session(kRuns, kSessionSeed, out);
      EXPECT_TRUE(PilotUntil(session, [&] { return session.Done(); }, 60 * 60 * 10))
          << "the session did not end";
    }
    std::rewind(out);
    char buf[1024];
    while (std::fgets(buf, sizeof buf, out))
      if (std::string line(buf); line.rfind("{\"run\":", 0) == 0) lines.push_back(line);
    std::fclose(out);
    Quit();
    return lines;
  }
};

TEST_F(KeptLevelsReplay, ASeededSessionPlaysAlikeWithKeptParsesOffFillingAndWarm) {
  // The process's first session leaves things behind in the process that make
  // it play apart from the later ones; the compared sessions come after it.
  qv::LevelDataCache::Clear();
  ASSERT_EQ(Session().size(), static_cast<std::size_t>(kRuns));

  qv::LevelDataCache::SetEnabled(false);
  const auto fresh = Session();
  qv::LevelDataCache::SetEnabled(true);
  ASSERT_EQ(fresh.size(), static_cast<std::size_t>(kRuns));

  qv::LevelDataCache::Clear();
  EXPECT_EQ(Session(), fresh);
  const long filledMisses = qv::LevelDataCache::stats().misses;
  EXPECT_GT(filledMisses, 0);

  // Warm: every floor of the same session comes from a kept parse.
  const long hitsBefore = qv::LevelDataCache::stats().hits;
  EXPECT_EQ(Session(), fresh);
  EXPECT_EQ(qv::LevelDataCache::stats().misses, filledMisses);
  EXPECT_GT(qv::LevelDataCache::stats().hits, hitsBefore);
  qv::LevelDataCache::Clear();
}

TEST_F(KeptLevelsReplay, ASeededSessionPlaysAlikeWithBorderTilesMadeAnewOrMoved) {
  ASSERT_EQ(Session().size(), static_cast<std::size_t>(kRuns));
  qv::LevelLoader::SetReuseBorderTiles(false);
  const auto fresh = Session();
  qv::LevelLoader::SetReuseBorderTiles(true);
  ASSERT_EQ(fresh.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(Session(), fresh);
}

}  // namespace
