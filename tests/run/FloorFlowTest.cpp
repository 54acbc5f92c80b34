// Floor flow on a hub: clearing, the gateway's opening and its banner, the
// upgrade floors, the treasure enemy, leaving a floor, and floors that
// cannot be built.
#include <gtest/gtest.h>

#include <memory>

#include "RunFixtures.h"
#include "core/CoreFixtures.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "run/FileHelper.h"
#include "run/Gateway.h"
#include "run/LevelController.h"
#include "run/ObstacleController.h"
#include "run/RunController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldController.h"
#include "run/WorldKey.h"

namespace {

using qv::LevelEntityType;
using platform::Vector3;

// A hub of real world, run, level and obstacle controllers, with lambdas standing in for the hero,
// the enemies, the fade and the vibration. Tests set plain fields such as heroAlive_ and
// enemiesLeft_, drive the level controller, and read the counters that the links and listeners
// raise. Nothing in this fixture moves the hero by physics: a test places it and calls
// OnTriggerEnter itself.
class FloorFlow : public coretest::CoreSceneTest {
 protected:
  void SetUp() override {
    CoreSceneTest::SetUp();
    LoadCore();
    // The random state is static, so a fixed seed gives every test the same draws whatever ran
    // before it.
    platform::Random::InitState(7);
    hubObject_ = scene().CreateGameObject("GameController");
    store_ = hubObject_->AddComponent<coretest::MemoryStore>();
    settings_ = hubObject_->AddComponent<qv::GameSettings>();
    hub_ = hubObject_->AddComponent<qv::GameController>();
    hub_->saveGame = store_;
    hub_->preferences = store_;
    hub_->gameSettings.Reset(settings_);
    // The list needs its entries before a test writes to one: the upgrade test assigns to element
    // 0, which would be out of bounds in an empty vector.
    settings_->shortRunSettings->upgradeLevelNumbers.resize(5);

    catalogue_ = runtest::Catalogue(12, 8, 2);
    AddTemplates();
    data_ = std::make_unique<qv::WorldData>();
    // Raw pointers are handed over here and below, so the fixture's unique_ptr members stay the
    // owners and must keep the catalogue, the world data and the collection alive while the
    // controllers run.
    data_->worldSettings.Reset(catalogue_.get());
    collection_ = std::make_unique<qv::WorldCollection>();
    qv::WorldSettings world;
    world.worldData.Reset(data_.get());
    collection_->worlds.push_back(world);
    world_ = scene().CreateGameObject("World")->AddComponent<qv::WorldController>();
    world_->worldCollection.Reset(collection_.get());
    hub_->worldController.Set(world_);

    auto* runObject = scene().CreateGameObject("Run");
    run_ = runObject->AddComponent<qv::RunController>();
    run_->randomRunGenerator.Reset(scene().CreateGameObject("Generator", &runObject->transform())
                                       ->AddComponent<qv::RandomRunGenerator>());
    hub_->runController.Set(run_);

    auto* levelObject = scene().CreateGameObject("LevelController");
    level_ = levelObject->AddComponent<qv::LevelController>();
    level_->levelLoader.Reset(scene().CreateGameObject("Loader")->AddComponent<qv::LevelLoader>());
    level_->obstacleController.Reset(
        scene().CreateGameObject("Obstacles")->AddComponent<qv::ObstacleController>());
    level_->levelParent.Reset(scene().CreateGameObject("Level"));
    level_->levelLoadSettings = {true, true, true, true};
    // With the gateway at z 20, a hero at the origin is 20 away and leaves it shut, while
    // WalkToGateway's z 18 is 2 away and well inside this distance.
    level_->gatewayOpenTriggerDistance = 4;
    hub_->levelController.Set(level_);

    hero_ = scene().CreateGameObject("Hero");
    // The layer decides who may take a world key: on layer 12 the same body walks through the key
    // without picking it up.
    hero_->SetLayer(11);
    heroCollider_ = hero_->AddComponent<platform::BoxCollider>();
    auto& links = level_->links;
    links.HeroPosition = [this] { return std::optional<Vector3>(hero_->transform().position()); };
    links.HeroIsAlive = [this] { return heroAlive_; };
    // Evaluated when called, so a test may change enemiesLeft_ at will. It then has to raise
    // OnAllEnemiesDied or call CheckLevelCleared itself, because there is no real enemy to do so.
    links.EnemiesCleared = [this] { return enemiesLeft_ == 0; };
    // No object is created: the one hero is moved to the given place, so hero_ and heroCollider_
    // stay valid from floor to floor and a new floor takes the hero away from the last gateway.
    links.CreatePlayer = [this](Vector3 at) { hero_->transform().SetPosition(at); };
    links.ShowUpgradeArrow = [this](Vector3) { ++arrows_; };
    links.Vibrate = [this](const std::string&) { ++pulses_; };
    links.DelayedFadeOut = [this](float) { ++fadeOuts_; };
    links.AddAndInitializeEnemy = [this](platform::GameObject*) { ++treasureEnemies_; };
    run_->OnRunEnd.AddListener([this](bool) { ++runEnds_; });
    run_->OnRunCompleted.AddListener([this] { ++completions_; });
    level_->OnLevelClear.AddListener([this](bool) { ++clears_; });
    Step();  // the hub's start brings everything to life
  }

