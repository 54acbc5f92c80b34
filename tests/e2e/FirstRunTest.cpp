// A new player's first launch, played through as a person would: the game
// boots straight into the first-run tutorial, the pilot steers the hero with
// the stick (the hero aims and fires by itself) through the tutorial floors
// and the first-run floors, the cards of the upgrade floors are tapped, the
// results are claimed, and the main menu comes up with the tutorial stored
// as done. The next launch from the same save folder does not play it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/RunPilot.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "player/UpgradeController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/FTUETutorial.h"
#include "screens/TutorialController.h"
#include "screens/UpgradeUIController.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "support/GameBoot.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCard = "UIRoot/InGameUI/UpgradeChoiceUI/Cards/Card0";
constexpr const char* kChoice = "UIRoot/InGameUI/UpgradeChoiceUI";
constexpr const char* kResults = "UIRoot/InGameUI/GameOverUI/Screen";
constexpr const char* kClaim = "UIRoot/InGameUI/GameOverUI/Screen/Panel/Claim";
// The won streak's popup on the way out of the results.
constexpr const char* kStreak = "UIRoot/InGameUI/GameOverUI/WinStreakWinPopup";
constexpr const char* kStreakContinue = "UIRoot/InGameUI/GameOverUI/WinStreakWinPopup/Panel/Continue";
constexpr const char* kPauseButton = "UIRoot/InGameUI/HUD/PauseButton";
// 20 minutes of game time: the first run takes about six.
constexpr int kFrameLimit = 60 * 60 * 20;

using testsupport::Shown;

int CountLines(const fs::path& file, const std::string& needle) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) ++n;
  return n;
}

using FirstRun = testsupport::GameTest;

