// The floor banner's count and the floor row's items, dividers and marker.
#include <gtest/gtest.h>

#include "progression/ProgressionFixtures.h"
#include "core/GameController.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "run/LevelController.h"
#include "run/LevelMetadata.h"
#include "run/NewWorldSettings.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/FloorProgress.h"
#include "screens/TutorialController.h"

namespace {

using namespace qv;

// Only the type is set, as the row's icons and the key room check depend on nothing else.
std::shared_ptr<LevelMetadata> Floor(LevelType type) {
  auto level = std::make_shared<LevelMetadata>();
  level->levelType = type;
  return level;
}

// Adds a run and a level controller to the hub fixture. Tests set the state directly and then
// invoke the controllers' events by hand, so nothing moves until an event is raised.
class FloorProgressTest : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    AddRun();
    level_ = Add<LevelController>("Level");
    hub_->levelController.Set(level_);
  }

  // A run of `floors` floors, the last a key room or not.
  void Run(int floors, bool keyRoom) {
    // Replaces the current run without raising OnRunStart; a banner already on screen keeps its
    // text until a test invokes an event.
    ShortRun run;
    for (int i = 0; i < floors; ++i)
      run.runLevels.push_back(Floor(i == floors - 1 && keyRoom ? LevelType::Key : LevelType::Normal));
    run_->currentRun = run;
  }

  FloorProgressIndicatorUI* Indicator() {
    platform::GameObject* go = scene().CreateGameObject("FloorIndicator");
    auto* indicator = go->AddComponent<FloorProgressIndicatorUI>();
    indicator->floorsReachedTxt.Reset(
        scene().CreateGameObject("Label", &go->transform())->AddComponent<platform::Text>());
    // Initialize comes after the label is set, so the banner has its text in place once the hub's
    // events reach it.
    indicator->Initialize(hub_);
    return indicator;
  }

  // A world whose catalogue lists these tagged floors and `files` level files.
  void World(std::vector<LevelType> tagged, int files) {
    // The fixture owns the settings, the data and the collection, and the Refs only point at them,
    // so they must outlive the world. The number of level files is given apart from the tagged
    // floors, because it alone decides whether the row may scroll. Call this before Bar(), which
    // is initialized with the hub.
    settings_ = std::make_unique<NewWorldSettings>();
    for (LevelType type : tagged) settings_->taggedLevels.push_back(Floor(type));
    settings_->levelFiles.assign(static_cast<size_t>(files), "floor");
    data_ = std::make_unique<WorldData>();
    data_->worldSettings.Reset(settings_.get());
    collection_ = std::make_unique<WorldCollection>();
    WorldSettings world;
    world.worldName = "World0";
    world.worldData.Reset(data_.get());
    collection_->worlds.push_back(world);
    world_ = Add<WorldController>("World");
    world_->worldCollection.Reset(collection_.get());
    hub_->worldController.Set(world_);
    world_->Initialize(hub_);
  }

  FloorProgressBar* Bar() {
    platform::GameObject* go = scene().CreateGameObject("FloorProgressBar");
    go->AddComponent<platform::RectTransform>();
    auto* bar = go->AddComponent<FloorProgressBar>();
    platform::GameObject* row = scene().CreateGameObject("Row", &go->transform());
    row->AddComponent<platform::RectTransform>();
    bar->horizontalLayoutGroup.Reset(row->AddComponent<platform::HorizontalLayoutGroup>());
    platform::GameObject* item = scene().CreateGameObject("Item", &go->transform());
    item->AddComponent<platform::RectTransform>();
    // This item is a template with one icon for each kind and a number; the row's items are made
    // from it.
    auto* itemPart = item->AddComponent<FloorProgressBarItem>();
    for (FloorIconType type : {FloorIconType::Boss, FloorIconType::Player, FloorIconType::Upgrade,
                               FloorIconType::Treasure, FloorIconType::Key}) {
      FloorProgressBarIcon entry;
      entry.type = type;
      entry.icon.Reset(scene().CreateGameObject("Icon", &item->transform()));
      itemPart->progressBarIcons.push_back(entry);
    }
    itemPart->levelText.Reset(scene().CreateGameObject("Number", &item->transform())->AddComponent<platform::Text>());
    bar->floorProgressBarItem.Reset(itemPart);
    platform::GameObject* divider = scene().CreateGameObject("Divider", &go->transform());
    divider->AddComponent<platform::RectTransform>();
    bar->floorProgressBarDivider.Reset(divider);
    // No delay and a tenth of a second per move, so a test can stop halfway through a move and
    // still finish it in a few steps.
    bar->moveDelay = 0;
    bar->moveTime = 0.1f;
    bar->Initialize(hub_);
    return bar;
  }

  LevelController* level_ = nullptr;
  // Keep alive what the world's Refs point at.
  std::unique_ptr<NewWorldSettings> settings_;
  std::unique_ptr<WorldData> data_;
};