  // Needs catalogue_ to exist already. The type set on each template is what ties it to the
  // entries of a floor's layout, which name an entity by its type alone.
  void AddTemplates() {
    gateway_ = templates_.CreateGameObject("Gateway");
    gateway_->AddComponent<qv::LevelEntity>()->type = LevelEntityType::G_GatewayNormal;
    auto* gate = gateway_->AddComponent<qv::Gateway>();
    auto* end = templates_.CreateGameObject("LevelEnd", &gateway_->transform());
    // The level end starts inactive and the gateway's opening switches it on, so the tests read
    // its activeSelf to tell open from shut.
    end->SetActive(false);
    gate->levelEnd.Reset(end->AddComponent<qv::LevelEnd>());
    catalogue_->entities.emplace_back(gateway_->GetComponent<qv::LevelEntity>());
    auto* treasure = templates_.CreateGameObject("Treasure");
    treasure->AddComponent<qv::LevelEntity>()->type = LevelEntityType::E_Treasure;
    catalogue_->entities.emplace_back(treasure->GetComponent<qv::LevelEntity>());
  }

  // A floor with a gateway at (0, 0, 20) and its spawn point at the origin.
  static std::shared_ptr<qv::LevelMetadata> Floor(qv::LevelType type = qv::LevelType::Normal,
                                                  bool gateway = true) {
    // The layout is written to bytes and marked as loaded, so the level loader has to parse it
    // like a stored floor. With gateway false the entity list stays empty.
    auto entry = runtest::Level("Floor", {qv::LevelTags::Melee}, type);
    qv::LevelData data;
    data.levelType = type;
    if (gateway)
      data.levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(
          LevelEntityType::G_GatewayNormal, Vector3{0, 0, 20}, platform::Quaternion{}));
    entry->leveldataAsset.loaded = true;
    entry->leveldataAsset.bytes = qv::FileHelper::WriteLevelData(data);
    return entry;
  }
  // Installs the run directly, without StartRun or the generator, so its length and floor types
  // are known. Floors are counted from 1: the first list entry is floor 1, and UseRun(3) has its
  // last floor at 3.
  void UseRun(int floors) {
    qv::LevelList levels;
    for (int i = 0; i < floors; ++i) levels.push_back(Floor());
    run_->currentRun = qv::ShortRun(levels);
  }
  // Jumps straight to a floor without passing those before it. The step lets work that waits for a
  // frame run, so a floor without enemies may already be cleared when this returns.
  void BeginFloor(int floor) {
    level_->currentLevel = floor;
    level_->StartNewLevel();
    Step();
  }
  // The steps matter as much as the move: the routine that watches the hero's distance needs
  // frames to notice the new position and open the gateway.
  void WalkToGateway() {
    hero_->transform().SetPosition({0, 0, 18});
    Step(2);
  }
  // Borrowed from the level controller and replaced when another floor is built, so fetch it again
  // after an advance. It is null when no floor stands, which the failure tests rely on.
  qv::Gateway* CurrentGateway() { return level_->currentGateway.get(); }
  // Banners are recognised by their template's name among the gateway's direct children. Counting
  // them, rather than finding one, also catches a second banner on the same gateway.
  int BannersAtGateway() {
    int n = 0;
    const platform::Transform& gate = CurrentGateway()->gameObject()->transform();
    for (int i = 0; i < gate.childCount(); ++i) n += gate.GetChild(i)->gameObject()->name() == "Banner";
    return n;
  }

