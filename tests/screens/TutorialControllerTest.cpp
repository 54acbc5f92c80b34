// The tutorial controller on a hub with a memory store: one tutorial at a
// time, the game's clock and autosave standing still while it runs, its end
// and its saved states; and the first-run tutorial's start, floors and end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/ProgressionFixtures.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/LevelMetadata.h"
#include "run/NewWorldSettings.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/FTUETutorial.h"
#include "screens/TutorialController.h"
#include "services/analytics/BaseAnalytics.h"
#include "services/analytics/IAnalyticsPlatform.h"

namespace {

using qv::Tutorial;
using qv::TutorialController;
using qv::TutorialState;

// Every event analytics sends, by name and step.
class Events : public qv::IAnalyticsPlatform {
 public:
  std::vector<std::string> sent;  // "name" or "name:step"
  std::string TAG() const override { return "Events"; }
  void PlanCompatibileV1() override {}
  void Initialize(qv::GameController*) override {}
  void SetGDPR(bool, qv::AnalyticPlatforms) override {}
  // The step is joined on only when the event carries a "step" parameter that holds a string; a
  // null parameter set or a step of another type leaves the bare name.
  void SendEvent(const std::string& name, const qv::Dic* p, qv::AnalyticPlatforms) override {
    const qv::DicValue* step = p ? p->Find("step") : nullptr;
    sent.push_back(step && std::holds_alternative<std::string>(*step) ? name + ":" + std::get<std::string>(*step)
                                                                      : name);
  }
  void SetProperty(const std::string&, const qv::DicValue&, qv::AnalyticPlatforms) override {}
  // Matches the whole entry, so counting "name" does not count "name:step".
  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& s : sent) n += s == entry;
    return n;
  }
};

// A menu-style tutorial: the base analytics, startable and done on demand.
class StepTutorial : public Tutorial {
  PLATFORM_COMPONENT(StepTutorial)

 public:
  bool startable = false;
  bool done = false;
  int saves = 0;
  int frames = 0;
  // This step gives the ":PlayerUpgrade" suffix that the tests look for in the sent events, and it
  // matches the saved state that this class reads and writes through the controller.
  qv::TutorialStep tutorialStep() const override { return qv::TutorialStep::PlayerUpgrade; }
  // Only Completed is mapped to Done. Any other saved state leaves currentState as it was, so the
  // tutorial can still be started.
  void CheckStateOnLoad() override {
    if (controller->playerUpgradeTutorial() == TutorialState::Completed) currentState = State::Done;
  }
  bool CanStart() override { return startable; }
  bool CanComplete() override { return done; }
  // Writes to the controller's record, not to the store; the hub's SaveData has to run before a
  // later controller can read it. The counter shows how often a tutorial was asked to save.
  void Save() override {
    ++saves;
    controller->playerUpgradeTutorial(TutorialState::Completed);
  }
  // Counts the frames in which the controller drives this tutorial, which tells a frozen game
  // clock from a controller that has stopped.
  void HandleUpdate() override { ++frames; }
};

