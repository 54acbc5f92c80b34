// The objects shot upgrades throw into a floor (grenades, missiles,
// popsicles, mines, the puddle, the rain) and the modifiers that spawn them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "enemies/EnemyController.h"
#include "player/EnemyTrigger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/random/Random.h"
#include "player/FireFixture.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/SpawningModifiers.h"
#include "player/ThrownProjectiles.h"
#include "run/DestructibleWallScript.h"
#include "run/LevelController.h"

namespace {

using firetest::FakeEnemy;
using firetest::FakeTreeEnemy;
using platform::Vector3;

// Drives the thrown objects through a scene that is stepped by hand and reads the results from
// what fake enemies recorded. SetUp builds a hero through a real player controller; a test then
// prepares a switched-off template, spawns a copy owned by that hero, launches or throws it and
// steps. Damage arrives as a list with one entry per blow, so a comparison checks both the amount
// and the number of hits. An object's end is read through a platform::Ref, which turns false once
// the object is destroyed, while a raw pointer would dangle.
class ThrownProjectilesTest : public firetest::FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    // A fixed seed makes the random draws the same on each run.
    platform::Random::InitState(3);
    // The hero's template lives in a scene of its own, so searches and steps of the scene under
    // test do not meet it.
    heroTemplate_ = templates_.CreateGameObject("Hero");
    heroTemplate_->AddComponent<qv::PlayerInstance>();
    players_ = scene().CreateGameObject("Players")->AddComponent<qv::PlayerController>();
    players_->prefab.Reset(heroTemplate_);
    // An empty function, so a call through this link adds nothing to the hero and the damage
    // numbers below stay as the tests set them.
    players_->links.ForcePermanentUpgrades = [] {};
    hub_->playerController.Set(players_);
    players_->gameController = hub_;  // the hero it makes reaches the hub
    hero = players_->CreatePlayer({0, 0, 0});
    hero->canMove = true;  // aims each frame
  }

  // The box is one unit high and centred at -0.5, which puts its top face at y = 0; the puddle
  // test relies on that height. It reaches 30 units to each side of the origin.
  platform::GameObject* Floor() {
    platform::GameObject* go = scene().CreateGameObject("Floor");
    go->SetLayer(17);
    go->transform().SetPosition({0, -0.5f, 0});
    go->AddComponent<platform::BoxCollider>()->SetSize({60, 1, 60});
    return go;
  }
  // A switched-off template of T on the hero's bullet layer: a body with a
  // small solid sphere, and with `trigger` a larger trigger around it.
  template <class T>
  T* Template(const std::string& name, bool trigger = true, bool gravity = false) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(8);
    auto* body = go->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(gravity);
    go->AddComponent<platform::SphereCollider>()->SetRadius(0.1f);
    if (trigger) {
      platform::GameObject* area = scene().CreateGameObject("Trigger", &go->transform());
      area->SetLayer(8);
      auto* sphere = area->AddComponent<platform::SphereCollider>();
      sphere->SetRadius(0.25f);
      sphere->SetIsTrigger(true);
    }
    T* t = go->AddComponent<T>();
    t->rigidbody.Reset(body);
    // Switched off last, with its child trigger, so the template does not fly, collide or explode
    // itself and Live does not count it.
    go->SetActive(false);
    return t;
  }
  // The mine brings its own trigger and names it in triggerCollider, so the shared trigger of
  // Template is left out. Gravity is on, unlike for the other projectiles here except the puddle.
  qv::Mine* MineTemplate() {
    qv::Mine* mine = Template<qv::Mine>("Mine", false, true);
    platform::GameObject* trigger = scene().CreateGameObject("Trigger", mine->transform());
    trigger->SetLayer(8);
    auto* sphere = trigger->AddComponent<platform::SphereCollider>();
    sphere->SetIsTrigger(true);
    mine->triggerCollider.Reset(sphere);
    mine->explosionRadius = 2;
    // Layer 20 is where WithHitTrigger puts an enemy's hit trigger.
    mine->explodeLayers = {qv::LayerSelector{12}, qv::LayerSelector{20}};
    // The ring is a separate root object, not a child of the mine, so copying the mine's own
    // hierarchy does not bring it along. The mine test checks that a spawned mine ends up with a
    // ring parented to itself.
    platform::GameObject* ring = scene().CreateGameObject("Ring");
    mine->areaIndicator.Reset(ring->AddComponent<qv::Indicator>());
    ring->SetActive(false);
    return mine;
  }
  // An enemy with its hit trigger on layer 20, as the authored enemies have.
  template <class E>
  E* WithHitTrigger(E* enemy) {
    // The trigger sits on a child so that it can have another layer than the enemy's body.
    // EnemyTrigger leads from that collider back to the enemy.
    platform::GameObject* hit = scene().CreateGameObject("Hit", enemy->transform());
    hit->SetLayer(20);
    auto* s = hit->AddComponent<platform::SphereCollider>();
    s->SetRadius(0.8f);
    s->SetIsTrigger(true);
    hit->AddComponent<qv::EnemyTrigger>()->enemy.Reset(enemy);
    return enemy;
  }
  template <class T>
  int Live() {
    // Switched-off templates are left out. A search by a base type also finds derived ones, so the
    // grenade count of the burst test subtracts missiles and mines.
    int n = 0;
    for (T* t : scene().FindObjectsOfType<T>())
      if (t->gameObject()->activeInHierarchy()) ++n;
    return n;
  }
  template <class T>
  T* Spawned(T* original) {
    // The copy starts where the template stands, so a test that wants another starting point has
    // to move the template before this call.
    return qv::SpawnContext::Spawn(original, original->transform()->position(), hero);
  }

  platform::Scene templates_{"templates"};
  platform::GameObject* heroTemplate_ = nullptr;
  qv::PlayerController* players_ = nullptr;
  // The owner handed to each spawn. The burst test replaces it for each run, so use the current
  // value and do not keep a copy across a CreatePlayer call.
  qv::PlayerInstance* hero = nullptr;
};