  // Templates live in a scene of their own, so a search of scene() finds the copies a floor has
  // built and not the templates.
  platform::Scene templates_{"templates"};
  platform::GameObject* hubObject_ = nullptr;
  coretest::MemoryStore* store_ = nullptr;
  qv::GameSettings* settings_ = nullptr;
  qv::GameController* hub_ = nullptr;
  std::unique_ptr<qv::NewWorldSettings> catalogue_;
  std::unique_ptr<qv::WorldData> data_;
  std::unique_ptr<qv::WorldCollection> collection_;
  qv::WorldController* world_ = nullptr;
  qv::RunController* run_ = nullptr;
  qv::LevelController* level_ = nullptr;
  platform::GameObject* gateway_ = nullptr;
  platform::GameObject* hero_ = nullptr;
  platform::BoxCollider* heroCollider_ = nullptr;
  bool heroAlive_ = true;
  int enemiesLeft_ = 0;
  // These run on over the whole test and BeginFloor does not reset them, so a test with several
  // floors compares with a value read earlier or expects the running total.
  int arrows_ = 0, pulses_ = 0, fadeOuts_ = 0, treasureEnemies_ = 0, runEnds_ = 0,
      completions_ = 0, clears_ = 0;
};

// Traced at the edge: floor 10 has no banner and leads to 11, floor 11 has one, and floor 12 has
// one, completes the run and leaves currentLevel at 13, one past the end.
TEST_F(FloorFlow, BannersPastTheRunLengthAndTheRunCompletesOnTheLastFloor) {
  platform::GameObject* bannerTemplate = templates_.CreateGameObject("Banner");
  level_->runEndBannerPrefab.Reset(bannerTemplate);
  // A hard run of 12 floors with runLength 10: banners at 11 and 12.
  UseRun(12);
  for (int floor = 1; floor <= 12; ++floor) {
    SCOPED_TRACE(floor);
    // The previous pass's exit has already advanced to this floor; starting it again gives each
    // pass a freshly built floor with a shut gateway.
    BeginFloor(floor);
    ASSERT_TRUE(CurrentGateway());
    hero_->transform().SetPosition({0, 0, 0});
    Step(2);
    EXPECT_FALSE(CurrentGateway()->levelEnd->gameObject()->activeSelf()) << "opens only when near";
    WalkToGateway();
    EXPECT_TRUE(CurrentGateway()->levelEnd->gameObject()->activeSelf());
    EXPECT_EQ(BannersAtGateway(), floor > 10 ? 1 : 0);
    CurrentGateway()->levelEnd->OnTriggerEnter(*heroCollider_);
    Step();
    EXPECT_EQ(completions_, floor == 12 ? 1 : 0);
    EXPECT_EQ(level_->currentLevel, floor == 12 ? 13 : floor + 1) << "the fade-in built the next";
  }
}

