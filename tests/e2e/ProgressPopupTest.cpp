// The main menu's saved-run popups: after a restart nothing is saved and
// neither popup shows; shown, they name the world and floor in the world's
// colour, a world outside the collection in the line's own colour.
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "run/ProgressController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/MainMenuUI.h"
#include "screens/ProgressPopupController.h"
#include "screens/UIController.h"
#include "platform/ui/EventSystem.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

class ProgressPopupGame : public testsupport::GameTest {};

TEST_F(ProgressPopupGame, NothingIsSavedAfterARestartAndAShownLineTakesItsWorldsColour) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::ProgressController* progress = hub->progressController.Get();
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(progress->WorldProgress().has_value());
  EXPECT_FALSE(Shown("UIRoot/MainMenu/ProgressPopup"));
  EXPECT_FALSE(Shown("UIRoot/MainMenu/ProgressWarningPopup"));

  qv::MainMenuUI* menu = hub->uiController.Get()->mainMenuUI.get();
  qv::ProgressPopupController* popup = menu->progressPopup.get();
  qv::ProgressWarningPopupController* warning = menu->progressWarningPopup.get();
  ASSERT_TRUE(popup && warning);
  const qv::WorldCollection& worlds = *hub->worldController.Get()->worldCollection;
  ASSERT_GE(worlds.Count(), 2);
  const platform::Color authored = popup->worldFloorText->color;

  struct Case {
    int world, floor;
    const char* text;
    platform::Color color;
  } cases[] = {
      {1, 7, "World 2 - Floor 7", worlds.worlds[1].worldColor},
      {worlds.Count(), 3, nullptr, authored},  // past the last world
      {-1, 3, "World 0 - Floor 3", authored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    qv::PlayerProgress::WorldProgress saved;
    saved.world = c.world;
    saved.savedLevel = c.floor;
    popup->worldFloorText->color = authored;
    popup->Show(0, saved);
    EXPECT_TRUE(Shown("UIRoot/MainMenu/ProgressPopup"));
    if (c.text) { EXPECT_EQ(popup->worldFloorText->text, c.text); }
    EXPECT_EQ(popup->worldFloorText->color, c.color);
    popup->Hide(true);
    EXPECT_FALSE(Shown("UIRoot/MainMenu/ProgressPopup"));
  }

  // The warning keeps its action for later and its cancel button hides it.
  bool called = false;
  qv::PlayerProgress::WorldProgress saved;
  saved.world = 0;
  saved.savedLevel = 2;
  warning->Show(saved, [&] { called = true; });
  EXPECT_EQ(warning->worldFloorText->text, "World 1 - Floor 2");
  EXPECT_EQ(warning->worldFloorText->color, worlds.worlds[0].worldColor);
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/MainMenu/ProgressWarningPopup/Window/Cancel"));
  EXPECT_TRUE(StepUntil([] { return !Shown("UIRoot/MainMenu/ProgressWarningPopup"); }, 60));
  EXPECT_FALSE(called);
  EXPECT_TRUE(static_cast<bool>(warning->continueAction));
}

}  // namespace
