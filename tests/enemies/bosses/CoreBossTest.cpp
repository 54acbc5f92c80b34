// The core from its own template: the module drop and first pause when the
// intro frees it, modules taking turns, each module's end rule played
// through its own animation's calls (a cannon on the shared enemy pool, a
// launcher's marked missiles, a spawner's wave of one more than its count),
// the content mistakes that must end an attack rather than hang it, and the
// burst at death.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyGrenade.h"
#include "enemies/bosses/CoreBoss.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "player/Indicator.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "LoneBoss.h"

namespace qv {
namespace {

// Fights a CoreBoss built from its template, with a real projectile controller, a hero and a floor
// around it, by stepping frames and reading the core's state. SetUp runs the base fixture first
// because the steps after it use its hub and registry. Most tests adjust the core through the
// callback given to MakeCore, often leaving one kind of module, then wait for isAttacking to rise
// and fall and check what the module produced. shots_ adds up every reported enemy shot until a
// test resets it.
class CoreBossTest : public LoneBossTest {
 protected:
  void SetUp() override {
    LoneBossTest::SetUp();
    projectiles_ = scene().Instantiate(
        *platform::Resources::LoadTemplate("Player/ProjectileController")->GetComponent<ProjectileController>());
    // The hub learns of the controller before the controller is initialized with that same hub, so
    // a lookup through the hub during initialization finds it.
    hub_->projectileController.Set(projectiles_);
    projectiles_->Initialize(hub_);
    registry_->OnEnemyShots.AddListener([this](int n) { shots_ += n; });
    const platform::GameObject* shape = platform::Resources::LoadTemplate("Player/Hero");
    ASSERT_TRUE(shape);
    hero_ = scene().Instantiate(*shape, {0, 0, -7}, platform::Quaternion::identity())->GetComponent<PlayerInstance>();
    // Far more health than these fights take away, so the hero stays a living target throughout.
    hero_->SetHealth(100000, 100000);
    hero_->isAlive = true;
    platform::GameObject* floor = scene().CreateGameObject("Floor");
    floor->SetLayer(EnemyGrenade::kFloorLayer);
    // The box is 1 high and centred at -0.5, which puts its top at height 0, where the hero
    // stands; it reaches 50 units each way.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<platform::BoxCollider>()->SetSize({100, 1, 100});
  }

  CoreBoss* MakeCore(const std::function<void(CoreBoss&)>& tune = {}) {
    return MakeLoneBoss<CoreBoss>(scene(), *registry_, "Enemies/Bosses/Boss_Core", tune);
  }
  template <class M>
  static M* Module(CoreBoss& core) {
    // Gives the first module of type M in list order, or null when there is none, so callers check
    // the result or rely on Only having kept one.
    for (const auto& m : core.availableModules)
      if (auto* found = dynamic_cast<M*>(m.get())) return found;
    return nullptr;
  }
  // Only module M stays on the core.
  template <class M>
  static void Only(CoreBoss& core) {
    // Null entries go too, since a dynamic_cast of null gives null. Which module is left then
    // decides which attack the core can choose.
    std::erase_if(core.availableModules, [](const auto& m) { return !dynamic_cast<M*>(m.get()); });
  }
  // Frames until `done` holds, at most `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    // The condition is tested before each step, so one that already holds uses no frame. Half a
    // second allows 30 frames, and the final test also sees the result of the last one.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step();
    return done();
  }