TEST_F(FloorFlow, TheLevelEndTriggerAdvancesOneFloorOnly) {
  UseRun(3);
  BeginFloor(1);
  WalkToGateway();
  // Fetched once, so both calls reach floor 1's own level end. Fetching it again could give floor
  // 2's, and the second call would then be a proper exit and not a repeat.
  qv::LevelEnd* end = CurrentGateway()->levelEnd.get();
  end->OnTriggerEnter(*heroCollider_);
  end->OnTriggerEnter(*heroCollider_);
  EXPECT_EQ(level_->currentLevel, 2);
  // Another object than the hero never ends the floor.
  BeginFloor(2);
  WalkToGateway();
  auto* stone = scene().CreateGameObject("Stone")->AddComponent<platform::BoxCollider>();
  CurrentGateway()->levelEnd->OnTriggerEnter(*stone);
  EXPECT_EQ(level_->currentLevel, 2);
}

// Floor 11 is listed and the run has such a floor, but it lies past the run length of 10, so no
// pickup drops there. The floors have no enemies, so BeginFloor alone is enough to raise the
// arrow.
TEST_F(FloorFlow, UpgradePickupsDropOnTheListedFloorsWithinTheRunLength) {
  settings_->shortRunSettings->upgradeLevelNumbers[0].levelNumbers = {3, 6, 9, 11};
  UseRun(11);
  std::vector<int> dropped;
  for (int floor = 1; floor <= 11; ++floor) {
    const int before = arrows_;
    BeginFloor(floor);
    if (arrows_ > before) dropped.push_back(floor);
  }
  EXPECT_EQ(dropped, (std::vector<int>{3, 6, 9}));
  // The line is information, not an error.
  bool found = false;
  // Checks the level of each matching line; the found flag keeps the test from passing when no
  // line matches.
  for (const auto& line : log_.lines()) {
    if (line.text.find("DisplayUpgradeArrow currentLevel:3 hasUpgrade:True") == std::string::npos)
      continue;
    found = true;
    EXPECT_EQ(line.level, platform::LogLevel::Info);
  }
  EXPECT_TRUE(found);
}

TEST_F(FloorFlow, ClearingWaitsForTheHeroAndHappensOnce) {
  UseRun(3);
  // Set before the floor begins. With no enemy left the floor would clear inside BeginFloor, and
  // the count would not start from 0.
  enemiesLeft_ = 1;
  BeginFloor(1);
  EXPECT_EQ(clears_, 0);
  // The last enemy and the hero die in the same frame: no clear.
  enemiesLeft_ = 0;
  heroAlive_ = false;
  // The hero is already dead when the event arrives. The clear is refused but not used up, so
  // CheckLevelCleared can still grant it after the revive.
  level_->links.OnAllEnemiesDied.Invoke();
  EXPECT_EQ(clears_, 0);
  // A revive tests the floor again.
  heroAlive_ = true;
  level_->CheckLevelCleared(false);
  EXPECT_EQ(clears_, 1);
  level_->links.OnAllEnemiesDied.Invoke();
  level_->links.OnAllEnemiesDied.Invoke();
  EXPECT_EQ(clears_, 1);

  // A boss's death animation holds the clear until it lowers the block.
  enemiesLeft_ = 1;
  // A new floor can be cleared afresh, which is why the total may go from 1 to 2 in this part.
  BeginFloor(2);
  level_->BlockLevelCompletion(true);
  enemiesLeft_ = 0;
  level_->links.OnAllEnemiesDied.Invoke();
  EXPECT_EQ(clears_, 1);
  // Lowering the block tests the floor by itself: the clear it held back comes without another
  // OnAllEnemiesDied.
  level_->BlockLevelCompletion(false);
  EXPECT_EQ(clears_, 2);
}

