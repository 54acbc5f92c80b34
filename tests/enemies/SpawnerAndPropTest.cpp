// Spawners, spawner tiles, the rigidbody agent and death props.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameController.h"
#include "enemies/DroppableProps.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemySpawnerTile.h"
#include "enemies/RigidbodyAgent.h"
#include "platform/assets/AssetBundle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "player/Projectile.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

// Drives spawners, spawner tiles, a steering agent and a death prop frame by frame in a test scene
// and checks the outcome. The spawner tests share one EnemyController, which receives the copies
// and supplies the count that Alive reads back, and one switched-off enemy that the spawners copy.
// Settings and listeners have to be in place before Initialize, because spawning can begin inside
// that call; Step then moves time on, about 60 frames to the second. The agent and prop tests
// build their own objects and share no state beyond the scene.
class SpawnerTest : public testsupport::SceneTest {
 protected:
  SpawnerTest() {
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    // The fixed floor feeds the spawn-rate curve in the continuous test, so changing it changes
    // the expected counts there.
    registry_->links.CurrentFloor = [] { return 10; };
    // A classic enemy template, kept switched off like a template.
    platform::GameObject* t = scene().CreateGameObject("Minion");
    t->AddComponent<Enemy>()->useRagdoll = false;
    t->SetActive(false);
    template_ = t;
  }
  // The time scale is global and one test sets it to 0; restoring it here keeps later tests from
  // running paused.
  ~SpawnerTest() override { platform::Time::SetTimeScale(1); }

  // Leaves Initialize to the caller, who may still add listeners or a curve. For the waves type
  // the counts come from waveSizes, while amount goes into spawnSettings; speed goes into both. So
  // {3, 2}, 1, 10 means waves of 3 and 2 at 10 a second.
  EnemySpawner* MakeSpawner(SpawnType type, std::vector<int> waveSizes, int amount = 1, float speed = 1) {
    platform::GameObject* go = scene().CreateGameObject("Spawner");
    auto* spawner = go->AddComponent<EnemySpawner>();
    spawner->registry.Reset(registry_);
    spawner->settings.spawnType = type;
    CustomSpawnSettings::Wave wave;
    wave.spawnAmount = amount;
    wave.spawnSpeed = speed;
    wave.objects.push_back({platform::Ref<platform::GameObject>(template_)});
    spawner->settings.spawnSettings = wave;
    // spawnSettings already has its copy of the wave, so overwriting the amount here changes just
    // the entries pushed into the list.
    for (int n : waveSizes) {
      wave.spawnAmount = n;
      spawner->settings.waves.push_back(wave);
    }
    return spawner;
  }
  // Counts the whole registry, not one spawner: when a test runs a second spawner, survivors of
  // the first are included.
  int Alive() const { return registry_->ActiveEnemyCount(); }

  EnemyController* registry_ = nullptr;
  platform::GameObject* template_ = nullptr;
};

TEST_F(SpawnerTest, WavesFollowEachOtherWhenTheLastWavesCopiesAreDead) {
  EnemySpawner* spawner = MakeSpawner(SpawnType::waves, {3, 2}, 1, 10);
  std::vector<int> started;
  spawner->WaveStarted.AddListener([&](int w) { started.push_back(w); });
  // The cast gives the null pointer a type, which settles the overload. No game controller is
  // needed, as MakeSpawner has set the registry directly.
  spawner->Initialize(static_cast<GameController*>(nullptr));
  // One second is ample for three copies at 10 a second, so a count of 3 also shows that wave 1
  // waits while wave 0 lives.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(Alive(), 3);
  EXPECT_EQ(started, std::vector<int>{0});
  auto kill = [&] {
    // Loops over a copy of the list, because a death removes entries and may start a wave that
    // adds new ones; those newcomers must survive this pass.
    for (auto& e : std::vector<platform::Ref<EnemyBase>>(registry_->activeEnemies))
      if (e) e->DoDamage(1000, nullptr, false);
  };
  kill();
  // No frame has passed since the kill: the last death itself starts wave 1.
  EXPECT_EQ(started, (std::vector<int>{0, 1}));
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(Alive(), 2);
  kill();
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(Alive(), 0) << "no wave after the last";
  EXPECT_EQ(started, (std::vector<int>{0, 1}));

  // An early death empties the list: the next wave starts at once, and the
  // wave's count of copies still to make is the new wave's.
  EnemySpawner* early = MakeSpawner(SpawnType::waves, {3, 2}, 1, 10);
  std::vector<int> earlyStarts;
  early->WaveStarted.AddListener([&](int w) { earlyStarts.push_back(w); });
  early->Initialize(static_cast<GameController*>(nullptr));
  // Initialize makes the first copy at once. Killing it leaves two of wave 0's three copies
  // unmade, and the final count of 2 rather than 4 shows they are dropped.
  ASSERT_EQ(Alive(), 1);
  kill();
  EXPECT_EQ(earlyStarts, (std::vector<int>{0, 1}));
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(Alive(), 2) << "wave 1's two copies";
}

