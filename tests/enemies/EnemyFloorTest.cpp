// A built floor with its authored enemies: they wake after the start-up
// delay, chase the hero over the navigation mesh around the pillars, hurt it
// on contact, die to damage as ragdolls, throw their props, the last death
// ends the floor once, and the bodies go with the floor. A live event that
// swaps every kind for bats finds the bat template.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameController.h"
#include "enemies/DroppableProps.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/serial/Json.h"
#include "progression/EventSettingsController.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "run/LevelEntity.h"
#include "run/LevelLoader.h"
#include "run/LevelMetadata.h"
#include "run/NewWorldSettings.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs the enemies on a floor built from the game's own content, so a change to a level, a
// template or the calendar can fail these tests as well as a change to code. Build gathers the
// entity templates into a catalogue and has a LevelLoader build one compiled level; MakeHero then
// adds the hero. Each test creates its own EnemyController, sets its links and calls SetupFloor,
// which finds the enemies on the built floor. The floor must therefore be built first.
class EnemyFloorTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    GameController::resourceBundle() =
        platform::AssetBundle::LoadFromFile(fs::path(GATERUN_SOURCE_DIR) / "content/bundle");
  }
  void TearDown() override {
    // Bundle and resource root are both global and would otherwise stay set for the tests that
    // follow.
    GameController::resourceBundle().reset();
    platform::Resources::SetRoot({});
  }

  // World 0's catalogue with the enemy kinds, and one of its floors built.
  std::shared_ptr<LevelMetadata> Build(const std::string& reference) {
    catalogue_.SetName("World0");
    const fs::path resources = fs::path(GATERUN_SOURCE_DIR) / "content/resources";
    for (const fs::path& dir : {resources / "Floors/Common", resources / "Floors/World0", resources / "Enemies"}) {
      for (const auto& file : fs::directory_iterator(dir)) {
        if (!file.is_regular_file()) continue;
        // Templates are loaded by their path under the resources root, with forward slashes and no
        // extension, in the form of "Player/Hero".
        const std::string path = fs::relative(file.path(), resources).replace_extension().generic_string();
        platform::GameObject* t = platform::Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        // A template without a LevelEntity on its root is loaded but kept out of the catalogue.
        if (auto* entity = t ? t->GetComponent<LevelEntity>() : nullptr) catalogue_.entities.emplace_back(entity);
      }
    }
    loader_ = scene().CreateGameObject("LevelLoader")->AddComponent<LevelLoader>();
    // The container is given before the load, so that the floor is built under this test's own
    // object.
    loader_->OverrideContainer(scene().CreateGameObject("Level"));
    platform::serial::ReadContext ctx(reference);
    auto entry = LevelMetadata::Load(reference, ctx);
    EXPECT_TRUE(entry) << "is the level compiled?";
    // The check above records a failure without stopping, so a missing level returns null here and
    // the caller's ASSERT ends the test.
    if (!entry) return nullptr;
    // With a single entry in the catalogue, the load has only this level to return.
    catalogue_.taggedLevels = {entry};
    EXPECT_EQ(loader_->LoadNewLevel(catalogue_, 0, {}), entry);
    return entry;
  }

  PlayerInstance* MakeHero(platform::Vector3 at) {
    platform::GameObject* hero = scene().Instantiate(*platform::Resources::LoadTemplate("Player/Hero"), at,
                                                    platform::Quaternion::identity());
    auto* player = hero->GetComponent<PlayerInstance>();
    player->health = player->maxHealth = 1000;
    player->isAlive = true;
    return player;
  }

  NewWorldSettings catalogue_;
  LevelLoader* loader_ = nullptr;
};