  ProjectileController* projectiles_ = nullptr;
  int shots_ = 0;
};

TEST_F(CoreBossTest, FreedItDropsItsThreeModulesAndPausesFivePointTwoSeconds) {
  CoreBoss* core = MakeCore([](CoreBoss& c) {
    // These two add up to the first pause: 5 + 0.2 = 5.2 seconds.
    c.idleTime = 5;
    c.hideDuration = 0.2f;
  });
  ASSERT_TRUE(core);
  ASSERT_EQ(core->availableModules.size(), 3u);
  EXPECT_EQ(bar_, 1000) << "the settings' health";
  core->ToggleFreedom(false);
  Step(30);
  EXPECT_FALSE(core->isAttacking()) << "held through the intro";
  // Heights are taken while the core is still held, so the drop is measured from where the modules
  // rest.
  std::vector<float> before;
  for (const auto& m : core->availableModules) before.push_back(m->transform()->localPosition().y);
  // Read before the release, to check both which module stays visible after the drop and that the
  // first attack picks a different one.
  const int chosen = core->currentIndexModule();

  core->ToggleFreedom(true);
  EXPECT_NEAR(core->idleTimer(), 5.2f, 1e-4f);
  // Just before the drop ends every module is close to 2.6 lower.
  StepSeconds(0.19);
  // The tolerance of 0.2 covers what is left of the drop with 0.01 s to go.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(before[i] - core->availableModules[i]->transform()->localPosition().y, 2.6f, 0.2f) << i;
  // Three frames add 0.05 s, taking the time since release from 0.19 to about 0.24, just past the
  // drop's 0.2.
  Step(3);
  EXPECT_EQ(core->moduleCounter(), 3);
  for (size_t i = 0; i < 3; ++i) {
    CoreBossModules* m = core->availableModules[i].get();
    EXPECT_NEAR(m->transform()->localPosition().y, m->yHidePos, 1e-4f) << "sunk into the body";
    EXPECT_EQ(m->gameObject()->activeSelf(), static_cast<int>(i) == chosen) << i;
  }
  // The pause counts from the freeing: nothing before 5.2 s, an attack just after.
  EXPECT_FALSE(RunUntil([&] { return core->isAttacking(); }, 4.9));
  // With about 0.24 s already gone, the 4.9 s above reach about 5.14, short of 5.2; this further
  // half second crosses it.
  EXPECT_TRUE(RunUntil([&] { return core->isAttacking(); }, 0.5));
  EXPECT_NE(core->currentModule(), core->availableModules[static_cast<size_t>(chosen)].get())
      << "the first attack raises another module";
}

TEST_F(CoreBossTest, TwoAttacksInARowNeverUseTheSameModule) {
  CoreBoss* core = MakeCore([](CoreBoss& c) { c.idleTime = 0.1f; });
  ASSERT_TRUE(core);
  std::set<const CoreBossModules*> seen;
  const CoreBossModules* last = nullptr;
  for (int attack = 0; attack < 8; ++attack) {
    ASSERT_TRUE(RunUntil([&] { return core->isAttacking(); }, 3));
    const CoreBossModules* now = core->currentModule();
    // last starts as null, so the first attack passes whichever module it raises.
    EXPECT_NE(now, last) << "attack " << attack;
    seen.insert(now);
    last = now;
    // Ends each attack at once, as its module's end rule would, and lets the spawned die.
    core->StopAttacking();
    registry_->KillRemainingEnemies();
    // Walks a copy because a death takes the enemy off activeEnemies, which would upset a loop
    // over the list itself. The core is skipped so that it can attack again.
    for (const auto& e : std::vector<platform::Ref<EnemyBase>>(registry_->activeEnemies))
      if (e && e.get() != core) e->Die(nullptr, nullptr, false);
  }
  EXPECT_EQ(seen.size(), 3u) << "every module gets its turn";
}

TEST_F(CoreBossTest, TheSpawnersWaveIsOneMoreThanItsCountAndItWaitsForThemToDie) {
  CoreBoss* core = MakeCore([](CoreBoss& c) {
    Only<CoreBossSpawner>(c);
    // Set to 5 so that the extra one shows: the wave must come to 6, and the registry to 7 with
    // the core.
    Module<CoreBossSpawner>(c)->perWaveCount = 5;
  });
  ASSERT_TRUE(core);
  CoreBossSpawner* spawner = Module<CoreBossSpawner>(*core);
  ASSERT_TRUE(spawner);
  // Its own animation's calls, after each "Fire".
  ASSERT_TRUE(RunUntil([&] { return core->isAttacking(); }, 1));
  // The attack ends once the wave is out, with all six still alive; it is the module, not the
  // attack, that waits for their deaths.
  ASSERT_TRUE(RunUntil([&] { return !core->isAttacking(); }, 15)) << "the wave ends the attack";
  EXPECT_EQ(spawner->waveSpawnCount(), 6);
  EXPECT_EQ(registry_->ActiveEnemyCount(), 7) << "six spawned and the core";
  for (const auto& e : registry_->activeEnemies)
    if (e.get() != core) {
      EXPECT_EQ(e->droppedCurrency.Value(), 0) << "spawned enemies drop no coins";
      EXPECT_EQ(e->registry.get(), registry_);
    }
  EXPECT_FALSE(spawner->IsAvailable());
  // Collected first, so that the deaths below do not change the list being walked.
  std::vector<platform::Ref<EnemyBase>> spawned;
  for (const auto& e : registry_->activeEnemies)
    if (e.get() != core) spawned.push_back(e);
  for (auto& e : spawned) e->Die(nullptr, nullptr, false);
  // Each death has to reach the spawner, or its count would stay above zero and the module would
  // never be available again.
  EXPECT_EQ(spawner->spawnEnemyCount(), 0);
  EXPECT_TRUE(spawner->IsAvailable());
}

TEST_F(CoreBossTest, TheLauncherFiresItsMissilesAtMarkedGroundNearTheHero) {
  CoreBoss* core = MakeCore([](CoreBoss& c) { Only<CoreBossMissile>(c); });
  hero_->transform()->SetPosition({0, 0, -5});
  ASSERT_TRUE(core);
  core->SetTarget(hero_);
  CoreBossMissile* launcher = Module<CoreBossMissile>(*core);
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(RunUntil([&] { return core->isAttacking(); }, 1));
  ASSERT_TRUE(RunUntil([&] { return !core->isAttacking(); }, 20));
  EXPECT_EQ(launcher->missileShot(), launcher->numberOfMissiles);
  EXPECT_EQ(shots_, launcher->numberOfMissiles);
  EXPECT_EQ(launcher->missileDamage(), 20);
  ASSERT_FALSE(launcher->markers().empty());
  // At most one marker per missile; fewer are accepted, but not none.
  EXPECT_LT(launcher->markers().size(), static_cast<size_t>(launcher->numberOfMissiles) + 1);
  for (const auto& marker : launcher->markers()) {
    const platform::Vector3 at = marker->transform()->position();
    const platform::Vector3 hero = hero_->transform()->position();
    // Distance is measured on the ground, ignoring height. It holds only because the hero has not
    // moved since the marks were placed; the small extra allows for rounding.
    EXPECT_LE(platform::Vector2(at.x - hero.x, at.z - hero.z).magnitude(), launcher->randomArea + 1e-3f);
  }
  // The missiles come down and blow up on the floor near the hero.
  RunUntil([&] { return scene().FindObjectsOfType<EnemyMissile>().empty(); }, 10);
  EXPECT_TRUE(scene().FindObjectsOfType<EnemyMissile>().empty());
}

TEST_F(CoreBossTest, AMissileLandingOnTheHeroHurtsItThroughItsExplosion) {
  CoreBoss* core = MakeCore([](CoreBoss& c) {
    Only<CoreBossMissile>(c);
    // With no spread each mark falls on the hero's own position, so a landing missile cannot miss
    // by chance.
    Module<CoreBossMissile>(c)->randomArea = 0;
  });
  ASSERT_TRUE(core);
  hero_->transform()->SetPosition({0, 0, -5});
  core->SetTarget(hero_);
  const int health = hero_->health;
  RunUntil([&] { return hero_->health < health; }, 15);
  EXPECT_LT(hero_->health, health);
}

TEST_F(CoreBossTest, TheCannonFiresFromTheSharedEnemyPoolAndStopsOnTime) {
  struct Case {
    const char* what;
    bool handOver;
  } cases[] = {{"the pool the registry hands over", true}, {"no pool handed over", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreBoss* core = MakeCore([](CoreBoss& b) {
      Only<CoreBossCannon>(b);
      Module<CoreBossCannon>(b)->gunAttackTime = 3;
    });
    ASSERT_TRUE(core);
    // Handing over null must bring the core back to the default enemy pool, so both cases expect
    // the same pool below.
    if (!c.handOver) core->SetProjectilePool(nullptr);
    EXPECT_EQ(core->GetProjectilePool(), projectiles_->GetDefaultEnemyProjectilePool());
    CoreBossCannon* cannon = Module<CoreBossCannon>(*core);
    EXPECT_EQ(cannon->gunBulletDamage(), 20);
    shots_ = 0;
    ASSERT_TRUE(RunUntil([&] { return core->isAttacking(); }, 1));
    // Timing starts when the cannon becomes active, not when the attack begins, as raising it
    // takes time of its own.
    ASSERT_TRUE(RunUntil([&] { return cannon->isActive(); }, 1));
    EXPECT_FALSE(RunUntil([&] { return !core->isAttacking(); }, 2.8)) << "3 s of fire";
    // Together with the check above, this places the end of the fire between 2.8 and 3.3 seconds
    // for a setting of 3.
    EXPECT_TRUE(RunUntil([&] { return !core->isAttacking(); }, 0.5));
    EXPECT_GT(shots_, 0);
    // A remainder would mean that a volley was cut short. The division needs at least one socket.
    EXPECT_EQ(shots_ % static_cast<int>(cannon->gunSockets.size()), 0) << "whole volleys, one bullet per socket";
    // The core must be gone before the next case makes its own, as both cases share one registry
    // and scene.
    core->Die(nullptr, nullptr, false);
    Step(2);
  }
}

TEST_F(CoreBossTest, ContentMistakesEndTheAttackOrLeaveTheCoreIdling) {
  struct Case {
    const char* what;
    std::function<void(CoreBoss&)> tune;
    const char* logged;
  } cases[] = {
      {"no modules", [](CoreBoss& c) { c.availableModules.clear(); }, "has no modules; it only idles"},
      {"a launcher without sockets",
       [](CoreBoss& c) {
         Only<CoreBossMissile>(c);
         Module<CoreBossMissile>(c)->gunSockets.clear();
       },
       "no missile or no socket"},
      {"a spawner without spawn points",
       [](CoreBoss& c) {
         Only<CoreBossSpawner>(c);
         Module<CoreBossSpawner>(c)->spawnPosList.clear();
       },
       "no spawn point or nothing to spawn"},
      {"a spawner with nothing to spawn",
       [](CoreBoss& c) {
         Only<CoreBossSpawner>(c);
         Module<CoreBossSpawner>(c)->spawnableEnemyList.clear();
       },
       "no spawn point or nothing to spawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts before the core is made, so messages logged during its setup are caught, and ends
    // with the case, so one case's message cannot satisfy another.
    testsupport::LogCapture log;
    CoreBoss* core = MakeCore(c.tune);
    ASSERT_TRUE(core);
    bool attacked = false;
    int ended = 0;
    for (int i = 0; i < 60 * 4; ++i) {
      const bool was = core->isAttacking();
      Step();
      attacked = attacked || core->isAttacking();
      // Counts the frames on which an attack went from running to ended; a core stuck in its
      // attack would leave this at 0.
      ended += was && !core->isAttacking();
    }
    EXPECT_TRUE(log.Contains(c.logged));
    if (core->availableModules.empty()) {
      EXPECT_FALSE(attacked) << "with nothing to raise it never attacks";
    } else {
      EXPECT_TRUE(attacked);
      EXPECT_GE(ended, 1) << "the attack ended";
    }
    // Only the core is counted, so the failed attack left no spawned enemy behind.
    EXPECT_EQ(registry_->ActiveEnemyCount(), 1);
    core->Die(nullptr, nullptr, false);
    Step(2);
  }
}

TEST_F(CoreBossTest, AtDeathItBurstsIntoShardsAndItsModulesGoQuiet) {
  CoreBoss* core = MakeCore([](CoreBoss& c) { Only<CoreBossSpawner>(c); });
  ASSERT_TRUE(core);
  CoreBossSpawner* spawner = Module<CoreBossSpawner>(*core);
  // Stops in the middle of a wave, so the core dies while its spawner still has enemies to make.
  ASSERT_TRUE(RunUntil([&] { return spawner->waveSpawnCount() >= 2; }, 5));
  const int before = registry_->ActiveEnemyCount();
  ASSERT_GE(before, 3);
  // Read before the killing blow, since the death is what uses up the shards.
  const int shardCount = static_cast<int>(core->coreBossShards.size());
  core->DoDamage(100000, hero_->gameObject(), false);
  EXPECT_FALSE(core->IsAlive());
  EXPECT_EQ(registry_->ActiveBossCount(), 0);
  // Only the core leaves the count: with two spawned, 3 becomes 2.
  EXPECT_EQ(registry_->ActiveEnemyCount(), before - 1) << "classic enemies it spawned fight on";
  EXPECT_EQ(endsOfFight_, 1);
  // A call its animation still makes changes nothing.
  const int made = spawner->waveSpawnCount();
  spawner->SpawnNewEnemy();
  EXPECT_EQ(spawner->waveSpawnCount(), made);
  Step(2);
  // Bodies of every kind are found, so the shards are picked out by name. Two frames after the
  // burst they must still be rising, before gravity turns them.
  const auto shards = scene().FindObjectsOfType<platform::Rigidbody>();
  int flying = 0;
  for (const platform::Rigidbody* body : shards)
    if (body->gameObject()->name().find("CoreShard") != std::string::npos && body->velocity().y > 0) ++flying;
  EXPECT_EQ(flying, shardCount) << "thrown up and out";
}

}  // namespace
}  // namespace qv
