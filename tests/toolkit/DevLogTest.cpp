#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/DevLog.h"

namespace qv {
namespace {

using platform::LogLevel;
using platform::Object;

struct Written {
  LogLevel level;
  std::string line;
  const Object* context;
};

// Captures what reaches the engine log and keeps error lines off the test output.
class DevLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::testing::internal::CaptureStderr();
    previous = platform::log::SetCaptureSink(
        [this](LogLevel level, std::string_view line, const Object* context) {
          written.push_back({level, std::string(line), context});
        });
  }
  void TearDown() override {
    platform::log::SetCaptureSink(std::move(previous));
    DevLog::SetInfoHookForTesting({});
    DevLog::SetWarningHookForTesting({});
    ::testing::internal::GetCapturedStderr();
  }

  // Never dereferenced; only compared.
  const Object* SomeContext() const { return reinterpret_cast<const Object*>(&contextTarget); }

  std::vector<Written> written;
  platform::log::Sink previous;
  int contextTarget = 0;
};

TEST(DevLogTagTest, TagIsLastPartOfAppIdUpperCased) {
  struct Case {
    std::string appId;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"com.quorvane.gaterun", "[GATERUN]"},
      {"game", "[GAME]"},
      {"com.x.game", "[GAME]"},
      {"com.x.Game2", "[GAME2]"},
      {"", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appId);
    EXPECT_EQ(DevLog::TagFor(c.appId), c.expected);
  }
  EXPECT_EQ(DevLog::Tag(), "[GATERUN]");
}

TEST_F(DevLogTest, EachCallWritesTaggedLineAtItsLevel) {
  struct Case {
    std::string name;
    std::function<void(const Object*, std::string_view)> log;
    LogLevel level;
  };
  const std::vector<Case> cases = {
      {"Log", [](const Object* c, std::string_view m) { DevLog::Log(c, m); }, LogLevel::Info},
      {"LogWarning", [](const Object* c, std::string_view m) { DevLog::LogWarning(c, m); },
       LogLevel::Warning},
      {"LogError", [](const Object* c, std::string_view m) { DevLog::LogError(c, m); },
       LogLevel::Error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    written.clear();
    c.log(SomeContext(), "gate opened");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].level, c.level);
    EXPECT_EQ(written[0].line, "[GATERUN] gate opened");
    EXPECT_EQ(written[0].context, SomeContext());
  }
}

TEST_F(DevLogTest, InfoAndWarningHooksSeeOnlyTheirLevel) {
  std::vector<std::string> infos;
  std::vector<std::string> warnings;
  const Object* infoContext = nullptr;
  DevLog::SetInfoHookForTesting([&](const Object* context, const std::string& message) {
    infoContext = context;
    infos.push_back(message);
  });
  DevLog::SetWarningHookForTesting(
      [&](const Object*, const std::string& message) { warnings.push_back(message); });

  DevLog::Log(SomeContext(), "a");
  DevLog::LogWarning(nullptr, "b");
  DevLog::LogError(nullptr, "c");

  EXPECT_EQ(infos, std::vector<std::string>{"[GATERUN] a"});
  EXPECT_EQ(infoContext, SomeContext());
  EXPECT_EQ(warnings, std::vector<std::string>{"[GATERUN] b"});

  DevLog::SetInfoHookForTesting({});
  DevLog::Log(nullptr, "after");
  EXPECT_EQ(infos.size(), 1u);
}

TEST_F(DevLogTest, FormatSafelyReportsBadFormatsInsteadOfThrowing) {
  struct Case {
    std::string name;
    const char* format;
    std::vector<platform::FormatArg> args;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"formats", "score {0:F1}", {2.25}, "score 2.3"},
      {"missing arg",
       "{0}",
       {},
       "{0} (FORMAT EXCEPTION: Index (zero based) must be greater than or equal to zero and less "
       "than the size of the argument list.)"},
      {"malformed",
       "{x}",
       {1},
       "{x} (FORMAT EXCEPTION: Input string was not in a correct format.)"},
      {"null format",
       nullptr,
       {1},
       "(ARGUMENT NULL EXCEPTION: Value cannot be null. (Parameter 'format'))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DevLog::FormatSafely(c.format, c.args), c.expected);
  }
  EXPECT_EQ(DevLog::FormatSafely("{0}/{1}", 3, 4), "3/4");
}

