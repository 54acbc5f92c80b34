// The rate-us prompt in the whole game: once a world's first boss is
// beaten, the run's end asks, the main menu shows the dialog once, the game
// waits paused until the answer, and "later" keeps the prompt away for the
// rest of that world but not in the next one.
#include <gtest/gtest.h>

#include <string>

#include "core/GameController.h"
#include "core/SerializableDictionary.h"
#include "platform/ui/EventSystem.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "services/rateus/RateUsController.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

constexpr const char* kDialog = "ServicesCanvas/RateUsPopup";
constexpr const char* kLater = "ServicesCanvas/RateUsPopup/Panel/Later";

class RateUsPrompt : public testsupport::GameTest {
 protected:
  // The run left from the pause menu, as a player quits; then on for a few
  // seconds of the main menu. Returns how often the dialog came up.
  int QuitRunAndWatchTheMenu() {
    EXPECT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/HUD/PauseButton"));
    EXPECT_TRUE(TapWhenShown("UIRoot/InGameUI/PauseMenu/Menu/Panel/Quit", 60));
    EXPECT_TRUE(TapWhenShown("UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation/Panel/Confirm", 60));
    int shown = 0;
    bool was = false;
    for (int frame = 0; frame < 5 * 60; ++frame) {
      Frame();
      const bool now = Shown(kDialog);
      shown += now && !was ? 1 : 0;
      was = now;
    }
    return shown;
  }
  // From the menu into a run of world 0 again.
  bool PlayAgain(qv::GameController* hub) {
    if (!TapPlayOnWorldZero()) return false;
    return StepUntil([&] { return hub->runController->CurrentRun() != nullptr && Shown("UIRoot/InGameUI/HUD/PauseButton"); },
                     10 * 60);
  }
  static void FirstBossBeaten(qv::WorldController& worlds, int world) {
    qv::SerializableDictionary<int, int> beaten = worlds.HardRunIndex();
    beaten[world] = 1;
    worlds.HardRunIndex(beaten);
  }
};

TEST_F(RateUsPrompt, AskedOnceAfterTheFirstBossAndLaterWaitsForTheNextWorld) {
  ReturningPlayer();
  qv::GameController* hub = LaunchIntoWorldZeroRun();
  ASSERT_NE(hub, nullptr);
  qv::WorldController* worlds = hub->worldController.Get();
  qv::RateUsController* rateUs = hub->rateUsController.Get();
  ASSERT_TRUE(worlds && rateUs);
  FirstBossBeaten(*worlds, 0);

  EXPECT_EQ(QuitRunAndWatchTheMenu(), 1);
  ASSERT_TRUE(Shown(kDialog));
  EXPECT_TRUE(hub->IsPaused()) << "the game waits for the answer";
  ASSERT_TRUE(platform::EventSystem::ClickByName(kLater));
  Step(2);
  EXPECT_FALSE(hub->IsPaused());
  EXPECT_FALSE(rateUs->HaveAppendState());
  EXPECT_TRUE(rateUs->RequestEnabled());
  EXPECT_EQ(worlds->LastWorldShownRateUs(), 0);

  // Another run in the same world: no prompt.
  ASSERT_TRUE(PlayAgain(hub));
  EXPECT_EQ(QuitRunAndWatchTheMenu(), 0);
  EXPECT_FALSE(hub->IsPaused());

  // The next world's first boss: asked again, once.
  ASSERT_TRUE(PlayAgain(hub));
  worlds->UnlockedWorld(1);
  worlds->CurrentWorld(1);
  FirstBossBeaten(*worlds, 1);
  EXPECT_EQ(QuitRunAndWatchTheMenu(), 1);
  ASSERT_TRUE(platform::EventSystem::ClickByName("ServicesCanvas/RateUsPopup/Panel/No"));
  Step(2);
  EXPECT_FALSE(hub->IsPaused());
  EXPECT_FALSE(rateUs->RequestEnabled());
}

}  // namespace