TEST_F(SpawnerTest, ContinuousSpawningFollowsTheCurveAndStopsWhilePaused) {
  // 2 a second x 1.5 at floor 10: one every 1/3 s.
  EnemySpawner* spawner = MakeSpawner(SpawnType::Continuous, {}, 1, 2);
  // Floor 10 lies below the single milestone, so one increase value covers all ten floors.
  spawner->multiplier.milestoneLevels = {20};
  spawner->multiplier.baseValue = 1;
  spawner->multiplier.increaseValues = {0.05f};  // 1 + 10 x 0.05 at floor 10
  spawner->multiplier.bonusIncrease = {0};
  spawner->Initialize(static_cast<GameController*>(nullptr));
  EXPECT_EQ(Alive(), 1);
  // 65 frames are 1.08 s. Copies fall due at 0.33, 0.67 and 1 s, which with the first makes 4; the
  // next is due at 1.33 s.
  for (int i = 0; i < 65; ++i) Step();  // just over 1 s
  EXPECT_EQ(Alive(), 4);
  platform::Time::SetTimeScale(0);
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_EQ(Alive(), 4);
  platform::Time::SetTimeScale(1);
  // Paused frames do not count: 65 + 20 running frames are 1.42 s, past the copy due at 1.33 s and
  // short of the one at 1.67 s.
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(Alive(), 5);

  // All at once, and never more.
  EnemySpawner* once = MakeSpawner(SpawnType::OneOff, {}, 4);
  once->Initialize(static_cast<GameController*>(nullptr));
  // All four exist before any frame is stepped, on top of the continuous spawner's five.
  EXPECT_EQ(Alive(), 5 + 4);
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_GE(Alive(), 5 + 4 + 5);  // the continuous one went on, 2 s at 3 a second
  EXPECT_LE(Alive(), 5 + 4 + 6);

  // Nothing to spawn: a log line and no copies.
  log_.Clear();
  // spawnSettings still holds a wave here, but the waves type does not fall back on it when its
  // list is empty.
  EnemySpawner* empty = MakeSpawner(SpawnType::waves, {});
  empty->Initialize(static_cast<GameController*>(nullptr));
  EXPECT_TRUE(log_.Contains("has no waves"));
}

TEST_F(SpawnerTest, ATileSpawnsItsKindsBesideItselfOnTheHerosSide) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gaterun-tile-bundle";
  std::filesystem::create_directories(dir / "Enemies");
  // The file is named after the enemy kind and must exist before the bundle is loaded from the
  // directory.
  std::ofstream(dir / "Enemies/KamikazeEnemy.json")
      << R"({"name": "KamikazeEnemy", "components": [{"type": "Enemy", "fields": {"type": "KamikazeEnemy"}}]})";
  GameController::resourceBundle() = platform::AssetBundle::LoadFromFile(dir);
  platform::GameObject* level = scene().CreateGameObject("Level");
  platform::GameObject* go = scene().CreateGameObject("Tile", &level->transform());
  go->transform().SetPosition({4, 0, 0});
  auto* tile = go->AddComponent<EnemySpawnerTile>();
  tile->registry.Reset(registry_);
  tile->enemyToSpawnList = {EnemyType::KamikazeEnemy};
  tile->enemiesPerSpawn = 3;
  tile->maxSpawnCount = 2;
  tile->Initialize(static_cast<GameController*>(nullptr));
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(Alive(), 0) << "waits for the floor to wake";
  EXPECT_TRUE(tile->StillActive());
  // Waking the floor releases the tile: 2 spawns of 3 copies give the 6 expected below, after
  // which the tile is no longer active.
  registry_->ActivateEnemies();
  for (int i = 0; i < 90; ++i) Step();
  ASSERT_EQ(Alive(), 6);
  EXPECT_FALSE(tile->StillActive());
  for (auto& e : registry_->activeEnemies) {
    EXPECT_EQ(e->type, EnemyType::KamikazeEnemy);
    // No hero known: the tile's own point.
    EXPECT_FLOAT_EQ(e->transform()->position().x, 4);
    EXPECT_EQ(e->transform()->parent(), &level->transform());
  }
  // The bundle is static and would reach later tests, so it is dropped, and before its directory
  // is deleted.
  GameController::resourceBundle().reset();
  std::filesystem::remove_all(dir);
}