TEST_F(EnemyFloorTest, TheFloorsEnemiesWakeChaseHurtDieAndEndTheFloorOnce) {
  auto level = Build("world0/Normal01");
  ASSERT_TRUE(level);
  ASSERT_TRUE(loader_->lastBuildComplete);
  PlayerInstance* hero = MakeHero(level->loadedLevelData->playerSpawnPoint);

  auto* registry = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
  registry->links.FirstRunCompleted = [] { return true; };
  // The links are set before SetupFloor and before the first step, as the enemies need the hero to
  // chase.
  registry->links.Hero = [hero] { return hero; };
  int allDied = 0;
  std::vector<EnemyBase*> died;
  registry->OnAllEnemiesDied.AddListener([&] { ++allDied; });
  registry->OnEnemyDied.AddListener([&](EnemyBase* e) { died.push_back(e); });
  registry->ResetEnemies();
  registry->SetupFloor();
  // Keeps the three enemies in registration order. They leave the registry as they die, while the
  // checks further down still need them, both as the order of deaths and as bodies.
  const std::vector<EnemyBase*> placed = [&] {
    std::vector<EnemyBase*> out;
    for (auto& e : registry->activeEnemies) out.push_back(e.get());
    return out;
  }();
  ASSERT_EQ(placed.size(), 3u) << "Normal01 places a walker, a heavy and a charger";
  // What the hub would give them: the floor's level controller.
  auto* floor = scene().CreateGameObject("LevelController")->AddComponent<LevelController>();
  // The casts here and below hold because every enemy this level places is an Enemy. A level with
  // another family of enemies would break them.
  for (EnemyBase* e : placed) static_cast<Enemy*>(e)->levelController.Reset(floor);
  for (EnemyBase* e : placed) EXPECT_EQ(static_cast<Enemy*>(e)->collisionDamage > 0, true) << "scaled, not 0";

  // Asleep for the start-up delay: nobody moves.
  std::vector<platform::Vector3> start;
  for (EnemyBase* e : placed) start.push_back(e->GetPosition());
  // 24 steps at 60 a second are 0.4 s, and the 8 further down bring it to about 0.53 s, so the
  // wake-up must fall between the two.
  for (int i = 0; i < 24; ++i) Step();  // 0.4 s
  EXPECT_FALSE(registry->EnemiesEnabled());
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_LT((placed[i]->GetPosition() - start[i]).magnitude(), 0.05f) << i;
  for (int i = 0; i < 8; ++i) Step();
  EXPECT_TRUE(registry->EnemiesEnabled());

  // They chase over the mesh (the floor's pillars stand between) and reach the hero.
  const int startHealth = hero->health;
  bool allClose = false;
  // Gives the chase at most 12 s. All three must be within 2.5 of the hero in the same frame, and
  // height is left out so that a difference in pivots doesn't count as distance.
  for (int frame = 0; frame < 60 * 12 && !allClose; ++frame) {
    Step();
    allClose = true;
    for (EnemyBase* e : placed) {
      platform::Vector3 d = e->GetPosition() - hero->transform()->position();
      d.y = 0;
      allClose = allClose && d.magnitude() < 2.5f;
    }
  }
  EXPECT_TRUE(allClose) << "every enemy came to the hero";
  // One more second, as being close is not yet a contact.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_LT(hero->health, startHealth) << "contact hurts";
  for (EnemyBase* e : placed) {
    const platform::Vector3 p = e->GetPosition();
    platform::NavMeshHit onMesh;
    // The search reaches only 0.6, so an enemy that has left the mesh by more than that fails
    // here.
    EXPECT_TRUE(platform::NavMesh::SamplePosition(p, onMesh, 0.6f, platform::NavMesh::AllAreas)) << "stays on the mesh";
  }

  // Death to damage: the walker's hat flies off; one floor end at the last death.
  auto* walker = static_cast<Enemy*>(placed[0]);
  DroppableProps* hat = walker->gameObject()->GetComponentInChildren<DroppableProps>();
  ASSERT_NE(hat, nullptr) << "the walker template wears a hat";
  ASSERT_TRUE(hat->myRigidBody);
  EXPECT_TRUE(hat->myRigidBody->isKinematic()) << "dormant while its enemy lives";
  for (EnemyBase* e : placed) {
    // Checked before each of the three kills, so an end of the floor announced after the first or
    // second would be caught.
    EXPECT_EQ(allDied, 0);
    e->DoDamage(100000, hero->gameObject(), false);
  }
  // The kills follow the order of the snapshot, so the deaths must be reported once each and in
  // that same order.
  EXPECT_EQ(died, placed);
  EXPECT_EQ(allDied, 1);
  EXPECT_TRUE(registry->EnemiesCleared());
  EXPECT_FALSE(hat->myRigidBody->isKinematic());
  // A Ref reads as empty once its object is destroyed, where the plain pointer would dangle. After
  // the six seconds further down only the Ref may be asked.
  const platform::Ref<DroppableProps> hatRef(hat);
  const float hatY = hat->transform()->position().y;
  for (int i = 0; i < 30; ++i) Step();
  ASSERT_TRUE(hatRef);
  EXPECT_NE(hat->transform()->position().y, hatY) << "the hat tumbles";
  for (int i = 0; i < 60 * 6; ++i) Step();
  EXPECT_FALSE(hatRef) << "props are cleared after a few seconds";

  // The bodies lie as ragdolls until the floor goes, and go with it.
  std::vector<platform::Ref<platform::Rigidbody>> limbs;
  std::vector<platform::Ref<EnemyBase>> bodies;
  // Dead enemies keep their objects: the Enemy component is disabled and the bones are handed to
  // physics, so these pointers are still good until the next load.
  for (EnemyBase* e : placed) {
    ASSERT_TRUE(e->ragDollController) << e->gameObject()->name();
    EXPECT_FALSE(e->enabled());
    for (const auto& bone : e->ragDollController->bones) {
      EXPECT_FALSE(bone->isKinematic());
      limbs.emplace_back(bone.get());
    }
    bodies.emplace_back(e);
  }
  ASSERT_FALSE(limbs.empty());
  auto* physics = engine().GetSystem<platform::PhysicsWorld>();
  // Counted while the bodies lie there but after the walker's hat was cleared. The next floor
  // replaces the three enemies one for one and brings a new hat, so the count may grow by exactly
  // 1, and each limb left behind would raise it further.
  const size_t withDead = physics->bodyCount();
  loader_->LoadNewLevel(catalogue_, 0, {});
  // The old floor's objects are looked at only after a step, which lets their destruction finish.
  Step();
  for (const auto& limb : limbs) EXPECT_FALSE(limb) << "no limb lies on the next floor";
  for (const auto& body : bodies) EXPECT_FALSE(body);
  // The next floor's own three, with their hats, and nothing of the last.
  EXPECT_EQ(physics->bodyCount(), withDead + 1) << "only the walker's new hat is added";
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The live event's own record, read from the game's calendar.
EnemyOverrides CalendarReplacement(const std::string& eventName) {
  EventSettingsController calendar;
  platform::serial::ReadContext ctx("settings/EventCalendar.json");
  EXPECT_TRUE(platform::serial::ReadJsonFile(fs::path(GATERUN_SOURCE_DIR) / "content/settings/EventCalendar.json",
                                             calendar, ctx));
  // Returns the first replacement of the first repeating event with this name. The lists are
  // tested for being empty before their first entries are read, so an event without a replacement
  // is passed over.
  for (const auto& day : calendar.jsonData.eventDataRepeating)
    for (const auto& e : day.eventData)
      if (e.name == eventName && !e.eventMutators.empty() && !e.eventMutators[0].enemyTypeMutators.empty())
        return e.eventMutators[0].enemyTypeMutators[0].enemyOverrides;
  // Records the failure but lets the test go on with default overrides, since a function that
  // returns a value can't use a fatal assertion.
  ADD_FAILURE() << "no replacement event " << eventName;
  return {};
}

TEST_F(EnemyFloorTest, TheBatSwarmTurnsEveryEnemyOfAFloorIntoTwoBats) {
  auto level = Build("world0/Normal01");
  ASSERT_TRUE(level);
  PlayerInstance* hero = MakeHero(level->loadedLevelData->playerSpawnPoint);
  auto* registry = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
  registry->links.FirstRunCompleted = [] { return true; };
  registry->links.Hero = [hero] { return hero; };
  registry->links.TutorialMode = [] { return false; };
  // The overrides must be in place before SetupFloor, which applies them as it registers the
  // enemies. They are set ahead of ResetEnemies here, so the reset must leave them alone.
  registry->SetEnemyOverrides(CalendarReplacement("Bat Swarm"));
  registry->ResetEnemies();
  registry->SetupFloor();

  ASSERT_EQ(registry->activeEnemies.size(), 6u) << "Normal01's three enemies, two bats for each";
  for (auto& e : registry->activeEnemies) {
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EnemyType::BatEnemy) << e->gameObject()->name();
    EXPECT_TRUE(e->IsAlive()) << "initialised like the floor's own";
  }
  // The replaced enemies are gone only after a step, so the search of the whole scene waits for
  // it. Unlike the registry's list, that search would also find bats that were spawned but not
  // registered.
  Step();
  int bats = 0;
  for (EnemyBase* e : scene().FindObjectsOfType<EnemyBase>()) bats += e->type == EnemyType::BatEnemy;
  EXPECT_EQ(bats, 6) << "the replaced enemies are gone from the floor";
}

}  // namespace
}  // namespace qv
