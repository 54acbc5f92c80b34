#include <gtest/gtest.h>

#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/serial/Json.h"
#include "run/RunController.h"
#include "services/analytics/QV_Analytics.h"
#include "services/remote/RemoteCache.h"
#include "support/SceneFixture.h"
#include "support/GameBoot.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using platform::serial::Json;

// The game's content with the remote backend pointed at `endpoint`.
fs::path ContentWithEndpoint(const std::string& name, const std::string& endpoint) {
  // Per process: other builds on this machine run the same tests at the same time.
  const fs::path root = fs::path(testing::TempDir()) /
                        ("gaterun-remote-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(GATERUN_SOURCE_DIR "/content", root / "content", fs::copy_options::recursive);
  const fs::path settingsFile = root / "content/settings/RemoteSettings.json";
  Json settings = Json::parse(std::ifstream(settingsFile));
  settings["service"]["endpoint"] = endpoint;
  std::ofstream(settingsFile) << settings.dump(2);
  return root;
}

bool Has(const testsupport::ToolRun& run, const std::string& fragment) {
  return run.output.find(fragment) != std::string::npos;
}

TEST(RemoteBoot, AnUnreachableBackendStillReachesTheMainSceneWithinTheTimeOut) {
  // Nothing listens on the discard port of the loopback address.
  const fs::path root = ContentWithEndpoint("unreachable", "http://127.0.0.1:9/remote");
  setenv("TZ", "XYZ-4", 1);  // outside the consent window: no popup to answer
  // 5 s of frames and a little more: the boot must be over by then.
  const testsupport::ToolRun run = testsupport::RunTool(
      "gaterun", {"--headless", "--verbose", "--frames", std::to_string(5 * 60 + 30), "--content",
                  (root / "content").string(), "--save-dir", (root / "saves").string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Has(run, "[RemoteSettings] Fetch failed.")) << run.output;
  EXPECT_TRUE(Has(run, "[App Processes] All processes finished!")) << run.output;
  EXPECT_TRUE(Has(run, "Saving on Quit")) << "the main scene's hub did not start:\n" << run.output;
  fs::remove_all(root);
}

// The whole game in this process, headless, booting against a payload
// server on the loopback address.
class PayloadServerBoot : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    server_.Get("/remote", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = status_;
      if (!retryAfter_.empty()) res.set_header("Retry-After", retryAfter_);
      res.set_content(payload_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    root_ = ContentWithEndpoint("payload", "http://127.0.0.1:" + std::to_string(port_) + "/remote");
    UseContent(root_ / "content");
  }
  void TearDown() override {
    GameTest::TearDown();
    server_.stop();
    if (thread_.joinable()) thread_.join();
    fs::remove_all(root_);
  }

  // Boots, starts a run once the hub is up and answers its run's length.
  int FirstRunLength() {
    qv::GameController* hub = LaunchToHub(6 * 60);
    if (!hub || !hub->runController) return -1;
    hub->runController->StartRun();
    const qv::ShortRun* run = hub->runController->CurrentRun();
    const int length = run ? run->runLength() : -1;
    // The run's end reaches the analytics record through the hub.
    hub->runController->EndRun();
    runsPlayed_ = hub->analytics ? hub->analytics->RunsPlayed() : -1;
    Quit();
    return length;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  fs::path root_;
  std::string payload_ = "{}";
  int status_ = 200;
  std::string retryAfter_;
  int requests_ = 0;
  int runsPlayed_ = -1;
};

// The payload fills a fresh record, so it names the upgrade floors its check asks for.
const char* const kThreeFloorRuns =
    R"({"short_run_config": {"runLength": [3, 3, 3, 3, 3], "upgradeLevelNumbers": [)"
    R"({"levelNumbers": [2]}, {"levelNumbers": [2]}, {"levelNumbers": [2]},)"
    R"( {"levelNumbers": [2]}, {"levelNumbers": [2]}]}})";

TEST_F(PayloadServerBoot, ARunLengthFromThePayloadServerShapesTheFirstRun) {
  payload_ = kThreeFloorRuns;
  const int length = FirstRunLength();
  EXPECT_EQ(requests_, 1);
  // The first run is the tutorial's list cut to the world's run length plus one.
  EXPECT_EQ(length, 4);
  EXPECT_EQ(runsPlayed_, 1);
}

// The first run of the authored content, with no payload applied.
constexpr int kAuthoredFirstRun = 11;

qv::RemoteCache ReadCache(const fs::path& file, std::vector<std::string>& damaged) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return qv::RemoteCache::Read(text, damaged);
}

TEST_F(PayloadServerBoot, AHostileAnswerNeitherCrashesNorStallsAStartAndTheNextAnswerIsApplied) {
  struct Case {
    const char* name;
    std::string body;
  };
  std::string keys = "{";
  for (int i = 0; i < 2000000; ++i) keys += "\"" + std::to_string(i) + "\":0,";
  keys += "\"end\":0}";
  const Case cases[] = {
      // Each of these once took the game down or froze its start, at every start.
      {"200,000 deep", "{\"short_run_config\": " + std::string(200000, '[') + std::string(200000, ']') + "}"},
      {"2,000,000 keys", keys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(saves());
    requests_ = 0;
    payload_ = c.body;
    testsupport::LogCapture log;
    EXPECT_EQ(FirstRunLength(), kAuthoredFirstRun);
    EXPECT_TRUE(log.Contains("[RemoteSettings] The remote answer is refused"));
    // The same install starts again: nothing of the refused answer was kept.
    payload_ = kThreeFloorRuns;
    EXPECT_EQ(FirstRunLength(), 4);
    EXPECT_EQ(requests_, 2);
    std::vector<std::string> damaged;
    ReadCache(saves() / "remote-config-cache.json", damaged);
    EXPECT_TRUE(damaged.empty());
  }
}

TEST_F(PayloadServerBoot, ARetryAfterOfThirtyYearsThrottlesADayAtMost) {
  status_ = 429;
  retryAfter_ = "999999999";
  testsupport::LogCapture log;
  EXPECT_EQ(FirstRunLength(), kAuthoredFirstRun);
  EXPECT_EQ(requests_, 1);
  EXPECT_TRUE(log.Contains("[RemoteSettings] Throttled for 86400 s instead of the 999999999 s asked"));
  std::vector<std::string> damaged;
  const qv::RemoteCache cache = ReadCache(saves() / "remote-config-cache.json", damaged);
  EXPECT_TRUE(damaged.empty());
  EXPECT_EQ(cache.info.lastFetchFailureReason, qv::FetchFailureReason::Throttled);
  const platform::DateTime started = platform::DateTime::FromSystemClock(GameTest::ClockStart());
  EXPECT_GT(cache.info.throttledEndTime, started + std::chrono::hours(23));
  EXPECT_LT(cache.info.throttledEndTime, started + std::chrono::hours(25));
}

TEST_F(PayloadServerBoot, ADamagedCacheIsRewrittenAndTheStartUpFetchIsApplied) {
  // A throttle until 2057, as the uncapped Retry-After left it, beside a time of the wrong type.
  const auto y2057 = platform::DateTime(2057, 1, 1, 0, 0, 0, platform::DateTimeKind::Utc).Ticks();
  fs::create_directories(saves());
  std::ofstream(saves() / "remote-config-cache.json")
      << R"({"fetchTime": "soon", "throttledEndTime": )" << y2057
      << R"(, "lastFetchStatus": 1, "lastFetchFailureReason": 1})";
  payload_ = kThreeFloorRuns;
  testsupport::LogCapture log;
  EXPECT_EQ(FirstRunLength(), 4);
  EXPECT_EQ(requests_, 1);
  EXPECT_TRUE(log.Contains("[RemoteSettings] The cache")) << "no warning";
  std::vector<std::string> damaged;
  const qv::RemoteCache cache = ReadCache(saves() / "remote-config-cache.json", damaged);
  EXPECT_TRUE(damaged.empty());
  EXPECT_TRUE(cache.fetched);
  EXPECT_EQ(cache.info.lastFetchStatus, qv::LastFetchStatus::Success);
}

}  // namespace
