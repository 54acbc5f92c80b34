// Answers and cache files that must not crash, stall or silence remote
// configuration: each is read, refused or repaired, and the next fetch works.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ServicesFixtures.h"
#include "services/remote/RemoteCache.h"

namespace {

using namespace servicestest;
using qv::RemoteDataStatus;

// The enclosing object counts as a level too, so Nested(255) is 256 deep and still accepted, while
// Nested(256) is 257 deep and refused.
std::string Nested(std::size_t depth) {
  return R"({"rewarded_video_config": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// The shortest distinct keys there are, so a document under the size limit
// holds as many as it can.
std::string Key(std::size_t i) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string key;
  // Base 62 with the lowest digit first: 0 gives "0", 61 gives "Z" and 62 gives "01". Testing
  // after the first digit is what gives 0 a key at all.
  do {
    key += digits[i % 62];
    i /= 62;
  } while (i > 0);
  return key;
}

// Each entry takes its key plus five characters. 100,000 entries with keys of up to three
// characters come to about 796,000 bytes, under the limit of 1,048,576; 2,000,000 go far beyond
// it. The closing pair follows the last comma, which keeps the text valid JSON and gives the test
// a known key to find.
std::string ManyKeys(std::size_t count) {
  std::string text = "{";
  for (std::size_t i = 0; i < count; ++i) text += "\"" + Key(i) + "\":0,";
  return text + R"("rewarded_video_config": {"reviveAdTimer": 4}})";
}

// Read in binary, so the text has the file's exact bytes; a missing file gives an empty text and
// no error.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RemoteAnswer : public ServicesTest {
 protected:
  // What the cache holds now, and whether it reads back clean.
  qv::RemoteCache Cache(bool& clean) {
    std::vector<std::string> damaged;
    qv::RemoteCache cache = qv::RemoteCache::Read(ReadText(dir_ / "remote-cache.json"), damaged);
    clean = damaged.empty();
    return cache;
  }
  // A sane answer after whatever came before is read and applied.
  void NextFetchWorks(qv::RemoteController* controller) {
    now_ += std::chrono::hours(1);  // past the cache age
    controller->RequestUpdate(false, nullptr, nullptr);
    ASSERT_FALSE(pending_.empty()) << "the next fetch was not made";
    Answer(200, R"({"rewarded_video_config": {"reviveAdTimer": 9}})");
    Step();
    ASSERT_TRUE(controller->HasData());
    ASSERT_TRUE(controller->Data().rvRemoteConfig.ReadRemoteSettings(controller));
    EXPECT_EQ(controller->Data().rvRemoteConfig.data.reviveAdTimer, 9);
  }
};

TEST_F(RemoteAnswer, DeepOrOverlongAnswersAreRefusedWithALineAndManyKeysAreRead) {
  struct Case {
    const char* name;
    std::string body;
    bool read;
    const char* line;
  };
  const Case cases[] = {
      // Written back as text unchecked, this one overflowed the stack at every start.
      {"200,000 deep", Nested(200000), false, "nested deeper than 256"},
      {"257 deep", Nested(256), false, "nested deeper than 256"},
      {"256 deep", Nested(255), true, ""},
      {"2,000,000 keys", ManyKeys(2000000), false, "longer than 1048576 bytes"},
      // Inserted key by key into the document this stalls the start; read linearly it is quick.
      {"100,000 keys", ManyKeys(100000), true, ""},
      {"not an object", "[1, 2]", false, "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    pending_.clear();
    // A cache left by the case before could answer the start-up request, and then there would be
    // no fetch for Answer to reply to.
    std::filesystem::remove(dir_ / "remote-cache.json");
    qv::RemoteController* controller = StartController();
    Answer(200, c.body);
    Step();
    EXPECT_EQ(controller->HasData(), c.read);
    bool clean = false;
    const qv::RemoteCache cache = Cache(clean);
    // A refused answer must leave a well-formed cache as well, just one without fetched values.
    EXPECT_TRUE(clean);
    if (c.read) {
      ASSERT_TRUE(cache.fetched);
      EXPECT_EQ(cache.fetched->count("rewarded_video_config"), 1u);
    } else {
      EXPECT_TRUE(log_.Contains("[RemoteSettings] The remote answer is refused"));
      EXPECT_TRUE(log_.Contains(c.line));
      EXPECT_FALSE(cache.fetched) << "the cache holds only answers that passed";
      EXPECT_EQ(controller->Status(), RemoteDataStatus::TimedOut_NoCache);
    }
    NextFetchWorks(controller);
    scene().Destroy(controller->gameObject(), true);
    Step();
  }
}

TEST_F(RemoteAnswer, AnOverlongOrDeepLocalDocumentIsRefusedWithALine) {
  struct Case {
    const char* name;
    std::string text;
    const char* line;
  };
  const Case cases[] = {
      {"2,000,000 keys, not even read", ManyKeys(2000000), "longer than 1048576"},
      {"200,000 deep", Nested(200000), "nested deeper than 256"},
  };
  ServicesReady();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    // Written before Initialize, since the document is taken at start-up and this test gives no
    // Answer.
    WriteFile(dir_ / "defaults.json", c.text);
    qv::RemoteController* controller = MakeController("");
    controller->Initialize();
    Step(2);
    EXPECT_FALSE(controller->HasData());
    EXPECT_TRUE(log_.Contains("[RemoteSettings] The remote answer is refused"));
    EXPECT_TRUE(log_.Contains(c.line));
    scene().Destroy(controller->gameObject(), true);
    Step();
  }
}