// The gateway vibrates once per opening, so pulses_ counts openings. Two waiting routines would
// both react to the first approach and give 2.
TEST_F(FloorFlow, OneGatewayRoutineAtATimeAndTheSecondOpenStillWorks) {
  UseRun(3);
  // The living enemy keeps the floor uncleared, so no clear opens the gateway and the explicit
  // calls below are what is measured.
  enemiesLeft_ = 1;
  BeginFloor(1);
  level_->OpenGateway();
  level_->OpenGateway();  // the pickup's call while the first still waits
  WalkToGateway();
  EXPECT_EQ(pulses_, 1) << "the earlier routine was stopped";
  hero_->transform().SetPosition({0, 0, 0});
  // The gateway is open by now, yet the call starts a new wait: a hero 20 away sets nothing off,
  // and the next approach gives the second pulse.
  level_->OpenGateway();
  Step(2);
  EXPECT_EQ(pulses_, 1);
  WalkToGateway();
  EXPECT_EQ(pulses_, 2);
  EXPECT_TRUE(CurrentGateway()->levelEnd->gameObject()->activeSelf());
}

// Whatever its name suggests, blockTreasureEnemy acts as the number of floors that may still get
// an enemy. It drops by one per floor, whether one came or not: four floors take it from 2 through
// 1, 0 and -1 to -2, with two enemies in all.
TEST_F(FloorFlow, TreasureEnemyAllowance) {
  level_->links.randomTreasureEnemySpawnChance = 1;  // every allowed floor gets one
  UseRun(4);
  for (int floor = 1; floor <= 3; ++floor) BeginFloor(floor);
  EXPECT_EQ(treasureEnemies_, 0) << "allowance 0";
  level_->blockTreasureEnemy = 2;
  for (int floor = 1; floor <= 4; ++floor) BeginFloor(floor);
  EXPECT_EQ(treasureEnemies_, 2);
  EXPECT_EQ(level_->blockTreasureEnemy, -2);
}

TEST_F(FloorFlow, EachRunEndRecordsTheFloorReachedAsTheWorldsBest) {
  UseRun(3);
  BeginFloor(1);
  WalkToGateway();
  CurrentGateway()->levelEnd->OnTriggerEnter(*heroCollider_);
  Step();
  run_->EndRun();  // lost on floor 2
  EXPECT_EQ(world_->GetHighscore(0), 2);
  BeginFloor(1);
  run_->EndRun();  // a worse run keeps the best
  EXPECT_EQ(world_->GetHighscore(0), 2);
  // Floor 3 is the last, so its exit completes the run and moves the count to 4, which is what
  // EndRun then records.
  BeginFloor(3);
  WalkToGateway();
  CurrentGateway()->levelEnd->OnTriggerEnter(*heroCollider_);
  ASSERT_EQ(completions_, 1);
  run_->EndRun();  // one past the last floor
  EXPECT_EQ(world_->GetHighscore(0), 4);
  // The map shows the world's floors; the best counts at most one past them.
  collection_->worlds[0].finalRoomNumber = 2;
  // Emptied first, because the recorded 4 would otherwise win over the capped value. With a final
  // room of 2 the cap is 2 + 1, so floor 9 is stored as 3.
  world_->Highscores({});
  world_->RecordFloorReached(9);
  EXPECT_EQ(world_->GetHighscore(0), 3);
}

TEST_F(FloorFlow, AFloorThatCannotBeBuiltEndsTheRunAndLiftsTheFade) {
  // No entry for floor 2.
  UseRun(1);
  // The run has a single entry, so floor 2 finds nothing to build. The fade is lifted by the time
  // BeginFloor returns, while the run's end is checked one step later.
  BeginFloor(2);
  EXPECT_TRUE(log_.Contains("Failed to initialize level."));
  EXPECT_EQ(fadeOuts_, 1);
  Step();
  EXPECT_EQ(runEnds_, 1);

  // A gateway whose next floor has no known type: nothing of the floor stays.
  auto odd = Floor(static_cast<qv::LevelType>(99));
  // Floor 1's own layout is valid. It fails because its gateway depends on the type of the floor
  // it leads to, and 99 is no known type.
  run_->currentRun = qv::ShortRun({Floor(), odd});
  BeginFloor(1);
  Step();
  EXPECT_TRUE(log_.Contains("nextLevelType"));
  // What was built before the failure is taken down again, so neither objects under the level
  // parent nor a gateway reference is left behind.
  EXPECT_EQ(level_->levelParent->transform().childCount(), 0);
  EXPECT_FALSE(level_->currentGateway);
  EXPECT_EQ(fadeOuts_, 2);
  EXPECT_EQ(runEnds_, 2);
}

