/*
 * Tests the hub that starts the game's controllers in a fixed order, drives them each frame, keeps
 * game time and decides when to save. The fixture builds a hub with an in-memory store serving as
 * both save game and preferences, and recorders stand in for controllers. Nothing is started until
 * the first Step runs the hub's scene start, so tests fill the slots before it and measure after
 * it. Game time then advances by 1/60 s a frame, which is what the frame counts rely on.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "core/GameController.h"
#include "core/GameTimer.h"
#include "core/PersistedGameBehaviour.h"
#include "platform/input/Screen.h"
#include "platform/render/RenderSettings.h"
#include "run/WorldController.h"

namespace {

using coretest::MemoryStore;
using qv::GameController;

// Notes, in one shared list, when it is initialised and when its owner drives it.
class Recorder : public qv::GameBehaviour {
  PLATFORM_COMPONENT(Recorder)
 public:
  std::string label;
  // May stay null, in which case initialising leaves no entry.
  std::vector<std::string>* log = nullptr;
  int updates = 0;
  // Holds the answer from the latest initialisation, so it shows whether the hub already counted
  // as started at that moment.
  bool startedAtInitialize = false;

  void HandleUpdate() override { ++updates; }

 protected:
  void OnInitialize() override {
    if (log) log->push_back(label);
    startedAtInitialize = gameController && gameController->IsStarted();
  }
};

// Fields names each saved member once for whichever visitor is passed in, so a new member has to
// be added there as well.
struct Progress {
  static constexpr std::string_view kXmlName = "Progress";
  int coins = 0;
  template <class V>
  void Fields(V& v) {
    v("coins", coins);
  }
};

// The name it returns is the key under which the tests look for its state in the store.
class ProgressKeeper : public qv::PersistedGameBehaviour<Progress> {
  PLATFORM_COMPONENT(ProgressKeeper)
 public:
  std::string PersistedFieldName() const override { return "ProgressKeeper"; }
  void TestSaveLoad() override {}
  void AddCoins(int n) {
    State().coins += n;
    SetDirty();
  }
};

class HubTest : public coretest::CoreSceneTest {
 protected:
  // The core comes first, with its own counting store. Its saves go to jsonSaves_, while the hub's
  // are counted in store_->saves, so the two never mix.
  void SetUp() override {
    CoreSceneTest::SetUp();
    LoadCore();
    platform::GameObject* go = scene().CreateGameObject("GameController");
    store_ = go->AddComponent<MemoryStore>();
    hub_ = go->AddComponent<GameController>();
    hub_->saveGame = store_;
    hub_->preferences = store_;
  }

  // The recorder belongs to the scene and is not yet known to the hub; the hub reaches it only
  // once a test puts it in a slot or adds it as a listener.
  Recorder* AddRecorder(const std::string& label) {
    auto* r = scene().CreateGameObject(label)->AddComponent<Recorder>();
    r->label = label;
    r->log = &order_;
    return r;
  }

  // Frames of 1/60 s until the game clock has passed `seconds` more.
  void PlaySeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  MemoryStore* store_ = nullptr;
  GameController* hub_ = nullptr;
  std::vector<std::string> order_;
};

TEST_F(HubTest, RestartInitialisesThePresentControllersInTheFixedOrder) {
  // The order, written out here rather than read from the hub's own table.
  const std::vector<std::string> expected = {
      "remoteSettingsHandler", "analytics", "itemController", "playerController",
      "projectileController", "levelController", "worldController", "milestoneController",
      "rewardController", "eventSettingsController", "upgradeController", "rateUsController",
      "KeyController", "winStreakController", "particleController", "internalUpgradeManager",
      "energyController", "eventController", "progressController", "currencies",
      "hapticController", "effectsController", "permanentUpgradeController", "musicController",
      "uiController", "worldUIcontroller", "plugin A", "plugin B", "runController",
      "tutorialController"};
  // Two slots stay empty and are skipped.
  const std::set<std::string> empty = {"cameraController", "offerManager"};
  // A step without a slot gives this loop nothing to fill. Analytics and uiController are set
  // directly after it, and the plugins come in as restart listeners.
  for (const GameController::RestartStep& step : GameController::RestartOrder()) {
    if (step.slot && !empty.count(step.name)) step.slot(*hub_)->SetBehaviourOnly(AddRecorder(step.name));
  }
  hub_->analytics.SetBehaviourOnly(AddRecorder("analytics"));
  hub_->uiController.SetBehaviourOnly(AddRecorder("uiController"));
  hub_->AddRestartListener(AddRecorder("plugin A"));
  hub_->AddRestartListener(AddRecorder("plugin B"));
  // The cast holds because the loop put a Recorder in this slot. If the slot had been left empty,
  // the cast would keep the null and the assertion would catch it.
  auto* tutorial = static_cast<Recorder*>(hub_->tutorialController.Behaviour());
  ASSERT_NE(tutorial, nullptr);

  Step();

  // The plugins appear in the order they were added, after worldUIcontroller and before
  // runController.
  EXPECT_EQ(order_, expected);
  EXPECT_TRUE(hub_->IsStarted());
  EXPECT_TRUE(tutorial->startedAtInitialize)
      << "the game is marked started before the tutorial controller";
  EXPECT_EQ(store_->initializations, 1) << "one store serving both roles is initialised once";
}

TEST_F(HubTest, TheSceneStartSetsTheFrameRateAndKeepsTheScreenAwake) {
  // Both settings start at values other than the expected ones, so a match cannot be left over
  // from an earlier test.
  platform::FrameRate::target = -1;
  platform::Screen::SetSleepTimeout(-2);
  Step();
  EXPECT_EQ(platform::FrameRate::target, 60);
  EXPECT_EQ(platform::Screen::sleepTimeout(), platform::Screen::kNeverSleep);
}

TEST_F(HubTest, AComponentNobodyInitialisedIsNotRunning) {
  // In no slot and no listener list, so the hub's start passes it by.
  Recorder* orphan = AddRecorder("orphan");
  Step();
  EXPECT_TRUE(orphan->IsNotRunning());
  orphan->Initialize(hub_);
  orphan->Initialize(hub_);
  EXPECT_EQ(order_, (std::vector<std::string>{"orphan", "orphan"}))
      << "no guard against a second call";
  EXPECT_TRUE(orphan->IsRunning());
}

TEST_F(HubTest, GameTimeStandsStillInATutorialAndWhilePaused) {
  Recorder* ui = AddRecorder("ui");
  Recorder* tutorial = AddRecorder("tutorial");
  hub_->uiController.SetBehaviourOnly(ui);
  hub_->tutorialController.SetBehaviourOnly(tutorial);
  // The tutorial is driven once a world is loaded.
  qv::WorldCollection worlds;
  worlds.worlds.emplace_back();
  auto* world = scene().CreateGameObject("World")->AddComponent<qv::WorldController>();
  world->worldCollection.Reset(&worlds);
  hub_->worldController.Set(world);
  int gameTimeEvents = 0;
  hub_->onGameTime.AddListener([&](float) { ++gameTimeEvents; });
  Step();
  PlaySeconds(5);
  const float running = hub_->GameTime();
  // One starting frame and 300 more make 301/60 s. The tolerance of 0.001 s is far below a frame's
  // 0.0167 s, so a single frame too many or too few fails.
  EXPECT_NEAR(running, 5.0f + 1.0f / 60.0f, 1e-3f);

  // Pairs the calls that enter and leave a state with who should still be driven in it. A tutorial
  // stops the UI but runs the tutorial controller; a pause stops both.
  struct Case {
    const char* name;
    void (GameController::*enter)();
    void (GameController::*leave)();
    bool uiRuns;
    bool tutorialRuns;
  };
  const std::vector<Case> cases = {
      {"tutorial", &GameController::StartTutorial, &GameController::EndTutorial, false, true},
      {"paused", &GameController::PauseGame, &GameController::UnpauseGame, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew in each pass, since the counters keep growing from one case to the next.
    const float before = hub_->GameTime();
    const int events = gameTimeEvents, uiUpdates = ui->updates, tutorialUpdates = tutorial->updates;
    const int saves = store_->saves;
    (hub_->*c.enter)();
    PlaySeconds(30);  // longer than the autosave period
    // Exact equality is right for floats here, because a stopped clock has nothing added to it.
    EXPECT_EQ(hub_->GameTime(), before);
    EXPECT_EQ(gameTimeEvents, events);
    EXPECT_EQ(store_->saves, saves);
    EXPECT_EQ(ui->updates > uiUpdates, c.uiRuns);
    EXPECT_EQ(tutorial->updates > tutorialUpdates, c.tutorialRuns);
    (hub_->*c.leave)();
    // One frame is enough for the clock to move again, and it leaves the hub running for the next
    // case.
    Step();
    EXPECT_GT(hub_->GameTime(), before);
  }
}

TEST_F(HubTest, ATimerOnGameTimeIsNotDoneAfterAPause) {
  Step();
  qv::GameTimer timer(2.0f);
  timer.Start();
  hub_->PauseGame();
  // Five times the timer's length, so a timer that followed real frames would be done by now.
  PlaySeconds(10);
  EXPECT_FALSE(timer.IsDone());
  hub_->UnpauseGame();
  // 114 frames, or 1.9 s of the 2 s. The next 12 frames bring it to 2.1 s.
  PlaySeconds(1.9f);
  EXPECT_FALSE(timer.IsDone());
  PlaySeconds(0.2f);
  EXPECT_TRUE(timer.IsDone());
}

TEST_F(HubTest, SavesExactlyOncePerTwentySecondsOfGameTime) {
  Step();
  // With the starting frame the clock stands near 19.52 s. It then reaches 20.52 s, 38.52 s and
  // 40.52 s, so each check lies at least half a second from a multiple of 20 s.
  PlaySeconds(19.5f);
  EXPECT_EQ(store_->saves, 0);
  PlaySeconds(1);
  EXPECT_EQ(store_->saves, 1);
  PlaySeconds(18);
  EXPECT_EQ(store_->saves, 1);
  PlaySeconds(2);
  EXPECT_EQ(store_->saves, 2);
}

TEST_F(HubTest, ABlockedSaveIsRetriedTheNextFrameAndLosesNothing) {
  auto* keeper = scene().CreateGameObject("Progress")->AddComponent<ProgressKeeper>();
  hub_->callSaveData.emplace_back(keeper);
  Step();
  // The keeper is in no restart slot, so it is initialised by hand; callSaveData only makes the
  // hub include it in a save.
  keeper->Initialize(hub_);
  keeper->AddCoins(7);

  hub_->BlockSave();
  PlaySeconds(25);
  EXPECT_EQ(store_->saves, 0);
  // The block comes before the keeper writes, so its key is missing from the live values too and
  // not just from the flushed copy.
  EXPECT_FALSE(store_->HasKey("ProgressKeeper"));

  hub_->AllowSave();
  // The save stayed due throughout the block, so a single frame is enough to make it.
  Step();
  EXPECT_EQ(store_->saves, 1);
  ASSERT_TRUE(store_->flushed.count("ProgressKeeper"));
  std::optional<Progress> saved = store_->GetObject<Progress>("ProgressKeeper");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->coins, 7);
  // The timer restarted with the save: the next one is 20 s away.
  PlaySeconds(19);
  EXPECT_EQ(store_->saves, 1);
}

TEST_F(HubTest, APauseBeforeTheGameHasStartedSavesNothing) {
  engine().SendApplicationPause(true);  // the hub's scene start has not run yet
  engine().SendApplicationQuit();
  EXPECT_EQ(store_->saves, 0);
  EXPECT_FALSE(log_.Contains("Saving on Pause"));

  Step();
  engine().SendApplicationPause(true);
  EXPECT_EQ(store_->saves, 1);
  EXPECT_TRUE(log_.Contains("Saving on Pause"));
  engine().SendApplicationPause(false);
  EXPECT_EQ(store_->saves, 1) << "resuming does not save";
}

TEST_F(HubTest, TheVersionIsWrittenBeforeTheFlushAndOnlyWhenItChanged) {
  Step();
  hub_->SaveData();
  // A flush copies the values as they are at that moment. A version written after Save would be
  // missing from this copy.
  EXPECT_EQ(store_->flushed[GameController::SAVE_LastVersion], GameController::CurrentVersion())
      << "the version lands with the save that wrote it";
  hub_->SaveData();
  // The values map would look the same after a repeated write, so the list of written keys is
  // counted instead.
  int versionWrites = 0;
  for (const std::string& key : store_->writes)
    versionWrites += key == GameController::SAVE_LastVersion;
  EXPECT_EQ(versionWrites, 1);

  // Set directly in the map to stand for a save from an older build, without adding to the list of
  // writes.
  store_->values[GameController::SAVE_LastVersion] = "0.0.1";
  hub_->SaveData();
  EXPECT_EQ(store_->flushed[GameController::SAVE_LastVersion], GameController::CurrentVersion());
}

TEST_F(HubTest, RestartWithResetStateStartsAFreshGameClock) {
  Step();
  PlaySeconds(3);
  hub_->Restart(false);
  // The clock stands near 3.02 s and has to survive this restart; the next one sets it to exactly
  // zero.
  EXPECT_GT(hub_->GameTime(), 2.9f);
  hub_->Restart(true);
  EXPECT_EQ(hub_->GameTime(), 0.0f);
  EXPECT_TRUE(hub_->IsStarted());
}

}  // namespace