TEST_F(FloorProgressTest, TheBannerCountsTheRunsFloorsLessAClosingKeyRoom) {
  FloorProgressIndicatorUI* indicator = Indicator();
  EXPECT_EQ(indicator->FloorsOfRun(), 0);  // no run
  Run(8, true);
  // The starting floor is not counted, nor is a closing key room: 8 - 1 - 1 = 6, against 8 - 1 = 7
  // without the key room.
  EXPECT_EQ(indicator->FloorsOfRun(), 6);
  Run(8, false);
  EXPECT_EQ(indicator->FloorsOfRun(), 7);
  run_->OnRunStart.Invoke();
  EXPECT_EQ(indicator->floorsReachedTxt->text, "Floor 1/7");
  // The floor shown is one less than the current level, again because of the starting floor: level
  // 4 reads "Floor 3/7".
  level_->currentLevel = 4;
  level_->OnLevelStart.Invoke();
  EXPECT_EQ(indicator->floorsReachedTxt->text, "Floor 3/7");
  // Floors done reaching the run's floors at a floor start switch it off until the next run.
  level_->currentLevel = 8;
  // This start raises the count from 3 to 7 and the banner stays on. The next start finds 7 of 7
  // already reached and switches it off.
  level_->OnLevelStart.Invoke();
  EXPECT_EQ(indicator->currentFloor, 7);
  level_->OnLevelStart.Invoke();
  EXPECT_FALSE(indicator->gameObject()->activeSelf());
  run_->OnRunStart.Invoke();
  EXPECT_TRUE(indicator->gameObject()->activeSelf());
  EXPECT_EQ(indicator->currentFloor, 1);
}

// Run start still writes floor 1 of 5 - 1 = 4. The level start is ignored, or level 3 would have
// read "Floor 2/4".
TEST_F(FloorProgressTest, TheBannerDoesNothingInTheTutorialButReset) {
  FloorProgressIndicatorUI* indicator = Indicator();
  Run(5, false);
  level_->SetTutorialMode();
  run_->OnRunStart.Invoke();
  level_->currentLevel = 3;
  level_->OnLevelStart.Invoke();
  EXPECT_EQ(indicator->floorsReachedTxt->text, "Floor 1/4");
}

TEST_F(FloorProgressTest, ARowHoldsAnItemPerCatalogueFloorAndADividerPerOffsetTried) {
  World({LevelType::Normal, LevelType::Boss}, 2);
  FloorProgressBar* bar = Bar();
  bar->UpdateProgressBarVisuals(1);
  ASSERT_EQ(bar->progressBarItems.size(), 2u);
  // Dividers follow the offsets tried, not the items placed, so two items come with three
  // dividers; do not derive one count from the other.
  EXPECT_EQ(bar->dividers.size(), 3u);
  // The marker's icon takes the place of the floor's own, while the other floors show their type.
  // Numbers start at 1, so the item at index 1 reads "2".
  EXPECT_EQ(bar->progressBarItems[0]->currentIcon, FloorIconType::Player);
  EXPECT_EQ(bar->progressBarItems[1]->currentIcon, FloorIconType::Boss);
  EXPECT_EQ(bar->progressBarItems[1]->levelText->text, "2");
}

