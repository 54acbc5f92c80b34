// A floor on which nothing moves on is said so by the autoplay pilot, in a
// line that shows what holds it: the floor, the hero, every enemy still
// counted with its kind, place and state, the gateway, and what the pilot
// is doing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/RunPilot.h"
#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/serial/Fields.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

namespace {

using platform::Input;

class PilotStall : public testsupport::GameTest {
 protected:
  void TearDown() override {
    Input::SetMouseButton(0, false);
    GameTest::TearDown();
  }

  int StallLines() const {
    return static_cast<int>(std::count_if(log_.lines().begin(), log_.lines().end(), [](const auto& line) {
      return line.text.find("made no progress for") != std::string::npos;
    }));
  }
  const std::string* LastStallLine() const {
    for (auto it = log_.lines().rbegin(); it != log_.lines().rend(); ++it)
      if (it->text.find("made no progress for") != std::string::npos) return &it->text;
    return nullptr;
  }

  testsupport::LogCapture log_;
};

TEST_F(PilotStall, AFloorThatStandsStillIsDescribedEveryTwoMinutesWhileItLasts) {
  ReturningPlayer();
  qv::GameController* hub = LaunchIntoWorldZeroRun();
  ASSERT_TRUE(hub);
  qv::LevelController* level = hub->levelController.Get();
  qv::EnemyController* registry = level->enemyController.get();
  qv::PlayerInstance* hero = hub->playerController->Player();
  ASSERT_TRUE(registry && hero);
  ASSERT_TRUE(StepUntil([&] { return registry->EnemiesEnabled() && registry->ActiveEnemyCount() > 0; }, 600));
  // Nobody can be hurt: the hero has nothing to aim at and outlasts every blow.
  for (auto& enemy : registry->activeEnemies)
    if (enemy) enemy->isTargetable = false;
  hero->health = hero->maxHealth = 100000000;

  qv::app::RunPilot pilot;
  const auto play = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Input::NewFrame();
      pilot.Step(hub);
      engine().Frame();
    }
  };
  play(qv::app::RunPilot::kStallSeconds - 2);
  EXPECT_EQ(StallLines(), 0) << "said before the floor stood still for long";
  play(4);
  ASSERT_EQ(StallLines(), 1);
  const std::string& line = *LastStallLine();
  EXPECT_NE(line.find("floor " + level->CurrentLevelName() + " (floor 1)"), std::string::npos) << line;
  EXPECT_NE(line.find("hero at ("), std::string::npos) << line;
  EXPECT_NE(line.find("not cleared"), std::string::npos) << line;
  EXPECT_NE(line.find("gateway at ("), std::string::npos) << line;
  EXPECT_NE(line.find("; pilot "), std::string::npos) << line;
  const int counted = registry->ActiveEnemyCount();
  EXPECT_NE(line.find("enemies " + std::to_string(counted) + " counted"), std::string::npos) << line;
  for (const auto& enemy : registry->activeEnemies)
    if (enemy) {
      const std::string kind(platform::serial::EnumToName(enemy->type));
      EXPECT_NE(line.find("[" + kind + " " + enemy->gameObject()->name() + " at ("), std::string::npos)
          << kind << " not named in: " << line;
    }
  EXPECT_NE(line.find(" alive active]"), std::string::npos) << line;

  // The first line came between 2 s before and 2 s after the mark.
  play(qv::app::RunPilot::kStallSeconds - 4);
  EXPECT_EQ(StallLines(), 1) << "said again too soon";
  play(8);
  EXPECT_EQ(StallLines(), 2) << "not said again while the floor still stands";

  // The floor moving on starts the count again.
  for (auto& enemy : registry->activeEnemies)
    if (enemy && enemy->IsAlive()) {
      enemy->DoDamage(1, nullptr, false);
      break;
    }
  play(qv::app::RunPilot::kStallSeconds - 2);
  EXPECT_EQ(StallLines(), 2) << "a hurt enemy is the floor moving on";
}

}  // namespace
