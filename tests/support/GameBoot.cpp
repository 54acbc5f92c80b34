#include "support/GameBoot.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "app/GameAssembly.h"
#include "app/Registration.h"
#include "core/GameController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/time/SystemClock.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldSelectSpawner.h"
#include "services/ads/LocalAdNetwork.h"
#include "support/ReturningPlayer.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// The seed of the shared random source at each test's start.
constexpr std::uint32_t kSeed = 20261228;

// Both clocks read `start` plus the current engine's real time, which on
// fixed frames is the sum of the frames played.
void InjectClock(std::chrono::system_clock::time_point start) {
  platform::clock::Inject(start, [] { return platform::Time::State().realtimeSinceStartup; });
}

}  // namespace

bool Shown(const std::string& path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  return go && go->activeInHierarchy();
}

std::chrono::system_clock::time_point GameTest::ClockStart() {
  // 2026-03-19 05:00 UTC, 09:00 in the tests' zone: the live-event calendar's
  // day 4, with no event running or announced until 18:00 that day, so a test
  // sees the plain game unless it sets an event up (on a player level high
  // enough for events).
  return std::chrono::system_clock::time_point(std::chrono::seconds(1773896400));
}

void GameTest::SetUp() {
  // Outside the consent window: no consent popup to answer.
  setenv("TZ", "XYZ-4", 1);
  tzset();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Per process: other builds on this machine run the same tests at the same time.
  saves_ = fs::path(::testing::TempDir()) /
           ("gaterun-" + std::string(test->test_suite_name()) + "-" + std::to_string(getpid()));
  fs::remove_all(saves_);
  platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
  platform::storage::SetDataFolder(saves_);
  platform::Preferences::ResetDevice();
  platform::Resources::Clear();
  qv::LocalAdNetwork::ResetForTesting();
  platform::Random::InitState(kSeed);
  qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
  clock_ = ClockStart();
  InjectClock(clock_);
}

void GameTest::TearDown() {
  Quit();
  platform::clock::Reset();
  platform::storage::SetDataFolder({});
  platform::content::SetRoot({});
  qv::LocalAdNetwork::ResetForTesting();
  fs::remove_all(saves_);
}

void GameTest::ReturningPlayer() { SaveFirstRunCompleted(saves_); }

void GameTest::UseContent(const fs::path& root) { platform::content::SetRoot(root); }

platform::Engine& GameTest::Launch() {
  Quit();
  InjectClock(clock_);
  engine_ = std::make_unique<platform::Engine>(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(*engine_);
  qv::app::RegisterScenes(*engine_);
  engine_->LoadScene(qv::app::kBootScene);
  return *engine_;
}

qv::GameController* GameTest::LaunchToHub(int frames) {
  Launch();
  if (StepUntil(
          [] {
            qv::GameController* h = qv::GameController::gameController;
            return h && h->IsStarted();
          },
          frames))
    return qv::GameController::gameController;
  ADD_FAILURE() << "the main scene's hub did not start within " << frames << " frames";
  return nullptr;
}

qv::GameController* GameTest::LaunchToMenu() {
  Launch();
  if (!StepUntil([&] { return engine_->activeSceneName() == qv::app::kMainScene; }, 300)) {
    ADD_FAILURE() << "the boot scene did not hand over to the main scene";
    return nullptr;
  }
  if (!StepUntil(
          [] {
            qv::GameController* h = qv::GameController::gameController;
            return h && h->IsStarted() && Shown("UIRoot/MainMenu");
          },
          120)) {
    ADD_FAILURE() << "the main menu did not come up";
    return nullptr;
  }
  return qv::GameController::gameController;
}

void GameTest::Quit() {
  if (engine_) {
    engine_->SendApplicationQuit();
    // The next launch goes on from here: time only moves forward for a save.
    clock_ = platform::clock::WallNow();
    engine_.reset();
    InjectClock(clock_);
  }
  platform::Resources::Clear();
  platform::Preferences::ResetDevice();
}

bool GameTest::ShowWorldZero() {
  qv::GameController* hub = qv::GameController::gameController;
  qv::UIController* ui = hub ? hub->uiController.Get() : nullptr;
  if (!ui || !ui->worldSelect || !ui->worldSelect->activeWorldSelect) {
    ADD_FAILURE() << "no world map under the main menu";
    return false;
  }
  // The camera finds its stops one frame after the map is set up.
  Step(5);
  ui->worldSelect->activeWorldSelect->worldSelectCamera->MoveToWorld(0);
  if (StepUntil([] { return Shown(kWorldZeroPlay); }, 120)) return true;
  ADD_FAILURE() << "world 0's play button did not show";
  return false;
}

bool GameTest::TapPlayOnWorldZero() {
  return ShowWorldZero() && platform::EventSystem::ClickByName(kWorldZeroPlay);
}

qv::GameController* GameTest::LaunchIntoWorldZeroRun() {
  qv::GameController* hub = LaunchToMenu();
  if (!hub || !TapPlayOnWorldZero()) return nullptr;
  if (StepUntil([] { return Shown("UIRoot/InGameUI/HUD/PauseButton"); }, 240)) return hub;
  ADD_FAILURE() << "the run's HUD did not show";
  return nullptr;
}

bool GameTest::TapWhenShown(const std::string& path, int limit) {
  return StepUntil([&] { return Shown(path); }, limit) && platform::EventSystem::ClickByName(path);
}

void GameTest::Frame() {
  engine_->Frame();
  if (inputFrames_) platform::Input::NewFrame();
}

}  // namespace testsupport