TEST_F(FloorProgressTest, TheMarkerWalksAShortRowAndALongOneScrolls) {
  World({LevelType::Normal, LevelType::Treasure, LevelType::Key, LevelType::Gauntlet, LevelType::Normal,
         LevelType::Normal, LevelType::Normal, LevelType::Normal},
        5);
  FloorProgressBar* bar = Bar();
  bar->UpdateProgressBarVisuals(1);
  // The row stops at six items although the catalogue has eight floors.
  ASSERT_EQ(bar->progressBarItems.size(), 6u);
  EXPECT_EQ(bar->progressBarItems[1]->currentIcon, FloorIconType::Treasure);
  EXPECT_EQ(bar->progressBarItems[2]->currentIcon, FloorIconType::Key);
  // The fourth floor is a Gauntlet, which shares the boss icon.
  EXPECT_EQ(bar->progressBarItems[3]->currentIcon, FloorIconType::Boss);
  // Five level files and six shown: no exit scrolls; the marker walks on.
  level_->OnLevelExit.Invoke();
  Step(3);
  EXPECT_EQ(bar->moveIndex, 1);
  // The marker now covers the treasure icon this item showed before.
  EXPECT_EQ(bar->progressBarItems[1]->currentIcon, FloorIconType::Player);
  EXPECT_EQ(bar->progressBarItems.size(), 6u);

  // With enough level files the row scrolls: the first item goes, the next floor comes.
  settings_->levelFiles.assign(12, "floor");
  // Builds the row anew from floor 1, so the scroll below starts from items 1 to 6.
  bar->UpdateProgressBarVisuals(1);
  level_->currentLevel = 2;
  level_->OnLevelExit.Invoke();
  // Half of the move time. The items have already been exchanged by then: 2 to 7 are in the row,
  // still six of them, and the marker stays at the front.
  StepSeconds(0.05);
  EXPECT_EQ(bar->moveIndex, 0);
  ASSERT_EQ(bar->progressBarItems.size(), 6u);
  EXPECT_EQ(bar->progressBarItems.front()->levelText->text, "2");
  EXPECT_EQ(bar->progressBarItems.front()->currentIcon, FloorIconType::Player);
  EXPECT_EQ(bar->progressBarItems.back()->levelText->text, "7");
  // Twenty steps make 0.4 seconds, well past the 0.1 the move takes. Once it is over, five
  // dividers remain, one for each gap between six items.
  for (int i = 0; i < 20; ++i) StepSeconds(0.02);
  EXPECT_EQ(bar->dividers.size(), 5u);
}

TEST_F(FloorProgressTest, TheFirstRunTutorialsEndResetsTheBannerAndTheRowToFloorOne) {
  auto* tutorials = Add<TutorialController>("Tutorials");
  // Put into the hub before the banner and the row are initialized with it, so that both can find
  // it there.
  hub_->tutorialController.Set(tutorials);
  World({LevelType::Normal, LevelType::Boss, LevelType::Normal}, 2);
  Run(5, false);
  FloorProgressIndicatorUI* indicator = Indicator();
  FloorProgressBar* bar = Bar();
  bar->UpdateProgressBarVisuals(1);
  // Both displays are first moved off floor one, the row by this exit and the banner by level 3
  // below; otherwise the reset would change nothing that can be seen.
  level_->OnLevelExit.Invoke();
  Step(3);
  ASSERT_EQ(bar->moveIndex, 1);
  level_->currentLevel = 3;
  indicator->UpdateProgress();
  ASSERT_EQ(indicator->floorsReachedTxt->text, "Floor 2/4");

  tutorials->OnTutorialComplete.Invoke();
  // The current level is still 3, so this text comes from the reset and not from counting again.
  EXPECT_EQ(indicator->floorsReachedTxt->text, "Floor 1/4");
  EXPECT_EQ(indicator->currentFloor, 1);
  EXPECT_EQ(bar->moveIndex, 0);
  ASSERT_EQ(bar->progressBarItems.size(), 3u);
  EXPECT_EQ(bar->progressBarItems[0]->currentIcon, FloorIconType::Player);
}

}  // namespace