// ---- grenades -------------------------------------------------------------------

TEST_F(ThrownProjectilesTest, AGrenadeArcsToItsTargetAndBlowsUpThere) {
  Floor();
  FakeEnemy* near = Enemy("near", {6, 0.5f, 0});
  FakeEnemy* far = Enemy("far", {-6, 0.5f, 0});
  qv::Grenade* t = Template<qv::Grenade>("Grenade");
  // The two enemies stand 12 units apart, so a blast of radius 2 at the target can reach one of
  // them and not the other.
  t->explosionRadius = 2;
  t->damageMultiplier = 2;
  t->transform()->SetPosition({0, 1, 0});
  qv::Grenade* grenade = Spawned(t);
  // The launch damage is scaled by the template's multiplier: 15 * 2 = 30, and the enemy near the
  // target receives that same 30.
  grenade->Launch({6, 3, 0}, 15);
  EXPECT_EQ(grenade->explosionDamage, 30);
  platform::Vector3 last = grenade->transform()->position();
  float highest = last.y;
  const platform::Ref<qv::Grenade> alive(grenade);
  // The limit of 120 steps turns a grenade that never explodes into a failed expectation instead
  // of an endless loop.
  for (int i = 0; i < 120 && alive; ++i) {
    // The position is taken before each step because the step that explodes the grenade also ends
    // access to it; the last value kept is therefore the landing spot to within one step.
    last = alive->transform()->position();
    highest = std::max(highest, last.y);
    Step();
  }
  EXPECT_FALSE(alive) << "destroyed by its explosion";
  EXPECT_NEAR(last.x, 6, 0.8f) << "came down at the target";
  EXPECT_GT(highest, 2.0f) << "on an arc";
  EXPECT_EQ(near->damage, std::vector<int>{30});
  EXPECT_TRUE(far->damage.empty());
}

TEST_F(ThrownProjectilesTest, AGrenadeAimedAtItsOwnSpotExplodesWhereItStands) {
  // From the grenade at height 1 the enemy is about 1.41 units away (one across, one down), inside
  // the radius of 2.
  FakeEnemy* enemy = Enemy("beside", {1, 0, 0});
  qv::Grenade* t = Template<qv::Grenade>("Grenade");
  t->explosionRadius = 2;
  t->transform()->SetPosition({0, 1, 0});
  qv::Grenade* grenade = Spawned(t);
  const platform::Ref<qv::Grenade> alive(grenade);
  // Start and target differ in height alone, so the horizontal distance is zero. The blast happens
  // inside Launch, before any step, and launched stays false; the object remains readable until
  // the steps below remove it.
  grenade->Launch({0, 0, 0}, 10);  // straight below: no arc exists
  EXPECT_TRUE(grenade->Exploded());
  EXPECT_FALSE(grenade->launched);
  EXPECT_EQ(enemy->damage, std::vector<int>{10});
  Step(3);
  EXPECT_FALSE(alive);
}