// Leaves the controller in place but not initialised, since each test first adds its tutorials and
// listeners and then calls Initialize itself, which may start a tutorial at once.
class TutorialTest : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    qv::BaseAnalytics::ResetForTesting();
    // The outbox has to be set before the analytics is initialised again, or that pass would not
    // pick it up and events_ would stay empty.
    qv::BaseAnalytics::SetLocalOutbox(&events_);
    analytics_->Initialize(hub_);  // takes its destinations again
    // A loaded world, so the hub drives the controller each frame.
    settings_ = std::make_unique<qv::NewWorldSettings>();
    // The settings, data and collection are owned by the fixture's pointers; the references handed
    // out below are reset to raw addresses, so these objects have to live as long as the world
    // uses them.
    data_ = std::make_unique<qv::WorldData>();
    data_->worldSettings.Reset(settings_.get());
    collection_ = std::make_unique<qv::WorldCollection>();
    qv::WorldSettings world;
    world.worldName = "World0";
    world.worldData.Reset(data_.get());
    collection_->worlds.push_back(world);
    world_ = Add<qv::WorldController>("World");
    world_->worldCollection.Reset(collection_.get());
    hub_->worldController.Set(world_);
    world_->Initialize(hub_);
    hub_->gameSettings->FTUESettings->firstRunLevels.clear();
    controller_ = Add<TutorialController>("Tutorials");
    hub_->tutorialController.Set(controller_);
  }
  // The static analytics still points at events_, a member of this fixture, so that link is
  // dropped before the base class takes the rest down.
  void TearDown() override {
    qv::BaseAnalytics::ResetForTesting();
    HubTest::TearDown();
  }

  // Hangs the tutorial under the controller's object and lists it, without starting it. A test may
  // change startable or done later, as both are read again when the controller asks.
  StepTutorial* AddStep(bool startable) {
    auto* t = scene().CreateGameObject("Step", controller_->transform())->AddComponent<StepTutorial>();
    t->startable = startable;
    controller_->tutorials.emplace_back(t);
    return t;
  }
  // A fresh controller over the same store, as at the next launch.
  TutorialController* Relaunch() {
    // Saves just what is registered in callSaveData, so a test that expects states to survive must
    // have put the old controller there first. The new controller is returned uninitialised, for
    // its tutorials to be added.
    hub_->SaveData();
    controller_ = Add<TutorialController>("Tutorials");
    hub_->tutorialController.Set(controller_);
    return controller_;
  }

  Events events_;
  std::unique_ptr<qv::NewWorldSettings> settings_;
  std::unique_ptr<qv::WorldData> data_;
  // Belongs to the scene, not to the fixture, and points to the newest controller after Relaunch.
  TutorialController* controller_ = nullptr;
};

TEST_F(TutorialTest, AFreshInstallBeginsItsFirstTutorialBeforeTheInitialisedEventAndWritesNothingUntilThen) {
  StepTutorial* step = AddStep(true);
  bool activeWhenHeard = false;
  int heard = 0;
  // Has to be registered before Initialize, because the event is raised inside that call. The
  // listener notes whether a tutorial was already active at that moment, which a check after the
  // call could not show.
  controller_->OnTutorialInitialized.AddListener([&] {
    ++heard;
    activeWhenHeard = controller_->IsActive();
  });
  controller_->Initialize(hub_);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(activeWhenHeard);
  EXPECT_TRUE(controller_->IsInitialized());
  EXPECT_EQ(controller_->Current(), step);
  EXPECT_EQ(step->CurrentState(), Tutorial::State::Active);
  EXPECT_TRUE(hub_->IsTutorial());
  EXPECT_EQ(events_.Count("tutorial_step_started:PlayerUpgrade"), 1);
  // The fresh record waits for a state to change before it is written.
  hub_->callSaveData.emplace_back(controller_);
  hub_->SaveData();
  // The tutorial is running by now, but a start alone does not count as a change worth writing:
  // the save has run with the controller registered and its key is still missing.
  EXPECT_FALSE(store_->values.count(TutorialController::kPersistedFieldName));
}

TEST_F(TutorialTest, WhileATutorialRunsGameTimeTheGameTimeEventAndTheAutosaveStandStill) {
  StepTutorial* step = AddStep(true);
  controller_->Initialize(hub_);
  hub_->callSaveData.emplace_back(controller_);
  int ticks = 0;
  hub_->onGameTime.AddListener([&](float) { ++ticks; });
  const float before = hub_->GameTime();
  // Taken as a baseline because the set-up may have saved already; the later checks count from
  // here.
  const int savesBefore = store_->saves;
  // Past the autosave's 20 s: only the flag keeps the save from running.
  hub_->SetGameTime(before + 100);
  Step(30);
  EXPECT_FLOAT_EQ(hub_->GameTime(), before + 100);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(store_->saves, savesBefore);
  EXPECT_EQ(step->frames, 30);  // the controller itself is still driven
  // A pause of the application still saves everything else.
  hub_->OnApplicationPause(true);
  // Exactly one more save: the pause saves even though the tutorial holds back the timed one.
  EXPECT_EQ(store_->saves, savesBefore + 1);
  hub_->OnApplicationPause(false);
  // The clock is moved by hand a second time, so the autosave is overdue again and the five frames
  // below would run it if the tutorial's flag did not hold it back.
  hub_->SetGameTime(hub_->GameTime() + 100);  // the pause's save started the timer again
  Step(5);
  EXPECT_EQ(store_->saves, savesBefore + 1);

  step->done = true;
  Step();  // the completion check ends it
  EXPECT_FALSE(controller_->IsActive());
  EXPECT_FALSE(hub_->IsTutorial());
  Step(3);
  // The two jumps by hand add up to 200, so anything above that comes from the clock running again
  // by itself.
  EXPECT_GT(hub_->GameTime(), before + 200);
  EXPECT_GT(ticks, 0);
  EXPECT_GT(store_->saves, savesBefore + 1);
  // Ending the tutorial changed its saved state, so unlike a fresh record the controller's key has
  // now reached the store.
  EXPECT_EQ(store_->flushed.count(TutorialController::kPersistedFieldName), 1u);
}