TEST_F(RemoteAnswer, ThrottlingLastsADayAtMost) {
  struct Case {
    int retryAfter;  // -1: none given
    int defaultSeconds;
    long long lasts;  // seconds
  };
  // A given retry time wins over the default, which counts only for -1. Either is cut to 24 hours,
  // or 86,400 seconds: 999,999,999 and 2,000,000,000 both end there. 0 is a given value and not a
  // missing one, so it ends the throttle at once in spite of the default of 60.
  const Case cases[] = {
      {120, 60, 120},
      {-1, 60, 60},
      // Taken as it stood, this switched remote configuration off until 2057.
      {999999999, 60, 24 * 3600},
      {-1, 2000000000, 24 * 3600},
      {0, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryAfter);
    pending_.clear();
    requests_ = 0;
    std::filesystem::remove(dir_ / "remote-cache.json");
    ServicesReady();
    qv::RemoteServiceSettings settings;
    settings.endpoint = "http://127.0.0.1:1/remote";
    settings.defaultThrottleSeconds = c.defaultSeconds;
    qv::RemoteController* controller = MakeController(settings);
    controller->Initialize();
    Step();
    Answer(429, "", c.retryAfter);
    Step();
    // Both checks are measured from this moment, one second on each side of the end: for 120 the
    // service is not asked at 119 and is asked at 121. With 0 there is no second before the end,
    // so only the later check is made.
    const TimePoint throttled = now_;
    if (c.lasts > 0) {
      now_ = throttled + std::chrono::seconds(c.lasts - 1);
      controller->RequestUpdate(false, nullptr, nullptr);
      EXPECT_EQ(requests_, 1) << "still throttled a second before its end";
      Step(5 * 60 + 1);  // the time-out ends the wait
    }
    now_ = throttled + std::chrono::seconds(c.lasts + 1);
    controller->RequestUpdate(false, nullptr, nullptr);
    EXPECT_EQ(requests_, 2) << "fetched again after the throttle";
    NextFetchWorks(controller);
    scene().Destroy(controller->gameObject(), true);
    Step();
  }
}