// ---- missiles and popsicles ----------------------------------------------------------

TEST_F(ThrownProjectilesTest, AMissileWithNoTargetRisesThenFallsUntilItTouchesSomething) {
  qv::HomingMissile* t = Template<qv::HomingMissile>("Missile");
  t->targetDelay = 0.5f;
  t->upwardsSpeed = 10;
  t->transform()->SetPosition({0, 1, 0});
  qv::HomingMissile* missile = Spawned(t);
  const platform::Ref<qv::HomingMissile> alive(missile);
  missile->Launch(20);
  // Still inside the 0.5 s delay: at 10 units a second the missile climbs about 4 units from
  // height 1, well above the 3 checked here.
  StepSecondsOf(0.4f);
  const float risen = missile->transform()->position().y;
  EXPECT_GT(risen, 3.0f);
  EXPECT_FALSE(missile->launched) << "still rising";
  // By now 2.9 s have passed, so the delay is over and the missile has let go without a target,
  // since this test registers no enemies.
  StepSecondsOf(2.5f);
  EXPECT_TRUE(missile->launched);
  EXPECT_EQ(missile->Target(), nullptr);
  EXPECT_LT(missile->transform()->position().y, risen) << "falls under gravity";
  EXPECT_TRUE(alive) << "nothing touched yet";
  // Placed one unit under the missile's present position, in the path of its fall, so that contact
  // comes within the next 0.3 s.
  FakeEnemy* enemy = Enemy("below", missile->transform()->position() + Vector3{0, -1, 0});
  StepSecondsOf(0.3f);
  EXPECT_FALSE(alive) << "a trigger contact set it off";
  EXPECT_EQ(enemy->damage.size(), 1u);
}

TEST_F(ThrownProjectilesTest, AMissileChasesARegisteredEnemy) {
  auto* level = scene().CreateGameObject("Level")->AddComponent<qv::LevelController>();
  level->enemyController.Reset(scene().CreateGameObject("Enemies")->AddComponent<qv::EnemyController>());
  hub_->levelController.Set(level);
  // Routes the random choice to the real enemy controller, whose list is filled by SetupEnemies
  // below; standing in the scene is not enough to be listed.
  level->links.GetRandomEnemy = [level]() -> platform::Component* { return level->enemyController->GetRandomEnemy(); };
  FakeEnemy* enemy = Enemy("target", {8, 0.5f, 8});
  level->enemyController->SetupEnemies(std::vector<qv::EnemyBase*>{enemy}, false);
  qv::HomingMissile* t = Template<qv::HomingMissile>("Missile");
  t->targetDelay = 0.2f;
  t->homingSpeed = 12;
  t->acceleration = 8;
  qv::HomingMissile* missile = Spawned(t);
  missile->Launch(20);
  const platform::Ref<qv::HomingMissile> alive(missile);
  // The enemy is about 11.3 units away (8 along x, 8 along z). Four seconds leave room for the 0.2
  // s delay, the speeding up and the turn.
  StepSecondsOf(4);
  EXPECT_FALSE(alive);
  EXPECT_EQ(enemy->damage, std::vector<int>{20});
}

