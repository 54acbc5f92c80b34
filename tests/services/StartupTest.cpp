/*
 * Plays the Firebase start-up process frame by frame and checks when it ends and what it leaves
 * behind. The service check runs beside the frames, so most tests wait for it before they count
 * any. The controller's fetch then stays pending until the test answers it, and the process ends
 * on the answer, on a failed check or on its time limit. The check's result, the answer and the
 * clock are what the tests vary. Error reports are read back from the crash reporter's file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ServicesFixtures.h"
#include "platform/time/SystemClock.h"
#include "platform/time/Time.h"
#include "services/startup/FirebaseStartupProcess.h"

namespace {

using namespace servicestest;
using qv::ProcessState;

class Startup : public ServicesTest {
 protected:
  qv::FirebaseStartupProcess* StartProcess(qv::RemoteController* controller) {
    auto* process = scene().CreateGameObject("FirebaseStartupProcess")
                        ->AddComponent<qv::FirebaseStartupProcess>();
    // Set before the coroutine starts, so that its first part already finds the controller.
    process->remoteController = controller;
    process->RegisterProcess();
    process->StartCoroutine(process->StartProcess());
    return process;
  }
  // Frames until the process finished, or -1.
  int FramesUntilFinished(qv::FirebaseStartupProcess* process, int limit) {
    // Steps before it looks, so 1 means the process was finished by the end of the first frame
    // played here.
    for (int frame = 1; frame <= limit; ++frame) {
      Step();
      if (process->State() == ProcessState::FINISHED) return frame;
    }
    return -1;
  }
  // A file that was never written reads as empty text, so searching it for a message simply finds
  // nothing.
  std::string CrashReports() {
    std::ifstream in(qv::AnalyticsCrashlytics::ReportFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(Startup, AFailedServiceCheckIsLoggedAndStartUpGoesOnWithoutTheServices) {
  // Put in place before the controller and the process exist, so the check they rely on is already
  // the failing one.
  qv::FirebaseCore::SetDependencyCheckForTesting(
      [] { return qv::DependencyStatus::UnavailableUpdaterequired; });
  qv::RemoteController* controller = MakeController();
  qv::FirebaseStartupProcess* process = StartProcess(controller);
  qv::FirebaseCore::WaitForCheck();
  // Ten frames are far fewer than the five-second limit needs, so finishing within them shows that
  // the failed check ended the process and not the timeout.
  const int frames = FramesUntilFinished(process, 10);
  EXPECT_GT(frames, 0) << "the process must not wait for a platform that never gets ready";
  EXPECT_TRUE(log_.Contains("Could not resolve all Firebase dependencies: UnavailableUpdaterequired"));
  EXPECT_FALSE(qv::FirebaseCore::FirebaseReady());
  EXPECT_FALSE(controller->HasData());
  qv::DevLog::LogError(nullptr, "after the failed check");
  EXPECT_EQ(CrashReports().find("after the failed check"), std::string::npos);
}

TEST_F(Startup, AnUnreachableBackendEndsTheProcessAfterFiveSecondsOfRealTime) {
  qv::RemoteController* controller = MakeController();
  qv::FirebaseStartupProcess* process = StartProcess(controller);
  qv::FirebaseCore::WaitForCheck();
  // The request is never answered. Six seconds of frames leave room beyond the limit of five, so
  // the process ends by itself before the loop gives up.
  const int frames = FramesUntilFinished(process, 6 * 60);
  ASSERT_GT(frames, 0);
  // Five seconds are 300 frames; 298 to 303 leaves room for rounding and for the frames spent on
  // starting.
  EXPECT_GE(frames, 5 * 60 - 2);
  EXPECT_LE(frames, 5 * 60 + 3);
  EXPECT_FALSE(controller->HasData());
  // Kept for the main scene.
  EXPECT_EQ(controller->gameObject()->scene(), &engine().persistentScene());
}

TEST_F(Startup, AFetchAnsweredWithinASecondEndsTheProcessTheFrameAfterItIsRead) {
  qv::RemoteController* controller = MakeController();
  qv::FirebaseStartupProcess* process = StartProcess(controller);
  qv::FirebaseCore::WaitForCheck();
  Step(30);
  // Answer needs a waiting request, so the test stops here if none went out.
  ASSERT_EQ(requests_, 1);
  EXPECT_EQ(process->State(), ProcessState::RUNNING);
  Answer(200, R"({"segment_config": "x"})");
  Step();  // the answer is read
  EXPECT_TRUE(controller->HasData());
  const int frames = FramesUntilFinished(process, 3);
  EXPECT_EQ(frames, 1);
}

// A headless session's frames run far faster than real time on its injected
// clock; an answer a fifth of a second away must still come within the limit.
TEST_F(Startup, OnAnInjectedClockAFetchStillHasRealTimeToBeAnswered) {
  // The destructor puts the clock back however the test is left, so no later test runs on the
  // injected one.
  struct Restore {
    ~Restore() { platform::clock::Reset(); }
  } restore;
  // From here the clock moves with the engine's frames and not with the machine.
  platform::clock::Inject(std::chrono::system_clock::time_point(std::chrono::seconds(1773896400)),
                          [] { return platform::Time::State().realtimeSinceStartup; });
  qv::RemoteController* controller = MakeController();
  qv::FirebaseStartupProcess* process = StartProcess(controller);
  qv::FirebaseCore::WaitForCheck();
  // Taken from the machine's own steady clock, which the injection does not touch, so the 200 ms
  // below are real ones.
  const auto asked = std::chrono::steady_clock::now();
  bool answered = false;
  // Unheld, 360 headless frames could pass in less than 200 ms and use up the limit before the
  // answer is given. The test passes only if the process leaves real time for a waiting fetch.
  for (int frame = 0; frame < 6 * 60 && process->State() != ProcessState::FINISHED; ++frame) {
    if (!answered && !pending_.empty() &&
        std::chrono::steady_clock::now() - asked >= std::chrono::milliseconds(200)) {
      Answer(200, R"({"segment_config": "x"})");
      answered = true;
    }
    Step();
  }
  EXPECT_TRUE(answered) << "the limit passed before the answer came";
  EXPECT_TRUE(controller->HasData());
  EXPECT_EQ(process->State(), ProcessState::FINISHED);
}

// How soon the services' check ends beside the controller's first look at
// them: at once (an idle machine: the check is over before the controller
// makes its platform) or 30 ms later (a loaded one). Either way a seeded
// session's fetch goes out on the same frame, so its start replays exactly.
class StartupCheckTiming : public Startup, public ::testing::WithParamInterface<bool> {};

TEST_P(StartupCheckTiming, OnAnInjectedClockTheStartUpFetchGoesOutOnTheNextFrame) {
  struct Restore {
    ~Restore() { platform::clock::Reset(); }
  } restore;
  platform::clock::Inject(std::chrono::system_clock::time_point(std::chrono::seconds(1773896400)),
                          [] { return platform::Time::State().realtimeSinceStartup; });
  const bool checkEndsFirst = GetParam();
  if (!checkEndsFirst)
    qv::FirebaseCore::SetDependencyCheckForTesting([] {
      // Long enough for the check to be still running when the controller first looks at it.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return qv::DependencyStatus::Available;
    });
  qv::RemoteController* controller = MakeController();
  qv::RemoteServiceSettings settings;
  settings.endpoint = "http://127.0.0.1:1/remote";
  // Drops the platform the controller already has, so it has to make a new one through the factory
  // below.
  controller->platform.reset();
  controller->platformFactory = [this, settings, checkEndsFirst] {
    // Waiting inside the factory settles the order: the check is over before the platform exists.
    // The ten-second bound keeps a stuck check from hanging the test.
    if (checkEndsFirst && qv::FirebaseCore::Checking())
      qv::FirebaseCore::WaitForCheckFor(std::chrono::seconds(10));
    return std::unique_ptr<qv::IRemoteSystem>(std::make_unique<qv::RemoteConfigFirebase>(MakeService(settings)));
  };
  StartProcess(controller);
  EXPECT_EQ(requests_, 0) << "the fetch went out on the start-up's first frame";
  // One frame in both cases. With the slow check it has to last until the check has ended, which
  // is why the services are ready below.
  Step();
  EXPECT_EQ(requests_, 1) << "the fetch did not go out on the next frame";
  EXPECT_TRUE(qv::FirebaseCore::FirebaseReady());
}

INSTANTIATE_TEST_SUITE_P(CheckEnds, StartupCheckTiming, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Googletest appends this to the test's name, so it must be unique and
                           // made of letters, digits or underscores.
                           return info.param ? std::string("BeforeTheFirstLook") : std::string("AfterIt");
                         });

TEST_F(Startup, TheCrashReporterJoinsTheErrorLogSafelyWhileAnotherThreadLogs) {
  std::atomic<bool> stop{false};
  std::thread logger([&] {
    while (!stop.load()) qv::DevLog::LogError(nullptr, "busy");
  });
  ServicesReady();
  // The thread is stopped and joined before the first assertion that can return early, because
  // destroying a thread that is still joinable ends the whole program.
  stop.store(true);
  logger.join();
  ASSERT_TRUE(qv::FirebaseCore::FirebaseReady());
  qv::DevLog::LogError(nullptr, "reported once ready");
  EXPECT_NE(CrashReports().find("non-fatal: [GATERUN] reported once ready"), std::string::npos);
  // Asking again adds no second reporter.
  qv::AnalyticsCrashlytics::Subscribe();
  qv::DevLog::LogError(nullptr, "only once");
  const std::string reports = CrashReports();
  // The first and the last match are the same place when the message was written once; a second
  // reporter would have written it twice.
  EXPECT_EQ(reports.find("only once"), reports.rfind("only once"));
}

}  // namespace
