// A cleared floor's open gateway, walked into straight by the autoplay pilot
// on the stick, as a player pushes at the door: the hero goes through without
// turning back, and the next floor starts.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RunPilot.h"
#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/Gateway.h"
#include "run/LevelController.h"
#include "run/NewWorldSettings.h"
#include "run/ProximityMineTrap.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "support/GameBoot.h"

namespace {

using platform::Input;
using platform::Vector3;

class GatewayWalk : public testsupport::GameTest {
 protected:
  void TearDown() override {
    Input::SetMouseButton(0, false);
    GameTest::TearDown();
  }

  // A new run on world 0 whose first floor is cleared at once; its gateway.
  qv::Gateway* ClearFirstFloor() {
    ReturningPlayer();
    hub_ = LaunchToMenu();
    if (!hub_ || !TapPlayOnWorldZero()) return nullptr;
    qv::RunController* run = hub_->runController.Get();
    if (!StepUntil([&] { return run->CurrentRun() && !run->paused && testsupport::Shown("UIRoot/InGameUI"); }, 240))
      return nullptr;
    level_ = hub_->levelController.Get();
    hero_ = hub_->playerController.Get() ? hub_->playerController->Player() : nullptr;
    if (!level_ || !level_->enemyController || !hero_) return nullptr;
    if (!StepUntil([&] { return level_->enemyController->ActiveEnemyCount() > 0; }, 300)) return nullptr;
    for (auto& enemy : level_->enemyController->activeEnemies)
      if (enemy) enemy->DoDamage(enemy->health * 100 + 1000, nullptr, false);
    if (!StepUntil([&] { return level_->completedCurrentLevel; }, 300)) return nullptr;
    return level_->currentGateway.get();
  }

  // The current floor built again as the authored level `name` of world
  // `world` (0 based), its enemies killed at once: the floor cleared.
  bool ClearAuthoredFloor(int world, const std::string& name) {
    qv::WorldCollection* worlds = hub_->worldController.Get()->worldCollection.get();
    if (!worlds || world >= static_cast<int>(worlds->worlds.size())) return false;
    const qv::WorldData* data = worlds->worlds[static_cast<size_t>(world)].worldData.get();
    if (!data || !data->worldSettings) return false;
    std::shared_ptr<qv::LevelMetadata> floor;
    for (const auto& entry : data->worldSettings->GetAllLevelMetaData())
      if (entry && entry->name == name) floor = qv::NewWorldSettings::ProcessLevelData(entry);
    qv::RunController* run = hub_->runController.Get();
    if (!floor || !run->currentRun) return false;
    run->currentRun->runLevels[static_cast<size_t>(level_->currentLevel - 1)] = floor;
    level_->CreateLevel();
    hero_ = hub_->playerController->Player();
    if (level_->CurrentLevelName() != name || !hero_) return false;
    Step(60);
    for (auto& enemy : level_->enemyController->activeEnemies)
      if (enemy) enemy->DoDamage(enemy->health * 100 + 1000, nullptr, false);
    return StepUntil([&] { return level_->completedCurrentLevel; }, 300);
  }

  void PlaceHero(Vector3 at) {
    hero_->transform()->SetPosition({at.x, hero_->transform()->position().y, at.z});
    if (hero_->body) hero_->body->SetPosition(hero_->transform()->position());
  }

  qv::GameController* hub_ = nullptr;
  qv::LevelController* level_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
};

TEST_F(GatewayWalk, AHeroPushedStraightAtTheOpenGatewayLeavesTheFloor) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_TRUE(hub && TapPlayOnWorldZero());
  qv::RunController* run = hub->runController.Get();
  ASSERT_TRUE(StepUntil(
      [&] { return run->CurrentRun() && !run->paused && testsupport::Shown("UIRoot/InGameUI"); }, 240));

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
    engine().Frame();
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

// A live mine lying by the straight way to the open door, near enough that
// walking past would set it off: the pilot walks round its blast reach, as a
// player who sees it does, and still leaves.
TEST_F(GatewayWalk, ALiveMineOnTheWayToTheDoorIsWalkedRound) {
  qv::Gateway* gateway = ClearFirstFloor();
  ASSERT_TRUE(gateway);
  const int floor = level_->currentLevel;
  const Vector3 door = gateway->transform()->position();
  const Vector3 through = gateway->transform()->forward();
  PlaceHero(door - through * 9.0f);
  platform::GameObject* look = platform::Resources::LoadTemplate("Floors/Common/Mine");
  ASSERT_TRUE(look);
  const Vector3 across{through.z, 0, -through.x};
  const Vector3 at = door - through * 4.5f + across * 1.2f;
  platform::GameObject* copy = engine().activeScene().Instantiate(
      *look, {at.x, hero_->transform()->position().y, at.z}, platform::Quaternion::identity(),
      hero_->transform()->parent());
  auto* mine = copy->GetComponent<qv::ProximityMineTrap>();
  ASSERT_TRUE(mine);
  mine->Initialize(hub_);
  const int health = hero_->health;
  qv::app::RunPilot pilot;
  float nearest = 1e9f;
  for (int i = 0; i < 60 * 8 && level_->currentLevel == floor; ++i) {
    Input::NewFrame();
    pilot.Step(hub_);
    engine().Frame();
    if (level_->currentLevel == floor)
      nearest = std::min(nearest, Vector3::Distance(hero_->transform()->position(), at));
  }
  EXPECT_FALSE(mine->exploded()) << "the hero walked into the mine (came within " << nearest << " m)";
  EXPECT_GT(nearest, mine->explosionRadius);
  EXPECT_EQ(hero_->health, health);
  EXPECT_EQ(level_->currentLevel, floor + 1) << "the hero did not get round to the gateway";
}

// A cleared floor whose short way to the door leads over a spike tile
// between two walls, the hero in the corner below it (world 4's Hard07, as a
// seeded session stood there for good): bending round the spikes gets the
// hero no nearer the door, so in the end the pilot crosses them and leaves.
TEST_F(GatewayWalk, SpikesOnTheOnlyShortWayToTheDoorAreCrossedInTheEnd) {
  ASSERT_TRUE(ClearFirstFloor());
  ASSERT_TRUE(ClearAuthoredFloor(3, "Hard07"));
  const int floor = level_->currentLevel;
  PlaceHero({-8.6f, 0, 4.4f});
  qv::app::RunPilot pilot;
  for (int i = 0; i < 60 * 30 && level_->currentLevel == floor; ++i) {
    Input::NewFrame();
    pilot.Step(hub_);
    engine().Frame();
  }
  EXPECT_EQ(level_->currentLevel, floor + 1)
      << "the hero did not get to the gateway; it stands at " << hero_->transform()->position().x << ", "
      << hero_->transform()->position().z;
}

}  // namespace