TEST_F(ThrownProjectilesTest, APopsicleSlowsAndHurtsEnemiesButSparesWalls) {
  FakeEnemy* enemy = Enemy("chilled", {1, 0, 0});
  platform::GameObject* crate = scene().CreateGameObject("crate");
  crate->SetLayer(27);
  // As far from the popsicle as the enemy and well inside the radius of 2, so the wall's unchanged
  // health comes from being spared and not from distance.
  crate->transform().SetPosition({-1, 0, 0});
  crate->AddComponent<platform::BoxCollider>()->SetSize({1, 1, 1});
  auto* wall = crate->AddComponent<qv::DestructibleWallScript>();
  wall->health = 100;
  qv::Popsicle* t = Template<qv::Popsicle>("Popsicle");
  t->explosionRadius = 2;
  t->slowdownAmount = 0.4f;
  qv::Popsicle* popsicle = Spawned(t);
  // No launch takes place, so the damage is set on the copy directly before the explosion is
  // called by hand.
  popsicle->explosionDamage = 12;
  popsicle->Explode();
  EXPECT_EQ(enemy->damage, std::vector<int>{12});
  EXPECT_TRUE(enemy->isSlowedDown);
  EXPECT_EQ(wall->health, 100);
}

// ---- mines ---------------------------------------------------------------------------

TEST_F(ThrownProjectilesTest, AMineArmsOnTheFloorAndGoesOffByEnemiesOrItsTimer) {
  struct Case {
    const char* what;
    bool enemyBeside;
    bool treeEnemy;
  };
  const Case cases[] = {{"lands beside a classic enemy: goes off at once", true, false},
                        {"lands beside a tree enemy: goes off at once", true, true},
                        {"nobody near: armed, then its timer", false, false}};
  platform::GameObject* floor = Floor();
  qv::Mine* t = MineTemplate();
  // Thrown with 20 damage, the mine deals 20 * 1.5 = 30, the amount both kinds of enemy expect
  // below.
  t->damageMultiplier = 1.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeEnemy* classic = nullptr;
    FakeTreeEnemy* tree = nullptr;
    if (c.enemyBeside && c.treeEnemy)
      tree = WithHitTrigger(TreeEnemy("tree", {1.5f, 0.5f, 0}, 12));
    else if (c.enemyBeside)
      classic = WithHitTrigger(Enemy("classic", {1.5f, 0.5f, 0}));
    // Gravity is off for this body, so it stays at rest unless the blast pushes it; any velocity
    // afterwards would be the mine's doing.
    auto* pushed = classic ? classic->gameObject()->AddComponent<platform::Rigidbody>() : nullptr;
    if (pushed) pushed->SetUseGravity(false);
    qv::Mine* mine = Spawned(t);
    const platform::Ref<qv::Mine> alive(mine);
    int thrown = 0, armed = 0;
    mine->OnThrow.AddListener([&] { ++thrown; });
    mine->OnArm.AddListener([&] { ++armed; });
    // The 20 is the damage before the multiplier and the last 2 is the timer in seconds, which the
    // case without enemies waits out.
    mine->ThrowMine(1, 20, 2);
    EXPECT_EQ(thrown, 1);
    // The landing is reported by hand, so no fall has to be simulated. Arming and, with an enemy
    // in reach, the explosion both happen within this call.
    mine->OnContact(floor);
    EXPECT_EQ(armed, 1);
    if (c.enemyBeside) {
      EXPECT_TRUE(mine->Exploded());
      if (classic) {
        // One blow, although the enemy carries both a body collider and a hit trigger.
        EXPECT_EQ(classic->damage, std::vector<int>{30});
      }
      if (pushed) {
        EXPECT_EQ(pushed->velocity(), (Vector3{0, 0, 0})) << "arming blasts push nothing";
      }
      if (tree) {
        ASSERT_EQ(tree->others.size(), 1u);
        EXPECT_EQ(tree->others[0].amount, 30);
        EXPECT_TRUE(tree->others[0].fromExplosion);
      }
    } else {
      EXPECT_FALSE(mine->Exploded());
      ASSERT_TRUE(mine->areaIndicator);
      EXPECT_EQ(mine->areaIndicator->transform()->parent(), mine->transform()) << "its own ring";
      // Just past the two-second timer.
      StepSecondsOf(2.2f);
      EXPECT_FALSE(alive) << "its timer set it off";
    }
    Step(2);
    EXPECT_FALSE(alive);
    // The enemies of this case have to go before the next one, or the mine of the case with nobody
    // near would find them and explode on landing.
    if (classic) scene().Destroy(classic->gameObject());
    if (tree) scene().Destroy(tree->gameObject());
    Step();
  }
}

// ---- the puddle ---------------------------------------------------------------------------

