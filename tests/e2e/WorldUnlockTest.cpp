// A world opened by its key, in the whole game: the autoplay pilot plays a
// hard run on the stick (its only hold on the game is the pointer and the
// taps a player makes), clears the key room by walking onto the key, and the
// next world unlocks; the unlock is in the stores after a relaunch, the map
// shows it, and the next run is played there.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "progression/KeyController.h"
#include "run/LevelController.h"
#include "run/LevelMetadata.h"
#include "run/RunController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldController.h"
#include "run/WorldKey.h"
#include "screens/GameOverUI.h"
#include "screens/InGameUI.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldSelectSpawner.h"
#include "screens/WorldStopComponent.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

std::string Stop(int world, const std::string& part) {
  return "WorldSelectSpawner/WorldSelect/Map/Line/Point" + std::to_string(world) + "/Stop/" + part;
}

qv::WorldStopComponent* StopOf(qv::GameController* hub, int world) {
  qv::UIController* ui = hub->uiController.Get();
  qv::WorldSelect* map = ui && ui->worldSelect ? ui->worldSelect->activeWorldSelect.get() : nullptr;
  return map && map->worldSelectCamera ? map->worldSelectCamera->Stop(world) : nullptr;
}

class WorldUnlock : public testsupport::GameTest {
 protected:
  void TearDown() override {
    session_.reset();
    if (lines_) std::fclose(lines_);
    platform::Input::SetMouseButton(0, false);
    GameTest::TearDown();
  }

  // The pilot's session stepped as the game's loop steps it, until `done`.
  template <class F>
  bool Pilot(F done, int limit) {
    return PilotUntil(*session_, done, limit);
  }

  std::string RunLines() {
    std::string text;
    std::rewind(lines_);
    char buf[512];
    while (std::fgets(buf, sizeof buf, lines_)) text += buf;
    return text;
  }

  std::optional<qv::app::AutoplaySession> session_;
  std::FILE* lines_ = nullptr;
};

TEST_F(WorldUnlock, TheKeyTakenInTheKeyRoomOpensTheNextWorldForGood) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::KeyController* keys = hub->KeyController.Get();
  qv::WorldController* world = hub->worldController.Get();
  qv::RunController* run = hub->runController.Get();
  qv::LevelController* level = hub->levelController.Get();
  ASSERT_TRUE(keys && world && run && level && world->CurrentWorldSettings());
  // One win short of world 0's goal with its last boss ahead: the next run
  // is hard and ends in the key room. Two floors before the boss keep it short.
  const int bosses = world->CurrentWorldSettings()->BossCount();
  ASSERT_GE(bosses, 1);
  keys->CurrentKeys(keys->CurrentKeyGoal() - keys->settings.winKeysPerWorld[0]);
  auto hard = world->HardRunIndex();
  hard[0] = bosses - 1;
  world->HardRunIndex(hard);
  // Some normal runs won already (the first-run list is behind the player).
  auto normal = world->NormalRunIndex();
  normal[0] = 9;
  world->NormalRunIndex(normal);
  const int normalRuns = world->GetNormalRunIndex(0);
  hub->gameSettings->shortRunSettings->runLength[0] = 2;

  // The key is touched, never handed over: the pilot walks the hero onto it.
  bool keyRoomSeen = false;
  bool keyTaken = false;
  level->OnLevelStart.AddListener([&] {
    const qv::LevelMetadata* floor = level->CurrentLevelData();
    if (!floor || floor->levelType != qv::LevelType::Key) return;
    keyRoomSeen = true;
    if (auto* key = hub->gameObject()->scene()->FindObjectOfType<qv::WorldKey>())
      key->OnKeyPickup.AddListener([&] { keyTaken = true; });
  });
  qv::WorldSelect* map = hub->uiController->worldSelect->activeWorldSelect.get();
  ASSERT_NE(map, nullptr);
  bool unlockShown = false;
  map->OnUnlockCompleted.AddListener([&] { unlockShown = true; });

  lines_ = std::tmpfile();
  ASSERT_NE(lines_, nullptr);
  session_.emplace(1, 7u, lines_);
  ASSERT_TRUE(Pilot([&] { return session_->Done(); }, 60 * 60 * 8)) << "the run did not end";
  EXPECT_TRUE(keyRoomSeen);
  EXPECT_TRUE(keyTaken);
  const std::string lines = RunLines();
  EXPECT_NE(lines.find("\"world\":1,"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"outcome\":\"world_completed\""), std::string::npos) << lines;

  auto* results = dynamic_cast<qv::GameOverUIController*>(
      hub->uiController->inGameUI->gameOverUIController.get());
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->cause, qv::GameOverUIController::GameOverType::WorldFirstComplete);
  EXPECT_EQ(world->UnlockedWorld(), 1);
  EXPECT_EQ(world->GetHardRunIndex(0), bosses + 1) << "the clear sets the bosses, the key room's run adds one";
  EXPECT_EQ(world->GetNormalRunIndex(0), normalRuns);
  EXPECT_EQ(keys->CurrentIndex(), 1) << "the run's end moves on to the next goal";
  EXPECT_EQ(keys->CurrentKeys(), 0);

  // The map plays the unlock: world 0's stop is completed and world 1's
  // door opens and its play button comes into view.
  ASSERT_TRUE(Pilot([&] { return unlockShown; }, 60 * 10)) << "the map's unlock did not play";
  ASSERT_TRUE(Pilot([&] { return Shown(Stop(1, "PlayButton")); }, 60 * 5));
  EXPECT_TRUE(Shown(Stop(0, "Flag")));
  EXPECT_TRUE(Shown(Stop(0, "Completed"))) << "an older world shows its floors done";
  ASSERT_TRUE(StopOf(hub, 1));
  EXPECT_TRUE(StopOf(hub, 1)->worldUnlocked);
  EXPECT_FALSE(StopOf(hub, 2)->worldUnlocked);
  session_.reset();

  // A relaunch reads it all back from the stores.
  Quit();
  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  world = hub->worldController.Get();
  EXPECT_EQ(world->UnlockedWorld(), 1);
  EXPECT_EQ(world->CurrentWorld(), 1);
  EXPECT_EQ(hub->KeyController.Get()->CurrentIndex(), 1);
  ASSERT_TRUE(StepUntil([] { return Shown(Stop(1, "PlayButton")); }, 120)) << "the map opens on world 1";
  EXPECT_TRUE(Shown(Stop(0, "Flag")));
  EXPECT_TRUE(StopOf(hub, 1)->worldUnlocked);
  EXPECT_FALSE(Shown(Stop(1, "Flag")));

  // And world 1's play button starts a run there.
  int worldAtStart = -1;
  hub->runController.Get()->OnRunStart.AddListener([&] { worldAtStart = world->CurrentWorld(); });
  ASSERT_TRUE(platform::EventSystem::ClickByName(Stop(1, "PlayButton")));
  // The won run started a streak: the map asks before the next run.
  ASSERT_TRUE(TapWhenShown("UIRoot/WinStreakRunStart/Panel/PlayOn", 120));
  ASSERT_TRUE(StepUntil([&] { return worldAtStart >= 0; }, 240)) << "no run started";
  EXPECT_EQ(worldAtStart, 1);
}

}  // namespace
