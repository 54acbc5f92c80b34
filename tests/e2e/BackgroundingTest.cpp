// The application sent to the background and brought back mid-run, through
// the engine's application-pause notification as the window delivers it,
// while the autoplay pilot plays on the stick: over the upgrade cards the run
// stays stopped under them, on the tutorial floors nothing stops, and on an
// ordinary floor the pause menu opens.
#include <gtest/gtest.h>

#include "app/RunPilot.h"
#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/TutorialController.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

constexpr const char* kChoice = "UIRoot/InGameUI/UpgradeChoiceUI";
constexpr const char* kCard = "UIRoot/InGameUI/UpgradeChoiceUI/Cards/Card0";
constexpr const char* kPause = "UIRoot/InGameUI/PauseMenu/Menu";
constexpr const char* kPauseButton = "UIRoot/InGameUI/HUD/PauseButton";

class Backgrounding : public testsupport::GameTest {
 protected:
  void TearDown() override {
    platform::Input::SetMouseButton(0, false);
    GameTest::TearDown();
  }
  // The pilot plays until `done`, at most `limit` frames.
  template <class F>
  bool PlayUntil(qv::GameController* hub, F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      platform::Input::NewFrame();
      pilot_.Step(hub);
      engine().Frame();
    }
    return done();
  }
  // Away and back, a few frames apart.
  void BackgroundAndReturn(bool& menuShownWhileAway) {
    engine().SendApplicationPause(true);
    Step(5);
    menuShownWhileAway = Shown(kPause);
    engine().SendApplicationPause(false);
    Step(5);
  }

  qv::app::RunPilot pilot_;
};

TEST_F(Backgrounding, OverTheUpgradeCardsTheRunStaysStoppedUnderThemUntilACardIsTaken) {
  ReturningPlayer();
  qv::GameController* hub = LaunchIntoWorldZeroRun();
  ASSERT_NE(hub, nullptr);
  qv::RunController* run = hub->runController.Get();
  // Twenty minutes of game time reach the first upgrade floor's cards.
  ASSERT_TRUE(PlayUntil(hub, [] { return Shown(kChoice); }, 60 * 60 * 20)) << "no upgrade cards came";
  Step(30);

  bool menuShown = true;
  BackgroundAndReturn(menuShown);
  EXPECT_FALSE(menuShown) << "the pause menu opened over the cards";
  EXPECT_FALSE(Shown(kPause));
  EXPECT_TRUE(Shown(kChoice));
  EXPECT_TRUE(run->paused);
  EXPECT_EQ(platform::Time::timeScale(), 0.0f) << "the run went on under the cards";

  // The card taken, the run goes on; away from an ordinary moment of the run
  // the pause menu opens.
  ASSERT_TRUE(platform::EventSystem::ClickByName(kCard));
  ASSERT_TRUE(PlayUntil(hub, [&] { return !run->paused && !Shown(kChoice); }, 300));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  ASSERT_TRUE(PlayUntil(hub, [&] { return run->canPause && !run->links.FadeScreenActive(); }, 600));
  engine().SendApplicationPause(true);
  EXPECT_TRUE(Shown(kPause));
  EXPECT_TRUE(run->paused);
}

TEST_F(Backgrounding, OnTheTutorialFloorsNothingStopsAndTheFirstRunFloorsThenPause) {
  qv::GameController* hub = LaunchToHub(600);
  ASSERT_NE(hub, nullptr);
  qv::TutorialController* tutorials = hub->tutorialController.Get();
  qv::LevelController* level = hub->levelController.Get();
  qv::RunController* run = hub->runController.Get();
  ASSERT_TRUE(tutorials && level && run);
  ASSERT_TRUE(tutorials->IsActive());
  ASSERT_TRUE(level->IsTutorialMode());
  ASSERT_TRUE(PlayUntil(hub, [&] { return !run->paused && !run->links.FadeScreenActive(); }, 300));
  Step(60);

  bool menuShown = true;
  BackgroundAndReturn(menuShown);
  EXPECT_FALSE(menuShown) << "a pause menu on a tutorial floor offers a quit out of the tutorial";
  EXPECT_FALSE(run->paused);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_TRUE(tutorials->IsActive());
  EXPECT_TRUE(Shown("UIRoot/InGameUI"));
  EXPECT_FALSE(Shown("UIRoot/MainMenu"));

  // The pilot plays the tutorial floors out; on the first run's own floors
  // the pause button is back and going away opens the pause menu.
  ASSERT_TRUE(PlayUntil(hub, [&] { return !level->IsTutorialMode() && !tutorials->IsActive(); }, 60 * 60 * 10))
      << "the tutorial floors were not played out";
  ASSERT_TRUE(PlayUntil(hub,
                        [&] { return Shown(kPauseButton) && !run->paused && !run->links.FadeScreenActive(); },
                        600));
  Step(30);
  engine().SendApplicationPause(true);
  EXPECT_TRUE(Shown(kPause));
  EXPECT_TRUE(run->paused);
}

}  // namespace