class PuddleTest : public ThrownProjectilesTest {
 protected:
  // Each puddle test begins with a puddle that has already landed, so its lifetime is running. The
  // level has to be in the hub before the spawn and landing, because the puddle listens to that
  // level's exit event.
  void SetUp() override {
    ThrownProjectilesTest::SetUp();
    level_ = scene().CreateGameObject("Level")->AddComponent<qv::LevelController>();
    hub_->levelController.Set(level_);
    // The shared trigger is left out since damageTrigger names the puddle's own area.
    qv::PuddleGrenade* t = Template<qv::PuddleGrenade>("Glass", false, true);
    platform::GameObject* area = scene().CreateGameObject("Area", t->transform());
    auto* s = area->AddComponent<platform::SphereCollider>();
    s->SetIsTrigger(true);
    t->damageTrigger.Reset(s);
    t->damageTick = 1;
    t->lifetime = 5;
    t->deactivationDuration = 0.5f;
    t->damageRadius = 2;
    // Kept so that a test can spawn another puddle after the first is gone.
    glass_ = t;
    puddle = Spawned(t);
    puddle->Throw(7);
    floor_ = Floor();
    puddle->OnContact(floor_);
  }
  qv::LevelController* level_ = nullptr;
  qv::PuddleGrenade* glass_ = nullptr;
  platform::GameObject* floor_ = nullptr;
  qv::PuddleGrenade* puddle = nullptr;
};

TEST_F(PuddleTest, AnEnemyTakesATickAtEachEntryThenOnePerTickWhileInside) {
  ASSERT_TRUE(puddle->_active);
  EXPECT_EQ(puddle->transform()->position().y, 0);
  FakeEnemy* enemy = Enemy("wader", {0, 0, 0});
  platform::Collider* body = enemy->gameObject()->GetComponent<platform::Collider>();
  // Entry and exit are reported by hand, which fixes the moment each tick clock starts.
  puddle->OnTriggerEnter(*body);
  puddle->OnTriggerEnter(*body);  // one routine per collider
  EXPECT_EQ(enemy->damage, std::vector<int>{7}) << "the first tick at once";
  // With a tick of 1 s the damage falls at 0, 1 and 2 s, three entries in all; the extra 0.05 s
  // keeps the third clear of rounding.
  StepSecondsOf(2.05f);
  EXPECT_EQ(enemy->damage.size(), 3u);
  puddle->OnTriggerExit(*body);
  StepSecondsOf(1.5f);
  EXPECT_EQ(enemy->damage.size(), 3u) << "no ticks outside";
  // About 3.55 s have passed since landing, still within the lifetime of 5 s, so the puddle can
  // hurt again.
  puddle->OnTriggerEnter(*body);
  EXPECT_EQ(enemy->damage.size(), 4u) << "a tick again at re-entry";
  FakeTreeEnemy* tree = TreeEnemy("tree", {0, 0, 1});
  puddle->OnTriggerEnter(*tree->gameObject()->GetComponent<platform::Collider>());
  ASSERT_EQ(tree->others.size(), 1u);
  EXPECT_EQ(tree->others[0].amount, 7);
  EXPECT_FALSE(tree->others[0].fromExplosion);
}

TEST_F(PuddleTest, APuddleSinksAfterItsLifetimeAndIsGoneAtFloorEnd) {
  const platform::Ref<qv::PuddleGrenade> alive(puddle);
  StepSecondsOf(4.5f);
  EXPECT_TRUE(alive);
  // The total is now 5.7 s, past the 5 s of lifetime and the 0.5 s of sinking; the check at 4.5 s
  // came before either had ended.
  StepSecondsOf(1.2f);
  EXPECT_FALSE(alive) << "sank and removed after its lifetime";
  // A fresh one, ended by the floor.
  qv::PuddleGrenade* second = Spawned(glass_);
  ASSERT_NE(second, nullptr);
  const platform::Ref<qv::PuddleGrenade> next(second);
  second->Throw(7);
  second->OnContact(floor_);
  // Ends the second puddle long before its lifetime would.
  level_->OnLevelExit.Invoke();
  Step(2);
  EXPECT_FALSE(next);
  level_->OnLevelExit.Invoke();  // a removed puddle no longer listens
}

// ---- the rain -------------------------------------------------------------------------------

