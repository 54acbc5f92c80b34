#include "platform/time/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>

#include "platform/text/Format.h"

namespace {

using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;
using namespace std::chrono_literals;

// Runs a test in a fixed zone given as a POSIX TZ rule ("XXX-2" is UTC+2),
// which needs no zone database.
class InZone {
 public:
  explicit InZone(const char* rule) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", rule, 1);
    tzset();
  }
  ~InZone() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(DateTime, CalendarFieldsAndTicksAgree) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    std::int64_t ticks;
    platform::DayOfWeek dow;
    int dayOfYear;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 0, platform::DayOfWeek::Monday, 1},
      {1970, 1, 1, 0, 0, 0, 0, 621355968000000000LL, platform::DayOfWeek::Thursday, 1},
      {2000, 2, 29, 12, 30, 15, 250, 630874242152500000LL, platform::DayOfWeek::Tuesday, 60},
      {2024, 12, 31, 23, 59, 59, 999, 638712863999990000LL, platform::DayOfWeek::Tuesday, 366},
      {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000LL, platform::DayOfWeek::Friday, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    const DateTime d(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    EXPECT_EQ(d.Ticks(), c.ticks);
    EXPECT_EQ(d.Year(), c.y);
    EXPECT_EQ(d.Month(), c.mo);
    EXPECT_EQ(d.Day(), c.d);
    EXPECT_EQ(d.Hour(), c.h);
    EXPECT_EQ(d.Minute(), c.mi);
    EXPECT_EQ(d.Second(), c.s);
    EXPECT_EQ(d.Millisecond(), c.ms);
    EXPECT_EQ(d.DayOfWeek(), c.dow);
    EXPECT_EQ(d.DayOfYear(), c.dayOfYear);
  }
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
  EXPECT_EQ(DateTime::MaxValue().ToString("O"), "9999-12-31T23:59:59.9999999");
  EXPECT_THROW(DateTime(2023, 2, 29), platform::DateTimeRangeError);
  EXPECT_THROW(DateTime(0, 1, 1), platform::DateTimeRangeError);
  EXPECT_THROW(DateTime(DateTime::kMaxTicks + 1), platform::DateTimeRangeError);
}

TEST(DateTime, EveryDayFromTheEarliestToTheLatestFollowsTheLastOne) {
  DateTime day = DateTime::MinValue();
  int y = 1, m = 1, d = 1;
  for (;;) {
    ASSERT_EQ(day.Year(), y);
    ASSERT_EQ(day.Month(), m);
    ASSERT_EQ(day.Day(), d);
    if (day.Ticks() + platform::kTicksPerDay > DateTime::kMaxTicks) break;
    day = day + 24h;
    if (++d > DateTime::DaysInMonth(y, m)) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
  }
  EXPECT_EQ(y, 9999);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 31);
}