// A floor whose level file is damaged is passed over through the gateway
// that leads to it: the run goes on on the next floor that builds, and only
// a run with no such floor left ends (with the floor failure told).
TEST_F(FloorFlow, AnUnbuildableFloorIsSkippedAndOnlyTheLastEndsTheRun) {
  struct Case {
    const char* name;
    std::vector<bool> builds;  // per floor of the run
    int builtFloor;            // 0: the run ends
  };
  const Case cases[] = {
      {"one damaged", {true, false, true}, 3},
      {"two damaged", {true, false, false, true}, 4},
      {"the last damaged", {true, false}, 0},
      {"the rest damaged", {true, false, false}, 0},
  };
  int failures = 0;
  level_->OnLevelFailed.AddListener([&] { ++failures; });
  // The cases share one fixture and its counters, so each compares with values taken at its own
  // start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::LevelList levels;
    for (bool builds : c.builds) {
      auto floor = Floor();
      // Replaces the written layout with bytes that do not parse as one. The asset still counts as
      // loaded, so the failure comes from reading it.
      if (!builds) floor->leveldataAsset.bytes = {0x00, 0x01, 0x02};
      levels.push_back(floor);
    }
    run_->currentRun = qv::ShortRun(levels);
    const int endsBefore = runEnds_, failuresBefore = failures;
    // Without this, the message from an earlier case would satisfy the log check of a later one.
    log_.Clear();
    BeginFloor(1);
    WalkToGateway();
    CurrentGateway()->levelEnd->OnTriggerEnter(*heroCollider_);
    Step(2);
    // The message names floor 3 as the next, so it is expected when the run has a third floor,
    // even if that one fails too. The two-floor run has nowhere to go on to.
    if (c.builds.size() > 2) { EXPECT_TRUE(log_.Contains("Floor 2 cannot be built; the run goes on on floor 3")); }
    if (c.builtFloor) {
      // For builds of true, false, false, true, the one exit from floor 1 passes over 2 and 3 and
      // lands on 4.
      EXPECT_EQ(level_->currentLevel, c.builtFloor);
      EXPECT_TRUE(CurrentGateway()) << "the floor it went on to is built";
      EXPECT_EQ(runEnds_, endsBefore);
      EXPECT_EQ(failures, failuresBefore);
      // Closes the surviving run before the next case. This raises runEnds_ as well, which the
      // next case's baseline takes in.
      run_->EndRun();
      Step();
    } else {
      // The count stops at the last floor tried: 2 for the two-floor run and 3 for the three-floor
      // one, not one past the end as after a completed run.
      EXPECT_EQ(level_->currentLevel, static_cast<int>(c.builds.size()));
      EXPECT_FALSE(CurrentGateway());
      EXPECT_EQ(runEnds_, endsBefore + 1);
      EXPECT_EQ(failures, failuresBefore + 1);
    }
  }
}

}  // namespace