TEST_F(ThrownProjectilesTest, RainHurtsOnlyClassicEnemiesOnTheEnemyLayer) {
  FakeEnemy* classic = Enemy("classic", {1, 0, 0});
  // The boss and the tree enemy are one unit from the centre, like the classic enemy, so distance
  // cannot explain why they stay unhurt. The boss differs in its layer, 14.
  FakeEnemy* boss = Enemy("boss", {0, 0, 1}, 14);
  FakeTreeEnemy* tree = TreeEnemy("tree", {-1, 0, 0});
  FakeEnemy* outside = Enemy("outside", {5, 0, 0});
  platform::GameObject* go = scene().CreateGameObject("Rain");
  auto* rain = go->AddComponent<qv::RainOfBullets>();
  go->transform().SetPosition({0, 3, 0});
  const platform::Ref<qv::RainOfBullets> alive(rain);
  // Damage 4, a radius and a rate that are both 2, and 3 seconds. That gives 3 * 2 = 6 hits of 4,
  // and the enemy five units away is out of reach.
  rain->Launch(4, 2, 2, 3);
  EXPECT_EQ(rain->transform()->position().y, 0);
  StepSecondsOf(3.5f);
  EXPECT_EQ(classic->damage, std::vector<int>(6, 4)) << "3 s at 2 a second";
  EXPECT_TRUE(boss->damage.empty());
  EXPECT_TRUE(tree->others.empty());
  EXPECT_TRUE(outside->damage.empty());
  Step(2);
  EXPECT_FALSE(alive);
}

// ---- the spawning modifiers ------------------------------------------------------------------

// Bursts of each spawning modifier at level 3, with the hero kept or gone after the first step.
TEST_F(ThrownProjectilesTest, BurstsSpawnOncePerLevelAndStopWhenTheHeroIsGone) {
  FakeEnemy* target = Enemy("target", {30, 0, 0});  // out of every burst's reach
  controller_->links.GetClosestEnemy = [&](Vector3) -> qv::EnemyBase* { return target; };
  qv::Grenade* grenade = Template<qv::Grenade>("Grenade");
  qv::HomingMissile* missile = Template<qv::HomingMissile>("Missile");
  // The long delay keeps the missiles rising without a target, so none vanishes while they are
  // being counted. The mines' explodeAfter of 100 does the same for them.
  missile->targetDelay = 100;
  qv::Mine* mine = MineTemplate();
  qv::PlayerBullet* rocket = BulletTemplate<qv::PlayerBullet>("Rocket");
  Pool(rocket);

  struct Case {
    const char* what;
    // Builds a new modifier for each run, so no shot count or level carries over.
    std::function<std::shared_ptr<qv::ProcBasedModifier>()> make;
    std::function<int()> count;
  };
  const Case cases[] = {
      {"grenades",
       [&] {
         auto m = std::make_shared<qv::GrenadeModifier>();
         m->grenadePrefab.Reset(grenade);
         return m;
       },
       [&] { return Live<qv::Grenade>() - Live<qv::HomingMissile>() - Live<qv::Mine>(); }},
      {"mines",
       [&] {
         auto m = std::make_shared<qv::MineModifier>();
         m->minePrefab.Reset(mine);
         m->explodeAfter = 100;
         return m;
       },
       [&] { return Live<qv::Mine>(); }},
      {"missiles",
       [&] {
         auto m = std::make_shared<qv::HomingMissileModifier>();
         m->misslePrefab.Reset(missile);
         return m;
       },
       [&] { return Live<qv::HomingMissile>(); }},
      {"rockets",
       [&] {
         auto m = std::make_shared<qv::SodaRocketModifier>();
         m->prefab.Reset(rocket);
         return m;
       },
       [&] { return controller_->GetProjectilePool(rocket)->ActiveCount(); }},
  };
  for (const Case& c : cases) {
    for (bool heroStays : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (heroStays ? ", hero stays" : ", hero gone"));
      // A run that cancels takes its hero away, so each run makes its own.
      hero = players_->CreatePlayer({0, 0, 0});
      hero->canMove = true;
      Step();  // the hero takes its target
      auto modifier = c.make();
      modifier->occurence = 1;
      modifier->Level(3);
      // Counts are compared as differences from here, which keeps anything already alive out of
      // the result.
      const int before = c.count();
      qv::Projectile shot = controller_->CreateNewBaseProjectile({0, 0, 0}, {0, 0, 12});
      modifier->OnFire(shot, [](const qv::Projectile&) {});
      Step();
      EXPECT_EQ(c.count() - before, 1) << "the first step at once";
      if (!heroStays) {
        // Removes the hero after the first of three spawns. The burst has to notice this and stop,
        // leaving the count at 1 where a staying hero reaches 3.
        players_->CancelRun();
        Step();
      }
      StepSecondsOf(1.3f);
      EXPECT_EQ(c.count() - before, heroStays ? 3 : 1);
      // Bullets are skipped because they belong to the pools, which ClearPools empties next.
      for (qv::ProjectileBase* p : scene().FindObjectsOfType<qv::ProjectileBase>())
        if (!dynamic_cast<qv::BulletBase*>(p)) scene().Destroy(p->gameObject());
      controller_->ClearPools();
      Step();
    }
  }
}

