// A cleared floor's open gateway, walked into straight by a hero held on the
// stick, as a player pushes at the door: the hero goes through and the next
// floor starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameAssembly.h"
#include "app/RunPilot.h"
#include "app/Registration.h"
#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/time/SystemClock.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "player/PlayerController.h"
#include "player/JoyStick.h"
#include "player/PlayerInstance.h"
#include "run/Gateway.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldSelectSpawner.h"
#include "support/ReturningPlayer.h"

namespace {

namespace fs = std::filesystem;
using platform::Input;
using platform::Vector3;

constexpr const char* kPlay0 = "WorldSelectSpawner/WorldSelect/Map/Line/Point0/Stop/PlayButton";

bool Shown(const std::string& path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  return go && go->activeInHierarchy();
}

class GatewayWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "XYZ-4", 1);
    tzset();
    saves_ = fs::path(testing::TempDir()) / ("gaterun-gateway-walk-" + std::to_string(getpid()));
    fs::remove_all(saves_);
    testsupport::SaveFirstRunCompleted(saves_);
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::storage::SetDataFolder(saves_);
    platform::Preferences::ResetDevice();
    platform::Resources::Clear();
    qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
    platform::clock::Inject(std::chrono::system_clock::time_point(std::chrono::seconds(1772442000)),
                            [] { return platform::Time::State().realtimeSinceStartup; });
    engine_ = std::make_unique<platform::Engine>(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
    platform::StartEngineSystems(*engine_);
    qv::app::RegisterScenes(*engine_);
    engine_->LoadScene(qv::app::kBootScene);
  }
  void TearDown() override {
    Input::SetMouseButton(0, false);
    if (engine_) engine_->SendApplicationQuit();
    engine_.reset();
    platform::clock::Reset();
    platform::Resources::Clear();
    platform::Preferences::ResetDevice();
    platform::storage::SetDataFolder({});
    fs::remove_all(saves_);
  }
  void Step() {
    Input::NewFrame();
    engine_->Frame();
  }
  template <class F>
  bool StepUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) Step();
    return done();
  }

  fs::path saves_;
  std::unique_ptr<platform::Engine> engine_;
};

TEST_F(GatewayWalk, AHeroPushedStraightAtTheOpenGatewayLeavesTheFloor) {
  ASSERT_TRUE(StepUntil([&] { return engine_->activeSceneName() == qv::app::kMainScene; }, 300));
  ASSERT_TRUE(StepUntil([] {
    qv::GameController* h = qv::GameController::gameController;
    return h && h->IsStarted() && Shown("UIRoot/MainMenu");
  }, 120));
  qv::GameController* hub = qv::GameController::gameController;
  qv::UIController* ui = hub->uiController.Get();
  qv::RunController* run = hub->runController.Get();
  ASSERT_TRUE(ui && run && ui->worldSelect && ui->worldSelect->activeWorldSelect);
  StepUntil([] { return false; }, 5);
  ui->worldSelect->activeWorldSelect->worldSelectCamera->MoveToWorld(0);
  ASSERT_TRUE(StepUntil([] { return Shown(kPlay0); }, 120));
  ASSERT_TRUE(platform::EventSystem::ClickByName(kPlay0));
  ASSERT_TRUE(StepUntil([&] { return run->CurrentRun() && !run->paused && Shown("UIRoot/InGameUI"); }, 240));

  qv::LevelController* level = hub->levelController.Get();
  qv::PlayerInstance* hero = hub->playerController.Get() ? hub->playerController->Player() : nullptr;
  ASSERT_TRUE(level && level->enemyController && hero);
  ASSERT_TRUE(StepUntil([&] { return level->enemyController->ActiveEnemyCount() > 0; }, 300));
  for (auto& enemy : level->enemyController->activeEnemies)
    if (enemy) enemy->DoDamage(enemy->health * 100 + 1000, nullptr, false);
  ASSERT_TRUE(StepUntil([&] { return level->completedCurrentLevel; }, 300));
  qv::Gateway* gateway = level->currentGateway.get();
  ASSERT_TRUE(gateway);
  const int floor = level->currentLevel;

  // On the door's axis, a few metres short of it: the pilot walks it in.
  const Vector3 door = gateway->transform()->position();
  const Vector3 through = gateway->transform()->forward();
  const Vector3 start = door - through * 6.0f;
  hero->transform()->SetPosition({start.x, hero->transform()->position().y, start.z});
  if (hero->body) hero->body->SetPosition(hero->transform()->position());
  qv::app::RunPilot pilot;
  float ahead = -6.0f, turnedBack = 0;
  for (int i = 0; i < 60 * 4 && level->currentLevel == floor; ++i) {
    Input::NewFrame();
    pilot.Step(hub);
    engine_->Frame();
    const Vector3 at = hero->transform()->position();
    const float along = (at - door).x * through.x + (at - door).z * through.z;
    turnedBack = std::max(turnedBack, ahead - along);
    ahead = std::max(ahead, along);
  }
  EXPECT_EQ(level->currentLevel, floor + 1) << "the hero did not go through the gateway";
  // Leaning on the door while it slides open pushes the hero out by a few
  // centimetres; turning round is more.
  EXPECT_LT(turnedBack, 0.2f) << "the hero turned back on its way to the door";
}

}  // namespace
