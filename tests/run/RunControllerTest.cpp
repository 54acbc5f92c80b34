// The run controller and world progress on a hub: the run choice, the run
// count, pausing, the application-pause rule, the world-complete sequence,
// world unlocking and the start-up clear.
#include <gtest/gtest.h>

#include <memory>

#include "RunFixtures.h"
#include "core/CoreFixtures.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipableItemData.h"
#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/ProgressController.h"
#include "run/RunController.h"
#include "run/RunEndBanner.h"
#include "run/ShortRunSettings.h"
#include "run/WorldController.h"

namespace {

using qv::RunController;
using qv::WorldController;
using RunType = qv::RunController::RunType;

// A hub with a memory store and settings but no floors. Tests add worlds and a run controller as
// they need them, put saved values in the store, and then call Start. The key count is held in
// plain fields, which the links read on every call.
class RunScene : public coretest::CoreSceneTest {
 protected:
  void SetUp() override {
    CoreSceneTest::SetUp();
    LoadCore();
    hubObject_ = scene().CreateGameObject("GameController");
    store_ = hubObject_->AddComponent<coretest::MemoryStore>();
    settings_ = hubObject_->AddComponent<qv::GameSettings>();
    hub_ = hubObject_->AddComponent<qv::GameController>();
    hub_->saveGame = store_;
    hub_->preferences = store_;
    hub_->gameSettings.Reset(settings_);
    settings_->shortRunSettings->upgradeLevelNumbers.resize(5);
  }
  void TearDown() override {
    // Time scale is static and pausing sets it to 0. Restoring it here keeps a test that stops
    // while paused from freezing the ones after it.
    platform::Time::SetTimeScale(1);
    CoreSceneTest::TearDown();
  }

  // Worlds with `bosses` boss floors each; the key links read keys_ and reach_.
  void AddWorlds(int count, int bosses) {
    // A second call replaces the collection but appends to catalogues_ and data_, so index 0 of
    // those two still means the first world of the first call.
    collection_ = std::make_unique<qv::WorldCollection>();
    for (int w = 0; w < count; ++w) {
      catalogues_.push_back(runtest::Catalogue(12, 8, bosses));
      data_.push_back(std::make_unique<qv::WorldData>());
      // The vectors hold unique_ptrs, so these raw pointers stay valid when a later push_back
      // moves the vector's storage.
      data_.back()->worldSettings.Reset(catalogues_.back().get());
      qv::WorldSettings world;
      world.worldName = "World" + std::to_string(w);
      world.worldData.Reset(data_.back().get());
      collection_->worlds.push_back(world);
    }
    world_ = scene().CreateGameObject("World")->AddComponent<WorldController>();
    world_->worldCollection.Reset(collection_.get());
    world_->keys = Keys();
    hub_->worldController.Set(world_);
    hub_->callSaveData.emplace_back(world_);
  }
  // The world and run controllers get separate copies of these links, but all of them read and
  // write the same fixture fields, so the two agree on the keys.
  qv::KeyLinks Keys() {
    qv::KeyLinks k;
    k.CurrentKeys = [this] { return keys_; };
    k.CurrentKeyGoal = [this] { return goal_; };
    k.IsGoalWithinReach = [this] { return reach_; };
    k.keysCollected = [this] { return keys_ >= goal_; };
    // Models moving on to the next goal: the keys go back to 0 and the index rises by one, while
    // goal_ stays at 30. keyResets_ lets a test tell a reset from keys that were 0 already.
    k.Reset = [this] { ++keyResets_; keys_ = 0; ++keyIndex_; };
    k.CurrentIndex = [this] { return keyIndex_; };
    return k;
  }
  // Does not need AddWorlds: the pause tests use a run controller with no world at all.
  RunController* AddRunController() {
    auto* go = scene().CreateGameObject("Run");
    run_ = go->AddComponent<RunController>();
    run_->randomRunGenerator.Reset(
        scene().CreateGameObject("Generator", &go->transform())->AddComponent<qv::RandomRunGenerator>());
    run_->keys = Keys();
    hub_->runController.Set(run_);
    hub_->callSaveData.emplace_back(run_);
    return run_;
  }
  // Controllers start on this first step, so saved values and hub references they read at start
  // must be in place before it.
  void Start() { Step(); }

