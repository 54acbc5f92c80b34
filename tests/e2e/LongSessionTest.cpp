// A long autoplay session holds no more after its later runs than after its
// earlier ones: what each run adds (event listeners of the floor's objects,
// routines of its screens) goes with the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/AutoplaySession.h"
#include "app/SessionCounts.h"
#include "platform/random/Random.h"
#include "support/GameBoot.h"

namespace {

constexpr int kRuns = 9;
constexpr std::uint32_t kSessionSeed = 1;

class LongSession : public testsupport::GameTest {};

TEST_F(LongSession, ListenersAndRoutinesStayLevelFromRunToRun) {
  platform::Random::InitState(kSessionSeed);
  Launch();
  std::FILE* out = std::tmpfile();
  std::vector<qv::app::SessionCounts> after;  // after[i]: once run i + 1 has ended
  {
    qv::app::AutoplaySession session(kRuns, kSessionSeed, out);
    const bool ended = PilotUntil(
        session,
        [&] {
          while (static_cast<int>(after.size()) < session.RunsFinished())
            after.push_back(qv::app::CountSession(engine()));
          return session.Done();
        },
        60 * 60 * 10 * kRuns);
    ASSERT_TRUE(ended) << "the session did not end";
  }
  std::fclose(out);
  ASSERT_EQ(after.size(), static_cast<std::size_t>(kRuns));
  // The first runs fill what the session keeps (screens opened once, pools);
  // from then on a run that ends leaves no listeners behind. Routines and tweens
  // rise and fall a little with what the menu is showing when a run ends, so
  // they may wander by a couple; a leak of one per run would show six more.
  const qv::app::SessionCounts& early = after[2];
  const qv::app::SessionCounts& late = after.back();
  EXPECT_LE(late.listeners, early.listeners) << qv::app::FormatSessionCounts(late);
  EXPECT_LE(late.routines, early.routines + 2) << qv::app::FormatSessionCounts(late);
}

}  // namespace
