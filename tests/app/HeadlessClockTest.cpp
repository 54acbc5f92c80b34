/*
 * Checks two halves of the clock used in headless runs. HeadlessClockStart turns an optional saved
 * text into a start moment, falling back to HeadlessClockFirstStart when the text is missing,
 * unreadable, too early or too late. The injected platform clock then has to saturate at the end
 * of its range. That clock is shared by the whole process, so the second test resets it on
 * leaving.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/HeadlessClock.h"
#include "platform/time/DateTime.h"
#include "platform/time/SystemClock.h"
#include "support/SceneFixture.h"

namespace {

using platform::DateTime;

// The text must parse, since the optional is dereferenced unchecked.
DateTime At(const char* text) { return *DateTime::TryParseRoundTrip(text); }

TEST(HeadlessClock, ASavedTimeIsKeptOnlyWhenTheClockCanCountOnIt) {
  struct Case {
    const char* what;
    std::optional<std::string> saved;
    DateTime expected;
    const char* line;  // a fragment of the warning, or none
  } cases[] = {
      {"no file", std::nullopt, qv::HeadlessClockFirstStart(), nullptr},
      {"a later moment", "2026-05-01T10:00:00.0000000Z", At("2026-05-01T10:00:00.0000000Z"),
       nullptr},
      {"an earlier moment", "2020-01-01T00:00:00.0000000Z", qv::HeadlessClockFirstStart(), nullptr},
      {"damaged text", "2026-05-0\x01garbage", qv::HeadlessClockFirstStart(), "no readable time"},
      {"an empty line", "", qv::HeadlessClockFirstStart(), "no readable time"},
      {"far in the future", "9999-12-31T23:59:59.9999999Z", qv::HeadlessClockFirstStart(),
       "too far ahead"},
      {"just past the latest", "2200-01-01T00:00:01.0000000Z", qv::HeadlessClockFirstStart(),
       "too far ahead"},
  };
  for (const Case& c : cases) {
    testsupport::LogCapture log;
    EXPECT_EQ(qv::HeadlessClockStart(c.saved), c.expected) << c.what;
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line)) << c.what;
    } else {
      // A missing file or an earlier moment is normal, so the fallback must stay silent.
      EXPECT_TRUE(log.lines().empty()) << c.what;
    }
  }
}

TEST(HeadlessClock, TheInjectedClockStopsAtItsLastMomentInsteadOfWrapping) {
  // Resets on any exit, so later tests never read the lambda holding a dead local.
  struct Restore {
    ~Restore() { platform::clock::Reset(); }
  } restore;
  using Clock = std::chrono::system_clock;
  double elapsed = 0;
  const DateTime latest = qv::HeadlessClockLatest();
  platform::clock::Inject(latest.ToSystemClock(), [&elapsed] { return elapsed; });
  EXPECT_EQ(platform::clock::WallNow(), latest.ToSystemClock());
  // Centuries of play past the latest start still read as a moment after it.
  for (double seconds : {1e9, 4e9, 1e12, 1e300}) {
    // The lambda holds a reference, so this assignment alone moves the clock.
    elapsed = seconds;
    const Clock::time_point now = platform::clock::WallNow();
    EXPECT_GT(now, latest.ToSystemClock()) << seconds;
    EXPECT_LE(now, Clock::time_point::max()) << seconds;
  }
  elapsed = 1e300;
  EXPECT_EQ(platform::clock::WallNow(), Clock::time_point::max());
}

}  // namespace
