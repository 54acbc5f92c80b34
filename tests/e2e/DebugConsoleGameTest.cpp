// The debug console's entries in the assembled game: the options are there
// by category, and "ClearSaveGame" pressed through the console clears the
// stored game and starts it over as a fresh install, with nothing of the old
// game written back, then or at quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "core/GameController.h"
#include "platform/debug/DebugConsole.h"
#include "progression/CurrencyController.h"
#include "screens/FTUETutorial.h"
#include "screens/TutorialController.h"
#include "services/debug/CheatToolLinks.h"
#include "support/GameBoot.h"

namespace {

using DebugConsoleGame = testsupport::GameTest;

bool PlaysTheFirstRunTutorial(qv::GameController* hub) {
  qv::TutorialController* tutorials = hub ? hub->tutorialController.Get() : nullptr;
  return tutorials && tutorials->IsActive() &&
         dynamic_cast<qv::FTUETutorial*>(tutorials->Current()) != nullptr;
}

TEST_F(DebugConsoleGame, ClearSaveGameThroughTheConsoleStartsTheGameOverAsAFreshInstall) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_FALSE(PlaysTheFirstRunTutorial(hub));
  ASSERT_NE(hub->cheatLinks, nullptr) << "the cheat links joined the hub";

  platform::DebugConsole& console = platform::DebugConsole::Main();
  EXPECT_EQ(console.Categories(),
            (std::vector<std::string>{"Leveling", "Level", "Win Streak", "Timescale", "Ads",
                                      "Utilities", "Save Slots", "Build Info"}));
  ASSERT_NE(console.Find("ClearSaveGame"), nullptr);

  // Something worth keeping, saved.
  qv::CurrencyController* wallets = hub->currencies.Get();
  ASSERT_NE(wallets, nullptr);
  wallets->HardCurrency().Add(5000);
  wallets->MarkAsDirty();
  hub->SaveData();

  console.Press("ClearSaveGame");
  console.RunPending();  // between frames, as the window runs it
  qv::GameController* fresh = nullptr;
  ASSERT_TRUE(StepUntil(
      [&] {
        fresh = qv::BaseGameController::gameController;
        return fresh && fresh->IsStarted() && PlaysTheFirstRunTutorial(fresh);
      },
      600))
      << "the restarted game plays the first-run tutorial of a new player";
  ASSERT_NE(fresh->currencies.Get(), nullptr);
  EXPECT_LT(fresh->currencies.Get()->HardCurrency().Current(), 5000);
  ASSERT_NE(fresh->cheatLinks, nullptr) << "the new hub has its own links";
  EXPECT_NE(console.Find("ClearSaveGame"), nullptr) << "the entries are still there";

  // The new game saves again; the old one left nothing behind at quit.
  EXPECT_TRUE(qv::Core::Instance().EnableSaveGame());
  Step(60);
  Quit();
  qv::GameController* again = LaunchToHub(600);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(PlaysTheFirstRunTutorial(again));
  ASSERT_NE(again->currencies.Get(), nullptr);
  EXPECT_LT(again->currencies.Get()->HardCurrency().Current(), 5000);
}

}  // namespace