TEST_F(RemoteAnswer, ADamagedCacheIsWarnedAboutRewrittenAndTheNextFetchWorks) {
  // A valid date, so it reads as a time and only its distance gives it away. The 9e30 in the table
  // is different: it does not fit a 64-bit tick count at all.
  const std::int64_t far = platform::DateTime(2057, 1, 1, 0, 0, 0, platform::DateTimeKind::Utc).Ticks();
  // Each fetched value is kept as text, here JSON inside a JSON string, hence the escaped quotes.
  // That is why a bare 5 under the same key counts as damage to fetched.
  const std::string values = R"("fetched": {"rewarded_video_config": "{\"reviveAdTimer\": 5}"})";
  const std::string info = R"("fetchTime": 0, "throttledEndTime": 0, "lastFetchStatus": 0, "lastFetchFailureReason": 0)";
  struct Case {
    const char* name;
    std::string text;
    const char* line;  // fragment of the warning
    // False where fetched itself is damaged or the file is refused whole, as the overlong one is
    // although its values are intact. Damage to a time or a status leaves the values alone.
    bool keepsValues;
  };
  const Case cases[] = {
      {"not JSON", "{\"fetched\": {", "damaged (text)", false},
      {"not an object", "[]", "damaged (text)", false},
      {"a wrong-typed time", "{" + values + R"(, "fetchTime": "yesterday", "throttledEndTime": 0,)"
                             R"( "lastFetchStatus": 0, "lastFetchFailureReason": 0})", "damaged (fetchTime)", true},
      {"a status out of range", "{" + values + R"(, "fetchTime": 0, "throttledEndTime": 0,)"
                                R"( "lastFetchStatus": 7, "lastFetchFailureReason": -3})",
       "damaged (lastFetchStatus, lastFetchFailureReason)", true},
      {"a time past the calendar", "{" + values + R"(, "fetchTime": 0, "throttledEndTime": 9e30,)"
                                   R"( "lastFetchStatus": 1, "lastFetchFailureReason": 1})",
       "damaged (throttledEndTime)", true},
      {"a value that is not a text", R"({"fetched": {"rewarded_video_config": 5}, )" + info + "}",
       "damaged (fetched)", false},
      {"a throttle until 2057", "{" + values + R"(, "fetchTime": 0, "throttledEndTime": )" +
                                    std::to_string(far) + R"(, "lastFetchStatus": 1, "lastFetchFailureReason": 1})",
       "is further off than a throttle can be", true},
      {"longer than its limit", "{" + values + ", " + info + ", \"pad\": \"" +
                                    std::string(qv::kMaxRemoteCacheBytes, 'x') + "\"}",
       "damaged (size of", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    pending_.clear();
    requests_ = 0;
    WriteFile(dir_ / "remote-cache.json", c.text);
    qv::RemoteController* controller = StartController();
    EXPECT_TRUE(log_.Contains(c.line)) << "no warning";
    bool clean = false;
    // Read before any answer is given, so values found here can only have come from the damaged
    // file.
    const qv::RemoteCache cache = Cache(clean);
    EXPECT_TRUE(clean) << "the cache was not rewritten:\n" << ReadText(dir_ / "remote-cache.json").substr(0, 300);
    EXPECT_EQ(cache.fetched.has_value(), c.keepsValues) << "what was intact is kept";
    EXPECT_EQ(requests_, 1) << "the cache did not stop the start-up fetch";
    Answer(200, R"({"rewarded_video_config": {"reviveAdTimer": 9}})");
    Step();
    ASSERT_TRUE(controller->HasData());
    ASSERT_TRUE(controller->Data().rvRemoteConfig.ReadRemoteSettings(controller));
    EXPECT_EQ(controller->Data().rvRemoteConfig.data.reviveAdTimer, 9);
    scene().Destroy(controller->gameObject(), true);
    Step();
  }
}

TEST(RemoteCacheText, NeverLongerThanItsLimitTheOlderValuesLeftOutFirst) {
  const auto values = [](char fill, std::size_t bytes) {
    return qv::RemoteValues{{"a", std::string(bytes, fill)}};
  };
  // Control characters take six bytes each once written.
  const std::size_t big = qv::kMaxRemoteCacheBytes / 6 * 2 / 3;
  struct Case {
    const char* name;
    std::optional<qv::RemoteValues> fetched, activated;
    // In the order they are given up: activated goes first, and fetched only when the text is too
    // long without it.
    std::vector<std::string> dropped;
    bool fetchedKept, activatedKept;
  };
  const Case cases[] = {
      {"both small", values('f', 100), values('a', 100), {}, true, true},
      {"activated the fetched", values('f', big * 6 / 2), values('f', big * 6 / 2), {}, true, true},
      {"both large", values('\x01', big), values('\x02', big), {"activated"}, true, false},
      {"fetched alone too large", values('\x01', big * 2), std::nullopt, {"fetched"}, false, false},
      {"same and too large", values('\x01', big * 2), values('\x01', big * 2), {"activated", "fetched"},
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::RemoteCache cache{c.fetched, c.activated, {}};
    // Set to show that the status survives even when both sets of values are dropped.
    cache.info.lastFetchStatus = qv::LastFetchStatus::Failure;
    std::vector<std::string> dropped;
    const std::string text = cache.Write(&dropped);
    EXPECT_LE(text.size(), qv::kMaxRemoteCacheBytes);
    EXPECT_EQ(dropped, c.dropped);
    std::vector<std::string> damaged;
    const qv::RemoteCache back = qv::RemoteCache::Read(text, damaged);
    // Leaving values out has to give a valid cache, not a cut-off text that Read would report as
    // damaged.
    EXPECT_TRUE(damaged.empty());
    EXPECT_EQ(back.fetched.has_value(), c.fetchedKept);
    EXPECT_EQ(back.activated.has_value(), c.activatedKept);
    if (c.fetchedKept) {
      EXPECT_EQ(back.fetched, c.fetched);
    }
    if (c.activatedKept) {
      EXPECT_EQ(back.activated, c.activated);
    }
    EXPECT_EQ(back.info.lastFetchStatus, qv::LastFetchStatus::Failure);
  }
}

}  // namespace