namespace {

TEST_F(FloorFlow, TutorialFloorsAdvanceTheirOwnCount) {
  auto tutorial = runtest::Catalogue(0, 0, 0);
  // The tutorial catalogue has no entities of its own, and its floors need the gateway template to
  // be built.
  tutorial->entities = catalogue_->entities;
  tutorial->taggedLevels = {Floor(qv::LevelType::Tutorial), Floor(qv::LevelType::Tutorial)};
  level_->tutorialWorldSettingsNormal.Reset(tutorial.get());
  UseRun(3);
  level_->SetTutorialMode();
  std::vector<bool> flags;
  level_->OnLevelClear.AddListener([&](bool enemies) { flags.push_back(enemies); });
  BeginFloor(1);
  EXPECT_TRUE(flags.empty()) << "the floor's hint is read before its room clears";
  // Steps run at 60 a second. A read time of 2 seconds would give 110 steps here, still short of
  // the mark, and the 20 that follow carry it past.
  Step(static_cast<int>(level_->tutorialReadTime * 60) - 10);
  EXPECT_TRUE(flags.empty());
  Step(20);
  EXPECT_EQ(flags, std::vector<bool>{false}) << "no enemies: cleared once its hint was read";
  WalkToGateway();
  CurrentGateway()->levelEnd->OnTriggerEnter(*heroCollider_);
  // The exit moved the tutorial's own count and left the run's floor at 1, so the tutorial uses up
  // no floor of the run.
  EXPECT_EQ(level_->tutorialLevel, 2);
  EXPECT_EQ(level_->currentLevel, 1);
  EXPECT_FALSE(level_->CompletedTutorialLevels());
  // The steps in this walk also let the second tutorial floor settle before its gateway is
  // fetched. Its exit is the one that finishes the tutorial.
  WalkToGateway();
  CurrentGateway()->levelEnd->OnTriggerEnter(*heroCollider_);
  EXPECT_TRUE(level_->CompletedTutorialLevels());
  level_->EndTutorialMode();
  EXPECT_FALSE(level_->IsTutorialMode());
}

}  // namespace

namespace {

// A key room: the key lies on the way from the spawn point to the gateway,
// and the hero walks into it as a body pushed by its velocity.
class KeyRoom : public FloorFlow {
 protected:
  // The base set-up comes first, as the key template goes into its catalogue and the links go onto
  // its controllers.
  void SetUp() override {
    FloorFlow::SetUp();
    platform::GameObject* key = templates_.CreateGameObject("WorldKey");
    key->AddComponent<qv::LevelEntity>()->type = LevelEntityType::U_WorldKey;
    auto* trigger = key->AddComponent<platform::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({1.4f, 2, 1.4f});
    auto* worldKey = key->AddComponent<qv::WorldKey>();
    // The visible key is a child object, so it can be hidden in a cleared world while the entity
    // around it remains.
    worldKey->keyObject.Reset(templates_.CreateGameObject("Key", &key->transform()));
    catalogue_->entities.emplace_back(key->GetComponent<qv::LevelEntity>());

    Step(3);  // the world's start-up check has looked at the keys before they are set
    qv::KeyLinks keys;
    keys.keysCollected = [this] { return goalReached_; };
    world_->keys = keys;
    level_->links.SetFrozenCurrency = [this](Vector3 at) { frozenAt_.push_back(at); };
    run_->OnKeyGrabbed.AddListener([this] { ++grabbed_; });
    world_->OnWorldClearedEvent.AddListener([this](bool first) { cleared_.push_back(first); });

    auto entry = runtest::Level("Key", {}, qv::LevelType::Key);
    qv::LevelData data;
    data.levelType = qv::LevelType::Key;
    data.levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(
        LevelEntityType::G_GatewayNormal, Vector3{0, 0, 20}, platform::Quaternion{}));
    data.levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(
        LevelEntityType::U_WorldKey, Vector3{0, 0, 8}, platform::Quaternion{}));
    entry->leveldataAsset.loaded = true;
    entry->leveldataAsset.bytes = qv::FileHelper::WriteLevelData(data);
    // A hard run whose last floor is the key room.
    run_->currentRun = qv::ShortRun({Floor(), entry});
    // Set by hand because no StartRun chooses the type here; the type decides which run index the
    // completion raises.
    run_->currentRunType = qv::RunController::RunType::Hard;
  }

  qv::WorldKey* Key() { return scene().FindObjectOfType<qv::WorldKey>(true); }

  // The hero walks from the spawn point up the room, through the key's place.
  void WalkUpTheRoom(float metres) {
    // The body is added on the first walk and reused, so a test that does not walk has no
    // rigidbody on its hero and a second walk does not add another.
    if (!body_) {
      body_ = hero_->AddComponent<platform::Rigidbody>();
      body_->SetUseGravity(false);
    }
    body_->SetPosition({0, 0.5f, 0});
    body_->SetVelocity({0, 0, 6});
    // At 6 metres a second a step covers 0.1 metres, so 12 metres allow 12 / 6 * 60 = 120 steps.
    // The limit ends the loop even if something holds the body back.
    for (int i = 0; i < static_cast<int>(metres / 6 * 60) && body_->position().z < metres; ++i) Step();
    body_->SetVelocity({0, 0, 0});
    Step();
  }

  platform::Rigidbody* body_ = nullptr;
  bool goalReached_ = true;
  int grabbed_ = 0;
  std::vector<bool> cleared_;
  std::vector<Vector3> frozenAt_;
};