TEST_F(FirstRun, AFreshInstallPlaysTheTutorialRunToTheMenuAndTheNextLaunchDoesNotReplayIt) {
  qv::GameController* hub = LaunchToHub(600);
  ASSERT_NE(hub, nullptr);
  qv::TutorialController* tutorials = hub->tutorialController.Get();
  qv::RunController* run = hub->runController.Get();
  qv::LevelController* level = hub->levelController.Get();
  qv::EnergyController* energy = hub->energyController.Get();
  ASSERT_TRUE(tutorials && run && level && energy);

  // No menu first: the tutorial's run is on, in the tutorial world.
  ASSERT_TRUE(tutorials->IsActive());
  EXPECT_NE(dynamic_cast<qv::FTUETutorial*>(tutorials->Current()), nullptr);
  EXPECT_TRUE(level->IsTutorialMode());
  EXPECT_TRUE(hub->IsTutorial());
  EXPECT_TRUE(Shown("UIRoot/InGameUI"));
  EXPECT_FALSE(Shown("UIRoot/MainMenu"));
  const int energyAtStart = energy->CurrentEnergy();

  int tutorialEnds = 0, runEnds = 0, taps = 0, cards = 0, claims = 0, tutorialFloorsLeft = 0;
  bool energyKeptDuringTutorial = true;
  // The pause button is hidden exactly while the tutorial floors are played.
  int pauseShownInTutorial = 0, pauseShownAfter = 0;
  int energyAtTutorialEnd = -1;
  tutorials->OnTutorialComplete.AddListener([&] {
    ++tutorialEnds;
    energyAtTutorialEnd = energy->CurrentEnergy();
  });
  run->OnRunEnd.AddListener([&](bool cancelled) {
    EXPECT_FALSE(cancelled);
    ++runEnds;
  });
  level->OnLevelExit.AddListener([&] {
    if (level->IsTutorialMode()) ++tutorialFloorsLeft;
  });
  if (qv::UpgradeController* upgrades = hub->upgradeController.Get())
    upgrades->OnUpgradeAdded.AddListener([&](const qv::UpgradeSetting&, bool silently) {
      if (!silently) ++cards;
    });
  ASSERT_NE(platform::EventSystem::Find(kResults), nullptr) << "no results screen";

  // The cards each upgrade floor of the first run offered, by floor.
  std::map<int, std::vector<qv::UpgradeType>> offered;
  qv::app::RunPilot pilot;
  int frames = 0;
  int tapWait = 0;
  for (; frames < kFrameLimit; ++frames) {
    if (runEnds > 0 && Shown("UIRoot/MainMenu") && !Shown(kResults)) break;
    platform::Input::NewFrame();
    if (tapWait > 0) {
      --tapWait;
    } else if (Shown(kChoice) && !level->IsTutorialMode() && !offered.count(level->currentLevel)) {
      for (qv::UpgradeUIController* choice : engine().activeScene().FindObjectsOfType<qv::UpgradeUIController>())
        for (const qv::UpgradePtr& card : choice->ShownUpgrades())
          if (card) offered[level->currentLevel].push_back(card->upgradeType);
    } else if (Shown(kChoice) && platform::EventSystem::ClickByName(kCard)) {
      ++taps;
      tapWait = 30;
    } else if (Shown(kClaim) && platform::EventSystem::ClickByName(kClaim)) {
      ++claims;
      tapWait = 30;
    } else if (Shown(kStreak) && platform::EventSystem::ClickByName(kStreakContinue)) {
      tapWait = 30;
    }
    pilot.Step(runEnds == 0 ? hub : nullptr);
    if (tutorials->IsActive() && energy->CurrentEnergy() != energyAtStart) energyKeptDuringTutorial = false;
    if (Shown(kPauseButton)) ++(tutorials->IsActive() ? pauseShownInTutorial : pauseShownAfter);
    engine().Frame();
  }
  ASSERT_LT(frames, kFrameLimit) << "the first run did not reach the main menu";

  // Three tutorial floors, then the first-run floors with their upgrade cards.
  EXPECT_EQ(tutorialFloorsLeft, 3);
  EXPECT_EQ(tutorialEnds, 1);
  EXPECT_TRUE(energyKeptDuringTutorial);
  EXPECT_EQ(pauseShownInTutorial, 0);
  EXPECT_GT(pauseShownAfter, 0);
  // The run's energy is paid as the tutorial ends (it refills over the run).
  EXPECT_EQ(energyAtTutorialEnd, energyAtStart - energy->settings->costPerRun);
  EXPECT_EQ(cards, 3);  // the upgrade floors 3, 6 and 9
  // Every upgrade floor offered the cards scripted for it, so all three scripts showed.
  const auto& script = hub->gameSettings->FTUESettings->firstTimeUpgrades;
  std::set<std::vector<qv::UpgradeType>> scriptsShown;
  EXPECT_EQ(offered.size(), 3u);
  for (const auto& [floor, types] : offered) {
    SCOPED_TRACE("floor " + std::to_string(floor));
    ASSERT_LT(floor - 1, static_cast<int>(script.size())) << "no scripted cards for this floor";
    EXPECT_EQ(types, script[static_cast<size_t>(floor - 1)].upgrades);
    scriptsShown.insert(types);
  }
  EXPECT_EQ(scriptsShown.size(), 3u);
  EXPECT_GE(taps, cards);
  EXPECT_EQ(runEnds, 1);
  EXPECT_GE(claims, 1);  // the results were claimed; the run ended once
  EXPECT_FALSE(tutorials->IsActive());
  EXPECT_FALSE(level->IsTutorialMode());
  EXPECT_FALSE(hub->IsTutorial());
  EXPECT_EQ(tutorials->FTUETutorial(), qv::TutorialState::Completed);
  EXPECT_TRUE(Shown("UIRoot/MainMenu"));
  const fs::path outbox = saves() / qv::AnalyticsOutbox::kFileName;
  EXPECT_EQ(CountLines(outbox, "\"tutorial_complete\""), 1);
  EXPECT_EQ(CountLines(outbox, "\"tutorial_step_started\""), 3);
  EXPECT_EQ(CountLines(outbox, "\"tutorial_step_completed\""), 3);
  Quit();

  // The next launch greets the player with the menu.
  hub = LaunchToHub(600);
  ASSERT_NE(hub, nullptr);
  tutorials = hub->tutorialController.Get();
  ASSERT_NE(tutorials, nullptr);
  int runsStarted = 0;
  hub->runController.Get()->OnRunStart.AddListener([&] { ++runsStarted; });
  EXPECT_TRUE(StepUntil([] { return Shown("UIRoot/MainMenu"); }, 300));
  Step(60);
  EXPECT_EQ(tutorials->FTUETutorial(), qv::TutorialState::Completed);
  // The first run is not played again; the menu's first tutorial may be
  // under way instead (the coins of the first run pay for an upgrade).
  const qv::Tutorial* running = tutorials->Current();
  EXPECT_TRUE(running == nullptr || running->tutorialStep() != qv::TutorialStep::BasicControls);
  EXPECT_EQ(hub->IsTutorial(), running != nullptr);
  EXPECT_FALSE(hub->levelController.Get()->IsTutorialMode());
  EXPECT_FALSE(Shown("UIRoot/InGameUI"));
  EXPECT_EQ(runsStarted, 0);
  EXPECT_EQ(CountLines(outbox, "\"tutorial_complete\""), 1);
}

}  // namespace