  platform::GameObject* hubObject_ = nullptr;
  coretest::MemoryStore* store_ = nullptr;
  qv::GameSettings* settings_ = nullptr;
  qv::GameController* hub_ = nullptr;
  WorldController* world_ = nullptr;
  RunController* run_ = nullptr;
  std::unique_ptr<qv::WorldCollection> collection_;
  std::vector<std::unique_ptr<qv::WorldData>> data_;
  std::vector<std::unique_ptr<qv::NewWorldSettings>> catalogues_;
  int keys_ = 0, goal_ = 30, keyResets_ = 0, keyIndex_ = 0;
  bool reach_ = false;
};

// The rows fit this reading: keys per boss is goal / bosses, and surplus is keys minus that share
// times index + 1, with the index held at the boss count. For 30, 12, 3, 0 that is 10 and 12 - 10
// = 2. The chance is 100 - interval + 100 * surplus / share, so 100 - 50 + 20 = 70.
TEST(HardRunOdds, TheChanceFollowsTheKeySurplus) {
  struct Case {
    const char* what;
    int goal, keys, bosses, index;
    bool completed;
    float interval;
    int perBoss, surplus;
    float chance;
  };
  // A chance of -1 means that no draw is to be made: the surplus is negative, the bosses are used
  // up or absent, or the world is cleared. The last row shows that the chance is not capped at
  // 100.
  const Case cases[] = {
      {"the worked example", 30, 12, 3, 0, false, 50, 10, 2, 70},
      {"a surplus of -1", 30, 9, 3, 0, false, 50, 10, -1, -1},
      {"an interval of 0", 30, 10, 3, 0, false, 0, 10, 0, 100},
      {"every boss beaten", 30, 30, 3, 3, false, 50, 10, -10, -1},
      {"an index past the bosses", 30, 40, 3, 5, false, 50, 10, 0, -1},
      {"a cleared world", 30, 12, 3, 0, true, 50, 10, 2, -1},
      {"no bosses: no division by zero", 30, 12, 0, 0, false, 50, 0, 12, -1},
      {"a surplus past the interval", 30, 20, 3, 0, false, 50, 10, 10, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh settings per row, so one row's interval cannot leak into the next.
    qv::ShortRunSettings s;
    s.hardRunMaxTrophiesIntervalPercentage = c.interval;
    const auto odds = RunController::ComputeHardRunOdds(c.goal, c.keys, c.bosses, c.index, c.completed, s);
    EXPECT_EQ(odds.perBoss, c.perBoss);
    EXPECT_EQ(odds.surplus, c.surplus);
    EXPECT_FLOAT_EQ(odds.chance, c.chance);
  }
}

TEST_F(RunScene, TheFirstRunListIsCutToTheWorldZeroRunLength) {
  AddWorlds(1, 3);
  AddRunController();
  Start();
  // A list shorter than the run length is used whole, so 5 stays 5, and a longer one is cut, so 20
  // becomes 11. Starting a run does not complete one, so the second pass still gets the first-run
  // list.
  for (auto [levels, floors] : {std::pair{5, 5}, std::pair{20, 11}}) {
    SCOPED_TRACE(levels);
    settings_->FTUESettings->firstRunLevels.clear();
    for (int i = 0; i < levels; ++i)
      settings_->FTUESettings->firstRunLevels.push_back(runtest::Level("F" + std::to_string(i)));
    run_->StartRun();
    ASSERT_TRUE(run_->CurrentRun());
    EXPECT_EQ(run_->CurrentRun()->runLength(), floors);
    EXPECT_EQ(run_->CurrentRun()->GetLevelAt(0)->name, "F0");
    EXPECT_EQ(run_->currentRunType, RunType::Normal);
  }
  EXPECT_TRUE(log_.Contains("Generating FTUE first run"));
  // Once world 0 has a completed normal run, runs are generated.
  run_->RunCompleted();
  run_->StartRun();
  // The first floor is no longer F0, which shows that the run came from the generator although the
  // first-run list is still filled.
  EXPECT_EQ(run_->CurrentRun()->GetLevelAt(0)->name, "Start");
}

// Each row fixes the outcome without luck: the chance is 100, the goal is within reach with a boss
// left, or there is no chance at all. A goal within reach makes the run hard even with 0 keys, but
// not once the index has reached the 3 bosses.
TEST_F(RunScene, TheRunChoiceDrawsOnlyWhenThereIsAChance) {
  AddWorlds(1, 3);
  AddRunController();
  Start();
  struct Case {
    const char* what;
    int keys, hardIndex;
    bool reach;
    float interval;
    RunType expected;
  };
  const Case cases[] = {
      {"a surplus of -1, goal out of reach", 9, 0, false, 50, RunType::Normal},
      {"an interval of 0", 10, 0, false, 0, RunType::Hard},
      {"goal within reach, bosses left", 0, 1, true, 50, RunType::Hard},
      {"index at the bosses, goal within reach", 40, 3, true, 50, RunType::Normal},
      {"index past the bosses", 40, 4, true, 0, RunType::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keys_ = c.keys;
    reach_ = c.reach;
    settings_->shortRunSettings->hardRunMaxTrophiesIntervalPercentage = c.interval;
    qv::SerializableDictionary<int, int> hard;
    // A new dictionary replaces the stored one on each pass, so the index that a previous row left
    // behind does not count.
    hard.Add(0, c.hardIndex);
    world_->HardRunIndex(hard);
    platform::Random::InitState(99);
    run_->StartRun();
    EXPECT_EQ(run_->currentRunType, c.expected);
    if (c.expected == RunType::Normal) {
      // No draw was made for the choice: the run is what the generator makes
      // from the same seed on its own.
      platform::Random::InitState(99);
      const auto alone = qv::RandomRunGenerator::NormalRun(
          catalogues_[0]->runs[0], *catalogues_[0], settings_->shortRunSettings, 0);
      // One extra draw before the generator would shift the random sequence, and the floor names
      // would then be expected to differ.
      EXPECT_EQ(runtest::Names(*run_->CurrentRun()), runtest::Names(alone));
    }
  }
}

TEST_F(RunScene, TheNormalRecipeFollowsTheNormalRunIndex) {
  AddWorlds(1, 3);
  AddRunController();
  auto& c = *catalogues_[0];
  // One level per tag, so the name of the floor that is picked tells which recipe was used.
  c.taggedLevels = {runtest::Level("Melee1", {qv::LevelTags::Melee}), runtest::Level("Ranged1", {qv::LevelTags::Ranged}),
                    runtest::Level("Traps1", {qv::LevelTags::Traps})};
  c.runs[0].treasureLevelChance = -1;  // no treasure floor in the way
  c.runs.assign(3, c.runs[0]);
  c.runs[1].tags = {qv::LevelTags::Ranged};
  c.runs[2].tags = {qv::LevelTags::Traps};
  // Two floors are enough: the first is the start floor and the second, at index 1, is the one
  // drawn by tag.
  settings_->shortRunSettings->runLength = {2};
  Start();
  qv::SerializableDictionary<int, int> normal;
  // Set after Start, as the start loads the saved world state, which would take the place of an
  // earlier value.
  normal.Add(0, 7);
  world_->NormalRunIndex(normal);
  run_->StartRun();
  EXPECT_EQ(run_->CurrentRun()->GetLevelAt(1)->name, "Ranged1") << "7 mod 3 is the second recipe";
}

TEST_F(RunScene, RunCountsAndTheStoredKey) {
  AddWorlds(1, 3);
  AddRunController();
  // The level controller says whether the tutorial's floors are played.
  auto* level = scene().CreateGameObject("Level")->AddComponent<qv::LevelController>();
  // Must come before Start, since the run controller has this reference once it has started and
  // asks it about the tutorial.
  hub_->levelController.Set(level);
  Start();
  EXPECT_EQ(run_->LevelController(), level);
  EXPECT_EQ(run_->CurrentRunCount(), 1) << "a fresh install";
  level->SetTutorialMode();
  run_->StartRun();
  EXPECT_EQ(run_->CurrentRunCount(), 1) << "a tutorial run is not counted";
  level->EndTutorialMode();
  run_->StartRun();
  EXPECT_EQ(run_->CurrentRunCount(), 2);
  // Writes the count through the hub. The key checked next is part of the save format: under
  // another name, existing saves would lose their run count.
  hub_->SaveData();
  EXPECT_TRUE(store_->HasKey("RunStateFieldName"));
  EXPECT_EQ(store_->GetObject<qv::RunState>("RunStateFieldName")->currentRunCount, 2);
}

TEST_F(RunScene, AnOlderSaveWithAHighestFloorStartsAtTen) {
  // Stored before Start and without a run state beside it. The count becomes 10 because the key is
  // there, not from the 4 it holds, while a fresh install gets 1.
  store_->SetInt("HighestFloor", 4);
  AddWorlds(1, 3);
  AddRunController();
  Start();
  EXPECT_EQ(run_->CurrentRunCount(), 10);
}

// Pausing is a state and not a counter: two pauses are undone by one unpause, and an unpause
// before any pause leaves no debt behind.
TEST_F(RunScene, PauseTwiceThenUnpauseOnce) {
  AddRunController();
  Start();
  run_->Unpause();
  EXPECT_FALSE(run_->paused) << "unpausing a run that is not paused changes nothing";
  run_->Pause();
  run_->Pause();
  EXPECT_EQ(platform::Time::timeScale(), 0);
  run_->Unpause();
  EXPECT_FALSE(run_->paused);
  EXPECT_EQ(platform::Time::timeScale(), 1);
}

TEST_F(RunScene, TheApplicationPauseOpensThePauseMenuOnlyDuringPlay) {
  AddRunController();
  Start();
  int opened = 0;
  // Captured by reference in the links below, so changing these locals changes what the run
  // controller sees at its next question.
  bool upgrade = false, fade = false, alive = true;
  run_->links.InGameScreenActive = [] { return true; };
  run_->links.PlayerIsAlive = [&] { return alive; };
  run_->links.UpgradeChoiceActive = [&] { return upgrade; };
  run_->links.FadeScreenActive = [&] { return fade; };
  run_->links.OpenPauseMenu = [&] { ++opened; };
  run_->canPause = true;
  run_->OnApplicationPause(false);
  EXPECT_EQ(opened, 0) << "a resume does nothing";
  run_->OnApplicationPause(true);
  EXPECT_EQ(opened, 1);
  struct Case {
    const char* what;
    bool upgradeShown, fadeShown, heroAlive, canPause;
  };
  // Each case departs from the allowed state in one condition, so a failure points at that
  // condition. The count stays at 1 from the pause that did open the menu.
  for (const Case& c : {Case{"the upgrade screen", true, false, true, true}, Case{"a fade", false, true, true, true},
                        Case{"a dead hero", false, false, false, true}, Case{"a finished run", false, false, true, false}}) {
    SCOPED_TRACE(c.what);
    upgrade = c.upgradeShown;
    fade = c.fadeShown;
    alive = c.heroAlive;
    run_->canPause = c.canPause;
    run_->OnApplicationPause(true);
    EXPECT_EQ(opened, 1);
  }
}

// A cancel raises its own event and then the end with true; a completion raises completed, and the
// end with false follows at EndRun. Listeners tell the two endings apart by that flag.
TEST_F(RunScene, RunEventsInOrder) {
  AddWorlds(1, 3);
  AddRunController();
  Start();
  std::vector<std::string> events;
  run_->OnRunStart.AddListener([&] { events.push_back("start"); });
  run_->OnRunStarted.AddListener([&] { events.push_back("started"); });
  run_->OnRunCancelled.AddListener([&] { events.push_back("cancelled"); });
  run_->OnRunEnd.AddListener([&](bool cancelled) { events.push_back(cancelled ? "end(true)" : "end(false)"); });
  run_->OnRunCompleted.AddListener([&] { events.push_back("completed"); });
  run_->StartRun();
  EXPECT_TRUE(run_->canPause);
  run_->AfterRunStart();
  run_->CancelRun();
  EXPECT_TRUE(run_->canPause) << "a cancel leaves it";
  run_->RunCompleted();
  EXPECT_FALSE(run_->canPause);
  run_->EndRun();
  EXPECT_EQ(events, (std::vector<std::string>{"start", "started", "cancelled", "end(true)", "completed", "end(false)"}));
  // The completion raised the index once; the cancel before it added nothing.
  EXPECT_EQ(world_->GetNormalRunIndex(), 1);
}

TEST_F(RunScene, TheKeyRoomSequenceClearsTheWorldAndCompletesTheHardRun) {
  AddWorlds(2, 3);
  AddRunController();
  // Starts at a value the link cannot produce, so the 0 expected later proves that the hero was
  // really stopped.
  float moved = -1;
  run_->links.SetPlayerMove = [&](bool move) { moved = move ? 1.0f : 0.0f; };
  // The link returns the length of the cheer in seconds, and the rest of the sequence waits for
  // it. At 60 steps a second, 0.5 is 30 steps.
  run_->links.PlayerCelebrate = [] { return 0.5f; };
  int grabbed = 0, completed = 0;
  run_->OnKeyGrabbed.AddListener([&] { ++grabbed; });
  run_->OnRunCompleted.AddListener([&] { ++completed; });
  Start();
  // Set after Start, because keys already at the goal would make the start-up check clear the
  // world before the key room is played.
  keys_ = 30;
  reach_ = true;
  run_->StartRun();
  ASSERT_EQ(run_->currentRunType, RunType::Hard);
  run_->KeyRoomCompleted();
  Step(2);
  EXPECT_EQ(moved, 0) << "the hero stands still while it cheers";
  EXPECT_EQ(grabbed, 0);
  Step(30);  // half a second of game time
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(grabbed, 1);
  EXPECT_EQ(world_->UnlockedWorld(), 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(world_->GetHardRunIndex(0), 4) << "set to the bosses, then the completion adds one";
}

TEST_F(RunScene, AFreshInstallAndTheMultipliers) {
  AddWorlds(5, 2);
  Start();
  EXPECT_EQ(world_->CurrentWorld(), 0);
  EXPECT_EQ(world_->UnlockedWorld(), 0);
  EXPECT_FALSE(world_->WorldCompleted());
  // No entry is made for a world until something is recorded for it; reading the index of such a
  // world gives 0.
  EXPECT_EQ(world_->NormalRunIndex().size(), 0u);
  EXPECT_EQ(world_->HardRunIndex().size(), 0u);
  keys_ = 30;
  EXPECT_FLOAT_EQ(world_->GetWorldBasedDamageMultiplier(), 1.03f);
  EXPECT_FLOAT_EQ(world_->GetWorldBasedHealthMultiplier(), 1.03f);
}

TEST_F(RunScene, AllWorldsClearedKeepsTheLastWorldAndNeverClearsAgain) {
  qv::WorldControllerState state;
  // Three worlds have the indices 0 to 2, so an unlocked world of 3 means that all are cleared.
  // The current world is then held at 2, the last one that exists.
  state.unlockedWorld = 3;
  ASSERT_TRUE(store_->SetObject("WorldControllerState", state));
  AddWorlds(3, 2);
  // The keys meet the goal before the start, yet the start-up check finds no world left to clear
  // and the unlocked world stays at 3.
  keys_ = 30;
  Start();
  EXPECT_EQ(world_->CurrentWorld(), 2);
  EXPECT_EQ(world_->GetHardRunIndex(0), 2) << "cleared worlds get their boss count";
  EXPECT_TRUE(log_.Contains("Added HardRunIndex for world 0"));
  std::vector<bool> raised;
  world_->OnWorldClearedEvent.AddListener([&](bool first) { raised.push_back(first); });
  // The event is still raised, with false because this is no first clear, and the unlocked world
  // does not move on to 4.
  world_->WorldCleared();
  EXPECT_EQ(raised, std::vector<bool>{false});
  EXPECT_EQ(world_->UnlockedWorld(), 3);
}

// Both passes start with the 30 keys of the goal collected. With a hard run index of 0 the start
// clears the world: the index is set to the 3 bosses, a normal completion is counted and the keys
// are reset once. With an index of 2 nothing changes.
TEST_F(RunScene, TheStartUpClearRepairsAWorldWhoseKeysWereAllCollected) {
  struct Case {
    int hardIndex;
    bool cleared;
  };
  for (const Case& c : {Case{0, true}, Case{2, false}}) {
    SCOPED_TRACE(c.hardIndex);
    qv::WorldControllerState state;
    state.hardRunIndex.Add(0, c.hardIndex);
    ASSERT_TRUE(store_->SetObject("WorldControllerState", state));
    AddWorlds(2, 3);
    AddRunController();
    keys_ = 30;
    // Zeroed on each pass because the Reset link adds to these fields, and the checks below expect
    // the change of one pass.
    keyResets_ = 0;
    keyIndex_ = 0;
    // The hub has already started by the second pass, so a restart is what makes the controllers
    // added in this pass load the store and run their start-up check.
    hub_->Restart(true);
    Step(2);
    EXPECT_EQ(world_->UnlockedWorld(), c.cleared ? 1 : 0);
    EXPECT_EQ(world_->GetHardRunIndex(0), c.cleared ? 3 : c.hardIndex);
    EXPECT_EQ(world_->GetNormalRunIndex(0), c.cleared ? 1 : 0) << "the completion on the clear";
    EXPECT_EQ(keyResets_, c.cleared ? 1 : 0);
    // Switches this pass's controllers off and empties the store below, so the next pass begins
    // with its own controllers and its own saved state.
    world_->gameObject()->SetActive(false);
    run_->gameObject()->SetActive(false);
    store_->values.clear();
  }
}

// Where the key index (the goals completed) stands against the unlocked
// world at start-up: ahead, the goal was reached and moved on while the key
// room's key could not be taken; behind, a first clear's run never ended.
TEST_F(RunScene, TheStartUpCheckSettlesAKeyGoalThatWentAheadOrStayedBehindItsWorld) {
  struct Case {
    const char* what;
    int unlocked, keyIndex, keys, hardIndex;
    int unlockedAfter, keyIndexAfter, keysAfter, hardIndexAfter, clears;
  };
  // Key index 1 against unlocked world 0 clears one world and leaves keys and key index alone, and
  // an index of 2 still clears one. Unlocked world 1 against key index 0 is settled by a key reset
  // and no clear, provided the keys reach the goal: 30 become 0, while 20 stay.
  const Case cases[] = {
      {"a goal reached and moved on, the key never taken", 0, 1, 0, 1, 1, 1, 0, 3, 1},
      {"two goals ahead: one world at a start", 0, 2, 5, 0, 1, 2, 5, 3, 1},
      {"a first clear closed on its results", 1, 0, 30, 0, 1, 1, 0, 0, 0},
      {"a first clear closed on its results, keys short of the goal", 1, 0, 20, 0, 1, 0, 20, 0, 0},
      {"keys and goal in step", 1, 1, 10, 0, 1, 1, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::WorldControllerState state;
    state.unlockedWorld = c.unlocked;
    state.hardRunIndex.Add(c.unlocked, c.hardIndex);
    // World 0 gets its 3 bosses as a cleared world would have. The condition also avoids adding
    // key 0 twice when the unlocked world is itself 0.
    if (c.unlocked > 0) state.hardRunIndex.Add(0, 3);
    ASSERT_TRUE(store_->SetObject("WorldControllerState", state));
    AddWorlds(3, 3);
    AddRunController();
    keyIndex_ = c.keyIndex;
    keys_ = c.keys;
    int clears = 0;
    // A first clear adds 1 and a repeated one 100, so an expected total of 1 cannot be met by a
    // clear of the wrong kind.
    world_->OnWorldClearedEvent.AddListener([&](bool first) { clears += first ? 1 : 100; });
    hub_->Restart(true);
    Step(2);
    EXPECT_EQ(world_->UnlockedWorld(), c.unlockedAfter);
    EXPECT_EQ(keyIndex_, c.keyIndexAfter);
    EXPECT_EQ(keys_, c.keysAfter);
    // Reads the world that was unlocked before the start, not the one after it, so a cleared world
    // shows its boss count of 3.
    EXPECT_EQ(world_->GetHardRunIndex(c.unlocked), c.hardIndexAfter);
    EXPECT_EQ(clears, c.clears);
    world_->gameObject()->SetActive(false);
    run_->gameObject()->SetActive(false);
    store_->values.clear();
  }
}

TEST_F(RunScene, ADamagedWorldIndexIsRepairedToTheFirstWorld) {
  qv::WorldControllerState state;
  state.unlockedWorld = -3;
  ASSERT_TRUE(store_->SetObject("WorldControllerState", state));
  AddWorlds(2, 2);
  Start();
  EXPECT_EQ(world_->CurrentWorld(), 0);
  ASSERT_TRUE(world_->CurrentWorldSettings());
  EXPECT_EQ(world_->CurrentWorldSettings()->worldName, "World0");
  // The unlocked world is checked apart from the current one: a current world held in range would
  // not show whether the saved value itself was mended.
  EXPECT_EQ(world_->UnlockedWorld(), 0);
  // Mended as the record loads, before any world is loaded from it.
  EXPECT_TRUE(log_.Contains("held the unlocked world -3 with 2 worlds authored; it is 0 now"));
  EXPECT_FALSE(log_.Contains("A world that does not exist was loaded into current world."));
}

TEST_F(RunScene, SelectingAWorldLoadsItsContentAndTheSameWorldCallsBackAtOnce) {
  AddWorlds(3, 2);
  Start();
  int called = 0;
  // The callback has run by the time the call returns, with no step between. World 2 can be
  // selected although only world 0 is unlocked, so this call does not enforce the unlocking.
  world_->SetWorldAsync(2, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(world_->CurrentWorld(), 2);
  EXPECT_EQ(world_->worldData(), data_[2].get());
  world_->SetWorldAsync(2, [&] { ++called; });
  EXPECT_EQ(called, 2) << "the current world calls back without reloading";
  // The callback runs even for an index out of range, so a caller waiting for it is not left
  // hanging; the current world stays as it was.
  world_->SetWorldAsync(7, [&] { ++called; });
  EXPECT_EQ(called, 3) << "a world past the collection is ignored";
  EXPECT_EQ(world_->CurrentWorld(), 2);
}

// World 1 has no water settings of its own, so moving there from world 0 must leave the shared
// reference as it is and not clear it.
TEST_F(RunScene, ALoadedWorldSharesItsWaterAndAWorldWithoutKeepsThePrevious) {
  AddWorlds(3, 2);
  qv::WaterSettings water0, water2;
  collection_->worlds[0].waterSettings.Reset(&water0);
  collection_->worlds[2].waterSettings.Reset(&water2);
  Start();
  EXPECT_EQ(qv::WaterSettings::current().get(), &water0);
  EXPECT_TRUE(water0.HasPropertyBlock());
  world_->SetWorldAsync(1, {});
  EXPECT_EQ(qv::WaterSettings::current().get(), &water0);
  world_->SetWorldAsync(2, {});
  EXPECT_EQ(qv::WaterSettings::current().get(), &water2);
  // The shared reference outlives the test, while water0 and water2 are locals, so it has to be
  // dropped before they go.
  qv::WaterSettings::current().Reset();
}

// The answer depends on more than the boss: the first hard run index turns it true, and postponing
// turns it false again although the index has not gone back.
TEST_F(RunScene, RateUsAfterTheFirstBossUntilPostponed) {
  AddWorlds(2, 3);
  Start();
  EXPECT_FALSE(world_->defeatedFirstBoss());
  world_->UpdateHardRunIndex();
  EXPECT_TRUE(world_->defeatedFirstBoss());
  world_->RateUsLaterClicked();
  EXPECT_FALSE(world_->defeatedFirstBoss());
}

TEST_F(RunScene, TheProgressRecordIsEmptiedAtEveryStart) {
  qv::PlayerProgress filled;
  qv::EquipableItemData looted;
  looted.name = "Hale Helmet";
  looted.rarity = qv::ItemRarity::Rare;
  looted.upgrade = static_cast<qv::UpgradeType>(1);
  // The arguments are positional, so a change in the record's field order has to be followed here.
  // The looted item goes in last and is read back as savedRunItems.
  filled.worldProgress.emplace(1, 7, 6, std::vector<qv::UpgradeType>{static_cast<qv::UpgradeType>(3)}, 80, 100,
                               qv::BigValue(250), 4, true, std::vector<qv::UpgradeType>{}, 0, 2, 40,
                               std::vector<qv::EquipableItemData>{looted});
  ASSERT_TRUE(store_->SetObject("PlayerProgress", filled));
  // Read back before the start to prove that the filled record survives storage; otherwise the
  // empty one found later could come from a failed write.
  const auto older = store_->GetObject<qv::PlayerProgress>("PlayerProgress");
  ASSERT_TRUE(older && older->worldProgress);
  ASSERT_EQ(older->worldProgress->savedRunItems->size(), 1u) << "the run's items are part of the record";
  EXPECT_EQ((*older->worldProgress->savedRunItems)[0].name, "Hale Helmet");
  auto* progress = scene().CreateGameObject("Progress")->AddComponent<qv::ProgressController>();
  hub_->progressController.Set(progress);
  hub_->callSaveData.emplace_back(progress);
  Start();
  EXPECT_FALSE(log_.Contains("PlayerProgress")) << "an older filled record loads without a complaint";
  EXPECT_FALSE(progress->WorldProgress());
  hub_->SaveData();
  // A record must still be stored, but with no world progress inside: the start empties the
  // content and does not remove the key.
  const auto stored = store_->GetObject<qv::PlayerProgress>("PlayerProgress");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->worldProgress) << "written back empty";
}

}  // namespace

namespace {

// Needs no hub or settings, as the banner is loaded from the content folder and runs on its own.
class BannerScene : public testsupport::SceneTest {};

TEST_F(BannerScene, TheBannerShowsOneOfItsTextsFromTheContentTemplate) {
  // The resource root and its cache are static. Clearing after the change drops what was loaded
  // under another root, and the last two lines undo both for later tests.
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  platform::Resources::Clear();
  platform::GameObject* banner = platform::Resources::LoadTemplate("Run/RunEndBanner");
  ASSERT_TRUE(banner) << "registered for templates";
  auto* copy = scene().Instantiate(*banner);
  auto* component = copy->GetComponent<qv::RunEndBanner>();
  ASSERT_TRUE(component);
  ASSERT_TRUE(component->bannerText);
  // The text is picked and the opening tween begins once the copy runs, so nothing about them can
  // be checked before this step.
  Step();
  const std::string shown = component->bannerText->text;
  // Which text comes up is not fixed, so the test asks for membership in the list and not for a
  // certain entry.
  EXPECT_NE(std::find(component->victoryTexts.begin(), component->victoryTexts.end(), shown),
            component->victoryTexts.end());
  // The opening tween grows the text from its authored small scale.
  platform::Transform& text = component->bannerText->gameObject()->transform();
  // After a single step the scale is still near its small start. The reference follows the live
  // transform, so the same variable shows the full size of 1 after 45 more steps, about three
  // quarters of a second.
  EXPECT_LT(text.localScale().x, 0.5f);
  Step(45);
  EXPECT_NEAR(text.localScale().x, 1.0f, 1e-3f);
  platform::Resources::Clear();
  platform::Resources::SetRoot({});
}

}  // namespace