TEST_F(TutorialTest, EndFinishesTheCurrentTutorialOnceAndReportsItsCompletionOnce) {
  struct Case {
    const char* name;
    bool completeFirst;  // Complete() before End(): already done
  };
  std::vector<Tutorial*> ended;
  // Registered once for both cases, as the same controller serves them; ended is emptied at the
  // start of each pass instead.
  controller_->OnSubTutorialComplete.AddListener([&](Tutorial* t) { ended.push_back(t); });
  for (const Case c : {Case{"running", false}, Case{"already done", true}}) {
    SCOPED_TRACE(c.name);
    events_.sent.clear();
    ended.clear();
    // Drops the previous case's finished tutorial, so that the new one is the sole candidate when
    // Initialize runs again.
    controller_->tutorials.clear();
    StepTutorial* step = AddStep(true);
    controller_->Initialize(hub_);
    ASSERT_EQ(controller_->Current(), step);
    if (c.completeFirst) {
      step->Complete();
      EXPECT_EQ(step->saves, 1);
      // Complete neither clears the current tutorial nor the hub's flag.
      EXPECT_EQ(controller_->Current(), step);
      EXPECT_TRUE(hub_->IsTutorial());
    }
    controller_->End();
    // With nothing current this second call must change nothing; otherwise the counts of saves,
    // events and ended tutorials below would be too high.
    controller_->End();  // nothing is current any more
    EXPECT_EQ(step->CurrentState(), Tutorial::State::Done);
    // End saves even when the tutorial is already done: the running case gives 0 + 1 = 1, the
    // completed one 1 + 1 = 2. The completion event is still sent once in both.
    EXPECT_EQ(step->saves, c.completeFirst ? 2 : 1);
    EXPECT_EQ(events_.Count("tutorial_step_completed:PlayerUpgrade"), 1);
    EXPECT_EQ(ended, std::vector<Tutorial*>{step});
    EXPECT_FALSE(hub_->IsTutorial());
    EXPECT_FALSE(controller_->IsActive());
    EXPECT_EQ(controller_->playerUpgradeTutorial(), TutorialState::Completed);
    // Without this the next case's CheckStateOnLoad would find Completed, set its new tutorial to
    // Done, and Initialize would have nothing to start.
    controller_->playerUpgradeTutorial(TutorialState::NotStarted);
  }
}

TEST_F(TutorialTest, OneTutorialAtATimeTheNextStartsTheFrameAfterTheFirstEnds) {
  StepTutorial* first = AddStep(true);
  StepTutorial* second = AddStep(false);
  // Put at the front so that the search meets the empty reference before any real tutorial and has
  // to step over it.
  controller_->tutorials.insert(controller_->tutorials.begin(), platform::Ref<Tutorial>());  // skipped
  controller_->Initialize(hub_);
  ASSERT_EQ(controller_->Current(), first);
  // Both tutorials could run from here on, so it is the current one, not a refusal by the second,
  // that keeps the second waiting.
  second->startable = true;
  Step(5);
  EXPECT_EQ(controller_->Current(), first);
  EXPECT_EQ(second->CurrentState(), Tutorial::State::NotActive);
  first->done = true;
  Step();
  EXPECT_FALSE(controller_->IsActive());  // the end frame starts nothing else
  Step();
  EXPECT_EQ(controller_->Current(), second);
  EXPECT_TRUE(hub_->IsTutorial());
  // Begin while one is current, or with none, changes nothing.
  controller_->Begin(first);
  controller_->Begin(nullptr);
  EXPECT_EQ(controller_->Current(), second);
}