TEST_F(DevLogTest, FormatFormsLogTheSafeText) {
  DevLog::Log(nullptr, "{0} gates", 3);
  DevLog::LogWarning(nullptr, "{0}", {});
  DevLog::LogError(SomeContext(), static_cast<const char*>(nullptr), 1);

  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].line, "[GATERUN] 3 gates");
  EXPECT_EQ(written[1].level, LogLevel::Warning);
  EXPECT_EQ(written[1].line,
            "[GATERUN] {0} (FORMAT EXCEPTION: Index (zero based) must be greater than or equal to "
            "zero and less than the size of the argument list.)");
  EXPECT_EQ(written[2].level, LogLevel::Error);
  EXPECT_EQ(written[2].line,
            "[GATERUN] (ARGUMENT NULL EXCEPTION: Value cannot be null. (Parameter 'format'))");
  EXPECT_EQ(written[2].context, SomeContext());
}

TEST_F(DevLogTest, ErrorsReachEngineLogThenSubscribersInOrder) {
  std::vector<std::string> calls;
  std::size_t writtenBeforeFirst = 0;
  const auto first = DevLog::SubscribeError([&](const Object* context, const std::string& line) {
    if (calls.empty()) writtenBeforeFirst = written.size();
    calls.push_back("first " + line + (context == SomeContext() ? " ctx" : " null"));
  });
  const auto second = DevLog::SubscribeError([&](const Object* context, const std::string& line) {
    calls.push_back("second " + line + (context == SomeContext() ? " ctx" : " null"));
  });

  DevLog::LogError(SomeContext(), "bad gate");
  DevLog::LogException(std::runtime_error("boom"));

  EXPECT_EQ(writtenBeforeFirst, 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "first [GATERUN] bad gate ctx",
                       "second [GATERUN] bad gate ctx",
                       "first [GATERUN]boom null",
                       "second [GATERUN]boom null",
                   }));
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1].level, LogLevel::Error);
  EXPECT_EQ(written[1].line, "[GATERUN]boom");
  EXPECT_EQ(written[1].context, nullptr);

  DevLog::UnsubscribeError(first);
  DevLog::UnsubscribeError(second);
}

TEST_F(DevLogTest, SameHandlerTwiceRunsTwiceAndUnsubscribingOneLeavesOne) {
  int count = 0;
  const DevLog::LogFunction handler = [&](const Object*, const std::string&) { ++count; };
  const auto a = DevLog::SubscribeError(handler);
  const auto b = DevLog::SubscribeError(handler);

  DevLog::LogError(nullptr, "x");
  EXPECT_EQ(count, 2);

  DevLog::UnsubscribeError(a);
  DevLog::UnsubscribeError(a);  // already gone: no effect on b
  count = 0;
  DevLog::LogError(nullptr, "x");
  EXPECT_EQ(count, 1);

  DevLog::UnsubscribeError(b);
  count = 0;
  DevLog::LogError(nullptr, "x");
  EXPECT_EQ(count, 0);
}

TEST_F(DevLogTest, ConcurrentSubscribesWhileLoggingLoseNone) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 50;
  std::atomic<int> calls{0};
  std::atomic<bool> done{false};
  const DevLog::LogFunction handler = [&](const Object*, const std::string&) { ++calls; };

  std::thread logger([&] {
    while (!done) DevLog::LogError(nullptr, "busy");
  });
  std::vector<std::vector<DevLog::SubscriptionId>> ids(kThreads);
  std::vector<std::thread> subscribers;
  for (int t = 0; t < kThreads; ++t) {
    subscribers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) ids[t].push_back(DevLog::SubscribeError(handler));
    });
  }
  for (auto& s : subscribers) s.join();
  done = true;
  logger.join();

  calls = 0;
  DevLog::LogError(nullptr, "count");
  EXPECT_EQ(calls, kThreads * kPerThread);

  std::vector<std::thread> unsubscribers;
  for (int t = 0; t < kThreads; ++t) {
    unsubscribers.emplace_back([&, t] {
      for (const auto id : ids[t]) DevLog::UnsubscribeError(id);
    });
  }
  for (auto& u : unsubscribers) u.join();
  calls = 0;
  DevLog::LogError(nullptr, "count");
  EXPECT_EQ(calls, 0);
}

TEST_F(DevLogTest, TraceHelperWritesEmptyInfoLineAndLogWithTimeNothing) {
  DevLog::LogWithTime(nullptr, "ignored");
  DevLog::TraceHelper();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].level, LogLevel::Info);
  EXPECT_EQ(written[0].line, "");
}

}  // namespace
}  // namespace qv