TEST_F(KeyRoom, TheHerosTouchTakesTheKeyOnceClearsTheWorldAndCountsAHardRun) {
  BeginFloor(2);
  ASSERT_TRUE(Key());
  EXPECT_TRUE(Key()->keyObject->activeSelf()) << "the newest world's key shows";
  EXPECT_TRUE(frozenAt_.empty());
  EXPECT_EQ(grabbed_, 0);

  WalkUpTheRoom(12);
  EXPECT_TRUE(Key()->PickedUp());
  Step(3);  // the cheer, then the grab
  EXPECT_EQ(grabbed_, 1);
  EXPECT_EQ(cleared_, std::vector<bool>{true});
  EXPECT_EQ(world_->UnlockedWorld(), 1);
  EXPECT_EQ(completions_, 1) << "the first clear completes the run";
  EXPECT_EQ(world_->GetHardRunIndex(0), 3) << "its two bosses, then the run's own completion";
  EXPECT_EQ(world_->GetNormalRunIndex(0), 0) << "a key room is no normal run";

  // Walking back over the key and on through the open gateway counts nothing again.
  WalkUpTheRoom(12);
  WalkToGateway();
  // The key has already completed the run, so leaving by the gateway must not raise the completion
  // or the hard run index a second time.
  CurrentGateway()->levelEnd->OnTriggerEnter(*heroCollider_);
  Step(3);
  EXPECT_EQ(grabbed_, 1);
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(world_->GetHardRunIndex(0), 3);
  EXPECT_EQ(world_->UnlockedWorld(), 1);
  run_->EndRun();
  EXPECT_EQ(world_->GetHighscore(0), 3) << "the key room's completion passes the run's two floors";
}

// The same walk is made twice with nothing but the layer changed, so the layer alone explains the
// different result.
TEST_F(KeyRoom, OnlyTheHerosLayerTakesTheKey) {
  BeginFloor(2);
  hero_->SetLayer(12);  // an enemy's
  WalkUpTheRoom(12);
  EXPECT_FALSE(Key()->PickedUp());
  EXPECT_EQ(grabbed_, 0);
  hero_->SetLayer(11);
  WalkUpTheRoom(12);
  EXPECT_TRUE(Key()->PickedUp());
}

TEST_F(KeyRoom, AClearedWorldsKeyRoomHidesTheKeyAndFreezesTheCoinsThere) {
  // With an argument this sets the unlocked world, without one it reads it. At 1, world 0 counts
  // as cleared before its key room is built.
  world_->UnlockedWorld(1);
  BeginFloor(2);
  ASSERT_TRUE(Key());
  EXPECT_FALSE(Key()->keyObject->activeSelf());
  // Asserted first because the next line indexes the list. The 8 it expects is the key's own z
  // from the layout.
  ASSERT_EQ(frozenAt_.size(), 1u);
  EXPECT_EQ(frozenAt_[0].z, 8);
}

}  // namespace