TEST_F(TutorialTest, SavedStatesSurviveARelaunchAndACompletedTutorialNeverStartsAgain) {
  StepTutorial* step = AddStep(true);
  // Needed for Relaunch: its SaveData reaches the controller through this list.
  hub_->callSaveData.emplace_back(controller_);
  controller_->Initialize(hub_);
  step->done = true;
  Step();
  ASSERT_EQ(controller_->playerUpgradeTutorial(), TutorialState::Completed);
  // The overload with an argument writes the state and the one without reads it. Ignored is set
  // directly here, to show that states other than Completed are stored as well.
  controller_->FTUETutorial(TutorialState::Ignored);
  controller_->PlayerUpgradeTutorialCloseEnough(true);

  TutorialController* next = Relaunch();
  auto* again = scene().CreateGameObject("Step", next->transform())->AddComponent<StepTutorial>();
  // Willing to start, so the stored Completed state is what holds it back in the frames below.
  again->startable = true;
  next->tutorials.emplace_back(again);
  next->Initialize(hub_);
  EXPECT_EQ(next->playerUpgradeTutorial(), TutorialState::Completed);
  EXPECT_EQ(next->FTUETutorial(), TutorialState::Ignored);
  EXPECT_TRUE(next->PlayerUpgradeTutorialCloseEnough());
  // A state that was never set reads as NotStarted after the relaunch too.
  EXPECT_EQ(next->lootboxTutorial(), TutorialState::NotStarted);
  EXPECT_EQ(again->CurrentState(), Tutorial::State::Done);
  Step(3);
  EXPECT_FALSE(next->IsActive());
}

// --- The first run ---

class FirstRunTest : public TutorialTest {
 protected:
  // Builds on the base set-up, which creates the controller that the first-run tutorial is
  // attached to. As there, the controller is left for the test to initialise, after the tutorial
  // floors are filled in.
  void SetUp() override {
    TutorialTest::SetUp();
    level_ = Add<qv::LevelController>("Level");
    hub_->levelController.Set(level_);
    tutorialWorld_ = std::make_unique<qv::NewWorldSettings>();
    level_->tutorialWorldSettingsNormal.Reset(tutorialWorld_.get());
    energy_ = Add<qv::EnergyController>("Energy");
    hub_->energyController.Set(energy_);
    hub_->callSaveData.emplace_back(energy_);
    energy_->Initialize(hub_);
    firstRun_ = scene().CreateGameObject("FTUE", controller_->transform())->AddComponent<qv::FTUETutorial>();
    // Records each call in order, so a test can check how often the button was switched as well as
    // its last state.
    firstRun_->links.ShowPauseButton = [this](bool shown) { pauseButton_.push_back(shown); };
    controller_->tutorials.emplace_back(firstRun_);
    hub_->callSaveData.emplace_back(controller_);
  }
  // A null name adds an empty entry, standing for a floor that is listed but missing.
  void TutorialFloors(std::vector<const char*> names) {
    for (const char* name : names) {
      if (!name) {
        tutorialWorld_->taggedLevels.push_back(nullptr);
        continue;
      }
      auto floor = std::make_shared<qv::LevelMetadata>();
      floor->name = name;
      tutorialWorld_->taggedLevels.push_back(floor);
    }
  }
  // Leaving tutorial floor n as the level controller does: the counter moves on first.
  void LeaveFloor() {
    // The listeners of the exit event see the counter already past the floor being left, so the
    // two lines cannot be swapped.
    level_->tutorialLevel += 1;
    level_->OnLevelExit.Invoke();
  }

  qv::LevelController* level_ = nullptr;
  std::unique_ptr<qv::NewWorldSettings> tutorialWorld_;
  qv::EnergyController* energy_ = nullptr;
  qv::FTUETutorial* firstRun_ = nullptr;
  std::vector<bool> pauseButton_;
};