TEST(DateTime, ArithmeticWithSpans) {
  const DateTime start(2026, 1, 31, 22, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ((start + 3h).ToString("O"), "2026-02-01T01:00:00.0000000Z");
  EXPECT_EQ((start + 3h).Kind(), DateTimeKind::Utc);
  EXPECT_EQ((start + 90min) - start, 90min);
  EXPECT_EQ(start.AddMonths(1).ToString("yyyy-MM-dd"), "2026-02-28");  // the day clamps
  EXPECT_EQ(start.AddYears(-2).AddMonths(1).ToString("yyyy-MM-dd"), "2024-02-29");
  EXPECT_EQ(start.AddDays(1.5).ToString("O"), "2026-02-02T10:00:00.0000000Z");
  EXPECT_EQ(start.AddSeconds(-0.25).ToString("HH:mm:ss.fff"), "21:59:59.750");
  EXPECT_EQ(start.Date().ToString("O"), "2026-01-31T00:00:00.0000000Z");
  EXPECT_EQ(start.TimeOfDay(), 22h);
  const TimeSpan left = 2 * 24h + 5h + 7min + 30s;
  EXPECT_EQ(platform::DaysPart(left), 2);
  EXPECT_EQ(platform::HoursPart(left), 5);
  EXPECT_EQ(platform::MinutesPart(left), 7);
  EXPECT_DOUBLE_EQ(platform::TotalHours(left), 53.125);
  // The ends are hard edges, not wrap-arounds.
  EXPECT_EQ((DateTime::MaxValue() - DateTime::MinValue()).count(), DateTime::kMaxTicks);
  EXPECT_THROW(DateTime::MaxValue() + TimeSpan(1), platform::DateTimeRangeError);
  EXPECT_THROW(DateTime::MinValue() - TimeSpan(1), platform::DateTimeRangeError);
  EXPECT_THROW(DateTime::MinValue().AddMonths(-1), platform::DateTimeRangeError);
  EXPECT_THROW(DateTime::MaxValue().AddYears(1), platform::DateTimeRangeError);
  EXPECT_THROW(start.AddDays(1e300), platform::DateTimeRangeError);
  EXPECT_LT(DateTime::MinValue(), start);
}

TEST(DateTime, InvariantPatternsFormat) {
  const DateTime d(2026, 3, 7, 9, 5, 4, 120, DateTimeKind::Utc);
  struct Case {
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {"O", "2026-03-07T09:05:04.1200000Z"},
      {"MM/dd/yyyy HH:mm:ss", "03/07/2026 09:05:04"},
      {"MM/dd/yyyy", "03/07/2026"},
      {"yyyy-MM-dd", "2026-03-07"},
      {"MMMM", "March"},
      {"d", "03/07/2026"},
      {"G", "03/07/2026 09:05:04"},
      {"", "03/07/2026 09:05:04"},
      {"D", "Saturday, 07 March 2026"},
      {"s", "2026-03-07T09:05:04"},
      {"u", "2026-03-07 09:05:04Z"},
      {"R", "Sat, 07 Mar 2026 09:05:04 GMT"},
      {"MMMM yyyy", "March 2026"},
      {"M/d/yy h:mm tt", "3/7/26 9:05 AM"},
      {"HH:mm:ss.FFF", "09:05:04.12"},
      {"HH:mm:ss.FFFFFFF", "09:05:04.12"},
      {"'Day' d \\o\\f MMM", "Day 7 of Mar"},
      {"%d", "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(d.ToString(c.format), c.text) << c.format;
  EXPECT_EQ(DateTime(2026, 3, 7).ToString("HH:mm:ss.FFF"), "00:00:00");  // no fraction, no dot
  EXPECT_EQ(DateTime::MinValue().ToString("O"), "0001-01-01T00:00:00.0000000");
  EXPECT_EQ(d.ToString(), "03/07/2026 09:05:04");
  EXPECT_THROW(d.ToString("Q"), std::invalid_argument);
  EXPECT_THROW(d.ToString("'open"), std::invalid_argument);
  EXPECT_EQ(platform::Fmt("due {0:yyyy-MM-dd} at {0:HH:mm}", d), "due 2026-03-07 at 09:05");
  EXPECT_EQ(platform::Fmt("{0}", d), "03/07/2026 09:05:04");
  EXPECT_THROW(platform::Fmt("{0:Q}", d), platform::FormatError);
}

TEST(DateTime, InvariantPatternsParseExactly) {
  struct Case {
    const char* text;
    const char* format;
    std::optional<std::int64_t> ticks;
  };
  const std::int64_t when = DateTime(2026, 12, 27, 13, 5, 9).Ticks();
  const std::int64_t day = DateTime(2026, 12, 27).Ticks();
  const Case cases[] = {
      {"12/27/2026 13:05:09", "MM/dd/yyyy HH:mm:ss", when},
      {"12/27/2026", "MM/dd/yyyy", day},
      {"2026-12-27", "yyyy-MM-dd", day},
      {"12/27/2026 01:05:09 PM", "MM/dd/yyyy hh:mm:ss tt", when},
      {"December 27 2026", "MMMM d yyyy", day},
      {"Sunday 12/27/2026", "dddd MM/dd/yyyy", day},
      {"Monday 12/27/2026", "dddd MM/dd/yyyy", std::nullopt},  // wrong weekday
      {"1/2/2026 13:05:09", "MM/dd/yyyy HH:mm:ss", std::nullopt},
      {"13/27/2026 13:05:09", "MM/dd/yyyy HH:mm:ss", std::nullopt},
      {"02/29/2026 00:00:00", "MM/dd/yyyy HH:mm:ss", std::nullopt},
      {"12/27/2026 24:00:00", "MM/dd/yyyy HH:mm:ss", std::nullopt},
      {"12/27/2026 13:05:09 ", "MM/dd/yyyy HH:mm:ss", std::nullopt},
      {"12-27-2026 13:05:09", "MM/dd/yyyy HH:mm:ss", std::nullopt},
      {"", "MM/dd/yyyy HH:mm:ss", std::nullopt},
      {"12/27/2026", "Q", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = DateTime::TryParseExact(c.text, c.format);
    ASSERT_EQ(parsed.has_value(), c.ticks.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->Ticks(), *c.ticks);
      EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified);
    }
  }
  // The general parser takes the shapes people and other tools write.
  for (const char* text : {"12/27/2026 13:05:09", "2026-12-27T13:05:09", "2026-12-27 13:05:09",
                           "12/27/2026 1:05:09 PM", " 12/27/2026 13:05:09 "}) {
    const auto parsed = DateTime::TryParse(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->Ticks(), when) << text;
  }
  EXPECT_FALSE(DateTime::TryParse("next tuesday"));
}

TEST(DateTime, RoundTripTextKeepsValueAndKindFromTheEarliestToTheLatest) {
  InZone zone("XXX-2");
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<std::int64_t> anyTicks(0, DateTime::kMaxTicks);
  for (DateTimeKind kind : {DateTimeKind::Utc, DateTimeKind::Unspecified, DateTimeKind::Local}) {
    std::vector<DateTime> samples = {DateTime(0, kind), DateTime(DateTime::kMaxTicks, kind),
                                     DateTime(1, kind), DateTime(DateTime::kMaxTicks - 1, kind)};
    for (int i = 0; i < 20000; ++i) samples.emplace_back(anyTicks(rng), kind);
    for (const DateTime& d : samples) {
      const std::string text = d.ToString("O");
      const auto back = DateTime::TryParseRoundTrip(text);
      ASSERT_TRUE(back) << text;
      ASSERT_EQ(back->Ticks(), d.Ticks()) << text;
      ASSERT_EQ(back->Kind(), kind) << text;
    }
  }
  EXPECT_EQ(DateTime(2026, 6, 1, 10, 0, 0, DateTimeKind::Local).ToString("O"),
            "2026-06-01T10:00:00.0000000+02:00");
  // Shorter fractions and none are still the round-trip form.
  EXPECT_EQ(DateTime::TryParseRoundTrip("2026-06-01T10:00:00.5Z")->ToString("O"),
            "2026-06-01T10:00:00.5000000Z");
  EXPECT_EQ(DateTime::TryParseRoundTrip("2026-06-01T10:00:00")->Kind(), DateTimeKind::Unspecified);
  // Another zone's offset reads as this machine's local time.
  const auto fromElsewhere = DateTime::TryParseRoundTrip("2026-06-01T10:00:00.0000000-03:00");
  ASSERT_TRUE(fromElsewhere);
  EXPECT_EQ(fromElsewhere->Kind(), DateTimeKind::Local);
  EXPECT_EQ(fromElsewhere->ToString("O"), "2026-06-01T15:00:00.0000000+02:00");
  for (const char* bad : {"2026-06-01", "2026-06-01T10:00:00.12345678Z", "2026-06-01T10:00:00+2",
                          "2026-06-01T10:00:00Zjunk", "0000-12-31T00:00:00.0000000Z",
                          "0001-01-01T00:00:00.0000000+03:00"}) {
    EXPECT_FALSE(DateTime::TryParseRoundTrip(bad)) << bad;
  }
}

TEST(DateTime, BinaryFormRoundTripsEveryKindFromTheEarliestToTheLatest) {
  for (const char* rule : {"UTC0", "XXX-2", "XXX+5"}) {
    InZone zone(rule);
    SCOPED_TRACE(rule);
    for (DateTimeKind kind : {DateTimeKind::Utc, DateTimeKind::Unspecified, DateTimeKind::Local}) {
      // Every day's first and last tick, a step of 997 days keeping it quick.
      for (std::int64_t day = 0; day * platform::kTicksPerDay <= DateTime::kMaxTicks; day += 997) {
        for (std::int64_t t : {day * platform::kTicksPerDay,
                               std::min(DateTime::kMaxTicks, (day + 1) * platform::kTicksPerDay - 1)}) {
          const DateTime d(t, kind);
          const auto back = DateTime::FromBinary(d.ToBinary());
          ASSERT_TRUE(back) << t;
          ASSERT_EQ(back->Ticks(), t);
          ASSERT_EQ(back->Kind(), kind);
        }
      }
      for (const DateTime& edge : {DateTime(0, kind), DateTime(DateTime::kMaxTicks, kind)}) {
        const auto back = DateTime::FromBinary(edge.ToBinary());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Ticks(), edge.Ticks());
      }
    }
  }
  // The packed layout other tools read: kind in the two top bits.
  EXPECT_EQ(DateTime(0, DateTimeKind::Utc).ToBinary(), 0x4000000000000000LL);
  EXPECT_EQ(DateTime::MaxValue().ToBinary(), DateTime::kMaxTicks);
  EXPECT_FALSE(DateTime::FromBinary(DateTime::kMaxTicks + 1));
  EXPECT_FALSE(DateTime::FromBinary(0x7FFFFFFFFFFFFFFFLL));
}

TEST(DateTime, LocalClockAndOffset) {
  InZone zone("XXX-2");
  EXPECT_EQ(DateTime::LocalUtcOffset(), 2h);
  const DateTime utc(2026, 6, 1, 23, 30, 0, DateTimeKind::Utc);
  const DateTime local = utc.ToLocalTime();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.ToString("yyyy-MM-dd HH:mm"), "2026-06-02 01:30");
  EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
  EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Unspecified).ToLocalTime().Ticks(),
            local.Ticks());  // an unspecified value converts as if it were UTC
  const DateTime now = DateTime::Now(), utcNow = DateTime::UtcNow();
  EXPECT_EQ(now.Kind(), DateTimeKind::Local);
  EXPECT_EQ(utcNow.Kind(), DateTimeKind::Utc);
  EXPECT_NEAR(platform::TotalHours(now - utcNow), 2.0, 0.01);
  EXPECT_EQ(DateTime::Today().TimeOfDay(), TimeSpan(0));
  // The ends clamp instead of leaving the range.
  EXPECT_EQ(DateTime::MaxValue().ToLocalTime().Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime(0, DateTimeKind::Local).ToUniversalTime().Ticks(), 0);
}

TEST(DateTime, SystemClockBridgeClampsAtTheEnds) {
  const auto unix = std::chrono::system_clock::time_point{};
  EXPECT_EQ(DateTime::FromSystemClock(unix).ToString("O"), "1970-01-01T00:00:00.0000000Z");
  EXPECT_EQ(DateTime::FromSystemClock(unix + 1500ns).Ticks(), 621355968000000015LL);
  EXPECT_EQ(DateTime::FromSystemClock(unix - 50ns).Ticks(), 621355967999999999LL);  // floors
  EXPECT_EQ(DateTime(2026, 1, 1, DateTimeKind::Utc).ToSystemClock() - unix,
            std::chrono::sys_days{std::chrono::year{2026} / 1 / 1} - unix);
  EXPECT_LT(DateTime::MinValue().ToSystemClock(), unix - std::chrono::years(290));
  EXPECT_GT(DateTime::MaxValue().ToSystemClock(), unix + std::chrono::years(290));
}

}  // namespace