TEST_F(ThrownProjectilesTest, GrenadesOfABurstFlyToTheProccingShotsTarget) {
  Floor();
  qv::Grenade* t = Template<qv::Grenade>("Grenade");
  t->explosionRadius = 1.5f;
  FakeEnemy* there = Enemy("there", {0, 0.5f, 8});
  auto modifier = std::make_shared<qv::GrenadeModifier>();
  modifier->grenadePrefab.Reset(t);
  modifier->occurence = 1;
  modifier->Level(3);
  // The second point is the shot's target, and the enemy stands right there. Each of the three
  // grenades carries the shot's damage of 9.
  qv::Projectile shot = controller_->CreateNewBaseProjectile({0, 0, 0}, {0, 0, 8});
  shot.damage = 9;
  modifier->OnFire(shot, [](const qv::Projectile&) {});
  // A proc sets the count back to zero.
  EXPECT_EQ(modifier->shotsTaken, 0);
  hero->transform()->SetPosition({5, 0, 0});  // turned and moved since
  StepSecondsOf(3);
  EXPECT_EQ(there->damage, std::vector<int>(3, 9));
}

TEST_F(ThrownProjectilesTest, ShotsAtTheTargetSkipOtherModifiersAndNeedATarget) {
  // If the burst's shots went through the controller's modifiers, this one would mark them as
  // repeating or add copies to the pool.
  controller_->AddModifier(std::make_shared<qv::MultiShotModifier>());
  auto shatter = std::make_shared<qv::ShatterModifier>();
  shatter->prefab.Reset(BulletTemplate<qv::ScatterPlayerBullet>("Shard"));
  qv::BulletPool* pool = Pool(shatter->prefab.get());
  shatter->occurence = 1;
  shatter->Level(2);
  shatter->damageMultiplier = 1.5f;
  qv::Projectile shot = controller_->CreateNewBaseProjectile({0, 0, 0}, {0, 0, 12});
  shot.damage = 10;
  // Set above zero so that the 0 checked on the fired shot shows piercing is not handed on.
  shot.piercing = 4;
  qv::EnemyBase* target = nullptr;  // the hero aims at what the registry answers
  // Captures target by reference, so assigning it later changes what the hero aims at without
  // setting the link again.
  controller_->links.GetClosestEnemy = [&](Vector3) { return target; };
  shatter->OnFire(shot, [](const qv::Projectile&) {});
  // Longer than the whole two-shot burst, whose second shot is out by 0.7 s, so a late shot would
  // be seen as well.
  StepSecondsOf(1.2f);
  EXPECT_EQ(pool->ActiveCount(), 0) << "no target: nothing fired";
  target = Enemy("target", {0, 0, 30});
  // The hero picks its target during a step; without this one it would still have none when the
  // burst begins.
  Step();
  shatter->OnFire(shot, [](const qv::Projectile&) {});
  StepSecondsOf(0.1f);
  ASSERT_EQ(pool->ActiveCount(), 1);
  const qv::Projectile& fired = pool->active.front()->projectile;
  EXPECT_EQ(fired.damage, 15);
  EXPECT_EQ(fired.piercing, 0);
  EXPECT_EQ(fired.repeating, 0) << "the multi-shot modifier never saw it";
  EXPECT_EQ(fired.speed, 20);
  // 0.7 s into the burst. At speed 20 the first shot has flown about 14 of the 30 units, so it is
  // still active and both shots are counted.
  StepSecondsOf(0.6f);
  EXPECT_EQ(pool->ActiveCount(), 2) << "one per level, no extra copies";
}

