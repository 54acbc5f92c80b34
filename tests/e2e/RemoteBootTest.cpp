#include <gtest/gtest.h>

#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/serial/Json.h"
#include "run/RunController.h"
#include "services/analytics/QV_Analytics.h"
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
  int requests_ = 0;
  int runsPlayed_ = -1;
};

TEST_F(PayloadServerBoot, ARunLengthFromThePayloadServerShapesTheFirstRun) {
  // The payload fills a fresh record, so it names the upgrade floors its check asks for.
  payload_ = R"({"short_run_config": {"runLength": [3, 3, 3, 3, 3], "upgradeLevelNumbers": [)"
             R"({"levelNumbers": [2]}, {"levelNumbers": [2]}, {"levelNumbers": [2]},)"
             R"( {"levelNumbers": [2]}, {"levelNumbers": [2]}]}})";
  const int length = FirstRunLength();
  EXPECT_EQ(requests_, 1);
  // The first run is the tutorial's list cut to the world's run length plus one.
  EXPECT_EQ(length, 4);
  EXPECT_EQ(runsPlayed_, 1);
}

}  // namespace