TEST_F(FirstRunTest, PlaysTheTutorialFloorsFrozenThenSpendsARunsEnergyAndIsStoredCompletedOnce) {
  TutorialFloors({"Tutorial01", "Tutorial02"});
  int completions = 0;
  controller_->OnTutorialComplete.AddListener([&] { ++completions; });
  // The level before the tutorial, against which both the unspent floors and the single charge at
  // the end are measured.
  const int energy = energy_->CurrentEnergy();
  controller_->Initialize(hub_);
  ASSERT_EQ(controller_->Current(), firstRun_);
  EXPECT_TRUE(level_->IsTutorialMode());
  EXPECT_TRUE(hub_->IsTutorial());
  EXPECT_EQ(pauseButton_, std::vector<bool>{false});
  // The first run sends its floors, not its step name.
  EXPECT_EQ(events_.Count("tutorial_step_started:BasicControls"), 0);

  level_->OnLevelStart.Invoke();
  const float frozen = hub_->GameTime();
  Step(10);
  EXPECT_FLOAT_EQ(hub_->GameTime(), frozen);
  LeaveFloor();
  level_->OnLevelStart.Invoke();
  Step();
  EXPECT_TRUE(controller_->IsActive());
  EXPECT_EQ(energy_->CurrentEnergy(), energy);  // nothing spent during the tutorial floors
  // The second of two floors is left, so the counter has now moved on as many times as there are
  // floors and the tutorial can end.
  LeaveFloor();
  Step();  // past the last tutorial floor: the next pass ends it
  EXPECT_FALSE(controller_->IsActive());
  EXPECT_FALSE(level_->IsTutorialMode());
  EXPECT_FALSE(hub_->IsTutorial());
  EXPECT_EQ(pauseButton_, (std::vector<bool>{false, true}));
  EXPECT_EQ(controller_->FTUETutorial(), TutorialState::Completed);
  EXPECT_EQ(energy_->CurrentEnergy(), energy - energy_->settings->costPerRun);
  EXPECT_EQ(completions, 1);
  // Compares the full list, so a step event under the tutorial's own name, a repeated floor or a
  // wrong order would fail here.
  EXPECT_EQ(events_.sent, (std::vector<std::string>{
                              "tutorial_step_started:Tutorial01", "tutorial_step_completed:Tutorial01",
                              "tutorial_step_started:Tutorial02", "tutorial_step_completed:Tutorial02"}));
  // Only a second save after the end could pay or report twice.
  firstRun_->Save();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(energy_->CurrentEnergy(), energy - energy_->settings->costPerRun);
  Step(2);
  EXPECT_GT(hub_->GameTime(), frozen);

  TutorialController* next = Relaunch();
  auto* again = scene().CreateGameObject("FTUE", next->transform())->AddComponent<qv::FTUETutorial>();
  next->tutorials.emplace_back(again);
  next->Initialize(hub_);
  EXPECT_EQ(again->CurrentState(), Tutorial::State::Done);
  EXPECT_FALSE(next->IsActive());
  // Asked directly, the tutorial refuses as well; it does not rely on the controller passing it
  // over.
  EXPECT_FALSE(again->CanStart());
}

TEST_F(FirstRunTest, ATutorialWorldWithoutPlayableFloorsSkipsTheTutorial) {
  struct Case {
    const char* name;
    std::vector<const char*> floors;
  };
  // The second case has one good floor beside the missing one: a single gap is enough to skip the
  // whole tutorial.
  const Case cases[] = {{"no floors", {}}, {"a missing floor", {"Tutorial01", nullptr}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tutorialWorld_->taggedLevels.clear();
    TutorialFloors(c.floors);
    // The previous case leaves Completed in the controller's record and may leave its mark on the
    // component, so both are put back before Initialize runs again.
    controller_->FTUETutorial(TutorialState::NotStarted);
    firstRun_->currentState = Tutorial::State::NotActive;
    const int energy = energy_->CurrentEnergy();
    controller_->Initialize(hub_);
    EXPECT_FALSE(controller_->IsActive());
    EXPECT_FALSE(level_->IsTutorialMode());
    // Skipping is stored like a finished run, but no energy is taken and the pause button is never
    // touched. The button's record is not cleared between the cases, so it covers both.
    EXPECT_EQ(controller_->FTUETutorial(), TutorialState::Completed);
    EXPECT_EQ(energy_->CurrentEnergy(), energy);
    EXPECT_TRUE(pauseButton_.empty());
  }
}

}  // namespace