TEST_F(ThrownProjectilesTest, DeathBombActsOnlyOnKillingHitsOfNonBosses) {
  struct Case {
    const char* what;
    int health;
    bool boss;
    qv::ProcType type;
    bool explodes;
  };
  // The shot deals 30, so 30 health is just enough to die and 31 leaves one. The blast deals 30 *
  // 2 = 60.
  const Case cases[] = {{"the hit kills", 30, false, qv::ProcType::Percentage, true},
                        {"one health left after the hit", 31, false, qv::ProcType::Percentage, false},
                        {"a boss", 10, true, qv::ProcType::Percentage, false},
                        {"a shot count above one never comes up", 10, false, qv::ProcType::Shots, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeEnemy* hit = Enemy("hit", {0, 0, 0});
    FakeEnemy* neighbour = Enemy("neighbour", {3, 0, 0});
    FakeTreeEnemy* tree = TreeEnemy("tree", {0, 0, 3});
    FakeEnemy* far = Enemy("far", {20, 0, 0});
    hit->health = c.health;
    hit->boss = c.boss;
    qv::DeathBombModifier bomb;
    bomb.occurence = 1;
    bomb.type = c.type;
    bomb.explosionRadius = 5;
    bomb.damageMultiplier = 2;
    qv::Projectile shot;
    shot.damage = 30;
    // OnHit receives the enemy alone, so the bomb has to be given the shot and its damage
    // beforehand.
    bomb.OnCreate(shot);
    bomb.OnHit(hit);
    // A second hit has to explode again: two entries of 60 for each enemy in reach, the struck one
    // included.
    bomb.OnHit(hit);
    const std::vector<int> expect = c.explodes ? std::vector<int>(2, 60) : std::vector<int>{};
    EXPECT_EQ(hit->damage, expect);
    EXPECT_EQ(neighbour->damage, expect);
    EXPECT_EQ(tree->others.size(), c.explodes ? 2u : 0u);
    EXPECT_TRUE(far->damage.empty());
    EXPECT_EQ(bomb.shotsTaken, 0) << "the bomb never counts shots";
    for (auto* e : std::vector<qv::EnemyBase*>{hit, neighbour, tree, far}) scene().Destroy(e->gameObject());
    Step();
  }
}

TEST_F(ThrownProjectilesTest, RainOfBulletsProcsAtTheHitEnemyForLongerEachLevel) {
  // About 5.7 units from the origin, far beyond the rain's radius of 2, so hits here prove that
  // the rain was placed at the struck enemy.
  FakeEnemy* enemy = Enemy("struck", {4, 0, 4});
  platform::GameObject* go = scene().CreateGameObject("RainTemplate");
  go->AddComponent<qv::RainOfBullets>();
  go->SetActive(false);
  qv::RainOfBulletsModifier rain;
  rain.rainPrefab.Reset(go->GetComponent<qv::RainOfBullets>());
  rain.damage = 5;
  rain.perSecond = 1;
  rain.radius = 2;
  rain.duration = 1;
  rain.durationIncrease = 1;
  rain.Level(3);
  // The hit is counted but brings no rain, so the count stays at 1. With occurence 1 the next hit
  // procs and sets it back to 0.
  rain.occurence = 0;  // never comes up
  rain.OnHit(enemy);
  EXPECT_EQ(rain.shotsTaken, 1);
  EXPECT_EQ(Live<qv::RainOfBullets>(), 0);
  rain.occurence = 1;
  rain.OnHit(enemy);
  EXPECT_EQ(rain.shotsTaken, 0);
  // Level 3 rains for 1 + 2 * 1 = 3 seconds at one hit a second, so half a second more shows that
  // it stops at three.
  StepSecondsOf(3.5f);
  EXPECT_EQ(enemy->damage, std::vector<int>(3, 5)) << "1 s plus 1 s for each level above the first";
}

}  // namespace