TEST_F(SpawnerTest, ATileWithNoKindsToDrawFromMakesNothing) {
  platform::GameObject* go = scene().CreateGameObject("Tile");
  auto* tile = go->AddComponent<EnemySpawnerTile>();
  tile->registry.Reset(registry_);
  tile->enemiesPerSpawn = 2;
  // Spawns that produce nothing still use up this allowance; otherwise a tile with an empty list
  // would stay active for good.
  tile->maxSpawnCount = 2;
  tile->Initialize(static_cast<GameController*>(nullptr));
  registry_->ActivateEnemies();
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(Alive(), 0);
  EXPECT_FALSE(tile->StillActive()) << "its spawns are spent";
  EXPECT_TRUE(log_.Contains("has no kinds to spawn"));
}

class AgentAndPropTest : public testsupport::SceneTest {};

TEST_F(AgentAndPropTest, TheAgentSteersItsBodyAndAFeebleBlendNeverStartsIt) {
  // The two cases sit on either side of the limit: 8 x 5 x 0.02 = 0.8 starts the body, while 3 x 5
  // x 0.02 = 0.3 leaves it at rest however long it runs.
  struct Case {
    float speed, acceleration;
    bool moves;
  };
  // speed x acceleration x 0.02 below about 0.32 never passes the 0.1 threshold.
  for (const Case& c : {Case{8, 5, true}, Case{3, 5, false}}) {
    platform::GameObject* go = scene().CreateGameObject("Agent");
    go->AddComponent<platform::BoxCollider>();
    auto* body = go->AddComponent<platform::Rigidbody>();
    // The scene has no ground, so with gravity the body would fall away while steering.
    body->SetUseGravity(false);
    auto* agent = go->AddComponent<RigidbodyAgent>();
    agent->speed = c.speed;
    agent->acceleration = c.acceleration;
    agent->stoppingDistance = 0.5f;
    agent->SetDestination({0, 5, 10});
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(go->transform().position().z > 0.5f, c.moves) << c.speed;
    if (!c.moves) continue;
    for (int i = 0; i < 300; ++i) Step();
    // Reached on the ground plane although the point is 5 above.
    EXPECT_LE(agent->GetRemainingDistance(), 0.5f);
    EXPECT_TRUE(agent->_reachedDestination);
    EXPECT_NEAR(go->transform().forward().z, 1, 0.05f) << "faces its way";
  }
}

TEST_F(AgentAndPropTest, PropsFlyAlongTheShotAndAreClearedAfterTheirTime) {
  platform::GameObject* go = scene().CreateGameObject("Hat");
  go->AddComponent<platform::BoxCollider>();
  auto* prop = go->AddComponent<DroppableProps>();
  prop->myRigidBody.Reset(go->AddComponent<platform::Rigidbody>());
  prop->myCollider.Reset(go->GetComponent<platform::BoxCollider>());
  // Disable makes the body kinematic and switches the collider off; DropProp has to undo both
  // before a force can move the prop.
  prop->Disable();
  EXPECT_TRUE(prop->myRigidBody->isKinematic());
  EXPECT_FALSE(prop->myCollider->enabled());
  prop->settings.destroyAfterSeconds = 0.5f;
  // Equal minimum and maximum take the chance out of the force, and a zero y force means any
  // downward speed comes from gravity and the prop's own pull.
  prop->settings.projectileForce.directionalForce = MinMaxFloat(300, 300);
  prop->settings.projectileForce.yForce = MinMaxFloat(0, 0);
  platform::GameObject* source = scene().CreateGameObject("Source");
  // The source stands off along z and the shot points along x, so the velocity's axis tells which
  // of the two set the direction.
  source->transform().SetPosition({0, 0, 50});
  Projectile shot({0, 0, 0}, {1, 0, 0});
  prop->DropProp(source, &shot, false);  // the shot wins over the object
  EXPECT_FALSE(prop->myRigidBody->isKinematic());
  EXPECT_TRUE(prop->myCollider->enabled());
  // The raw pointer dangles once the prop is destroyed; the Ref turns false instead and can still
  // be tested. 5 frames are 0.08 s, and 35 are 0.58 s, past the 0.5 s limit.
  const platform::Ref<DroppableProps> ref(prop);
  Step(5);
  ASSERT_TRUE(ref);
  EXPECT_GT(prop->myRigidBody->velocity().x, 0.1f);
  EXPECT_NEAR(prop->myRigidBody->velocity().z, 0, 1e-3f);
  EXPECT_LT(prop->myRigidBody->velocity().y, 0) << "the extra pull down";
  Step(30);
  EXPECT_FALSE(ref);

  // No time at all: one pass of pull, gone on the next frame.
  platform::GameObject* quick = scene().CreateGameObject("Quick");
  // No body or collider is wired to this prop, so the explosion call must also cope with empty
  // references.
  auto* brief = quick->AddComponent<DroppableProps>();
  brief->settings.destroyAfterSeconds = 0;
  brief->ForceFromExplosion({0, 0, 0});
  const platform::Ref<DroppableProps> briefRef(brief);
  EXPECT_TRUE(briefRef);
  Step();
  EXPECT_FALSE(briefRef);
}

}  // namespace
}  // namespace qv
