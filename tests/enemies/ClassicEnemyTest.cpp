// The classic enemy and boss: hits with critical rolls, deaths, the one-time
// alert, the attack range, damage scaling, holds, the revive push and the
// boss-death cinematic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/Boss.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "player/Projectile.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

// Records how it died, then dies as a classic enemy.
class WatchedEnemy : public Enemy {
  PLATFORM_COMPONENT(WatchedEnemy)
 public:
  int deaths = 0;
  bool diedFromExplosion = false;
  // The death is recorded before the base class handles it, so a test can count the calls and read
  // the explosion flag that was passed down.
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override {
    ++deaths;
    diedFromExplosion = fromExplosion;
    Enemy::Die(from, projectile, fromExplosion);
  }
  // Only the base fields are visited; the two death records above are not among them.
  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
  }
};

// Stands in for the game around the enemies. The controller's links answer from the members below,
// so a test steers the enemies through completed_ and hero_ and reads back what they asked for in
// popups_ and blocks_.
class ClassicEnemyTest : public testsupport::SceneTest {
 protected:
  ClassicEnemyTest() {
    platform::ComponentRegistry::Templates().Add<WatchedEnemy>("WatchedEnemy");
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    EnemyLinks& l = registry_->links;
    // The link reads the member when it is called, so a test can change completed_ midway and the
    // next call sees it.
    l.FirstRunCompleted = [this] { return completed_; };
    l.CurrentFloor = [] { return 5; };
    l.WorldDamageMultiplier = [] { return 1.5f; };
    // Only EnemyDamage at level 4, one below the current floor of 5, gives 1.2. A wrong id or a
    // level that is off by one gives 1.0 and changes the numbers the damage test expects.
    l.Difficulty = [](InternalUpgradeID id, int level) {
      return id == InternalUpgradeID::EnemyDamage && level == 4 ? 1.2f : 1.0f;
    };
    // The critical mark is joined to the text, so one string comparison checks both.
    l.ShowDamageText = [this](const std::string& text, bool critical, platform::RectTransform*,
                              platform::Transform*) {
      popups_.push_back(text + (critical ? " crit" : ""));
    };
    // The hero is created after this line, which works because the pointer is read at call time.
    l.Hero = [this] { return hero_; };
    l.BlockLevelCompletion = [this](bool block) { blocks_.push_back(block); };
    hero_ = scene().CreateGameObject("Hero")->AddComponent<PlayerInstance>();
    hero_->isAlive = true;
  }

  // The enemy is not handed to the controller here. Each test registers it, or sets only its
  // registry, as the case needs.
  template <class T = Enemy>
  T* Make(platform::Vector3 at, int health = 20) {
    platform::GameObject* go = scene().CreateGameObject("Enemy");
    go->transform().SetPosition(at);
    auto* enemy = go->AddComponent<T>();
    go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    enemy->rigidbody.Reset(go->AddComponent<platform::Rigidbody>());
    // These tests build no floor, so gravity would pull the enemy away from its place.
    enemy->rigidbody->SetUseGravity(false);
    enemy->health = health;
    enemy->useRagdoll = false;
    return enemy;
  }

  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  bool completed_ = true;
  std::vector<std::string> popups_;
  // Holds the requests in call order: true blocks the level's completion, false releases it.
  std::vector<bool> blocks_;
};

TEST_F(ClassicEnemyTest, AShotRollsItsCriticalAndAHeavyHitReportsOnlyTheHealthLeft) {
  struct Case {
    float critChance;
    int health;
    // What OnHit should pass on is capped at the health left: a hit of 25 on 20 health reports 20,
    // while the popup still shows the full 25.
    int reported;
    const char* popup;
  };
  // 10 damage at a multiplier of 1.5: 10 + floor(15) = 25 on a critical roll.
  for (const Case& c : {Case{1.0f, 100, 25, "-25 crit"}, Case{0.0f, 100, 10, "-10"}, Case{1.0f, 20, 20, "-25 crit"}}) {
    popups_.clear();
    Enemy* enemy = Make({0, 0, 0}, c.health);
    registry_->AddAndInitializeEnemy(enemy);
    int reported = 0;
    enemy->OnHit.AddListener([&](int d) { reported = d; });
    Projectile shot({0, 0, -5}, {0, 0, 1});
    shot.damage = 10;
    // A chance of 1 or 0 takes the luck out of the roll.
    shot.critChance = c.critChance;
    shot.critMultiplier = 1.5f;
    shot.knockBack = 0;
    enemy->Hit(nullptr, shot, {0, 0, 0});
    EXPECT_EQ(reported, c.reported) << c.popup;
    EXPECT_EQ(popups_, std::vector<std::string>{c.popup});
    // The comparisons act as 0 or 1, so just one of the two damages is taken off. The critical hit
    // on 20 health gives max(0, 20 - 25) = 0.
    EXPECT_EQ(enemy->health, std::max(0, c.health - 25 * (c.critChance > 0) - 10 * (c.critChance == 0)));
  }

  // 30 on 20 health reports 20, leaves 0 and passes the explosion on.
  WatchedEnemy* enemy = Make<WatchedEnemy>({0, 0, 3}, 20);
  registry_->AddAndInitializeEnemy(enemy);
  int reported = 0;
  enemy->OnHit.AddListener([&](int d) { reported = d; });
  enemy->DoDamage(30, nullptr, true);
  EXPECT_EQ(reported, 20);
  EXPECT_EQ(enemy->health, 0);
  EXPECT_EQ(enemy->deaths, 1);
  EXPECT_TRUE(enemy->diedFromExplosion);
  enemy->DoDamage(30, nullptr, false);
  EXPECT_EQ(enemy->deaths, 1) << "a dead enemy takes no more damage";
}

TEST_F(ClassicEnemyTest, TheFirstHitAlertsTheNeighboursOnceAndTheAlertSpreadsNoFurther) {
  Enemy* hurt = Make({0, 0, 0}, 100);
  Enemy* near = Make({6, 0, 0}, 100);
  Enemy* far = Make({15, 0, 0}, 100);     // 15 from hurt, 9 from near
  registry_->SetupEnemies({hurt, near, far}, false);
  // The flags are cleared after the setup, so an enemy found active later was woken by the blow
  // that follows.
  for (Enemy* e : {hurt, near, far}) e->isActive = false;
  hurt->DoDamage(1, nullptr, false);
  EXPECT_TRUE(near->isActive);
  EXPECT_TRUE(near->alertedEnemies);
  EXPECT_FALSE(far->isActive);
  // The alerted one counts as having alerted: its own hit calls nobody.
  near->DoDamage(1, nullptr, false);
  EXPECT_FALSE(far->isActive);
}

// Each factor is rounded down before the next, so from 5 the two orders end at 8 and 9 and a
// swapped order shows. One product, 1.5 x 1.2 x 5, would be 9 for both.
TEST_F(ClassicEnemyTest, DamageIsScaledWorldFirstForContactAndCurveFirstForAttacks) {
  // W = 1.5 and a curve of 1.2 at floor 5 - 1: contact floor(1.2 x floor(1.5 x 5)) = 8,
  // attack floor(1.5 x floor(1.2 x 5)) = 9; before the first run is done: 0 and 5.
  Enemy* enemy = Make({0, 0, 0});
  // Only the link to the controller is set, so the setters called below are what scales the
  // damage.
  enemy->registry.Reset(registry_);
  enemy->SetCollisionDamage(5);
  enemy->SetAttackDamage(5);
  EXPECT_EQ(enemy->collisionDamage, 8);
  EXPECT_EQ(enemy->attackDamage, 9);
  completed_ = false;
  enemy->SetCollisionDamage(5);
  enemy->SetAttackDamage(5);
  EXPECT_EQ(enemy->collisionDamage, 0);
  EXPECT_EQ(enemy->attackDamage, 5);
}

TEST_F(ClassicEnemyTest, TheAttackStartsInsideTwiceTheRangeAndStopsShortOfTheHero) {
  Enemy* enemy = Make({0, 0, 0}, 100);
  enemy->useAIStates = true;
  enemy->attackRange = 3;
  enemy->chaseRange = 0;
  platform::GameObject* agentHolder = enemy->gameObject();
  enemy->navMeshAgent.Reset(agentHolder->AddComponent<platform::NavMeshAgent>());
  enemy->levelController.Reset();
  // The enemy stands at the origin and the hero moves along z alone, so z is the distance between
  // them: 6.1 lies just outside the limit of 6 and 5.9 just inside.
  hero_->transform()->SetPosition({0, 0, 6.1f});
  registry_->SetupEnemies({enemy}, false);
  // Without the level controller the state change waits; give it a stand-in.
  auto* level = scene().CreateGameObject("Level")->AddComponent<LevelController>();
  enemy->levelController.Reset(level);
  registry_->ActivateEnemies();
  StepSeconds(0.3);
  StepSeconds(0.3);
  Step(3);
  EXPECT_NE(enemy->currentState, EnemyState::attacking) << "6.1 is outside 2 x 3";
  hero_->transform()->SetPosition({0, 0, 5.9f});
  Step(3);
  EXPECT_EQ(enemy->currentState, EnemyState::attacking);
  // The agent halts 0.1 inside the attack range of 3, not at the 6 where the attack begins.
  EXPECT_FLOAT_EQ(enemy->navMeshAgent->stoppingDistance(), 2.9f);

  // Held still, it neither notices, attacks nor changes state.
  hero_->transform()->SetPosition({0, 0, 20});
  // At 20 away the enemy should leave the attack, as the last check shows once the wait is lifted,
  // so the state holding for ten frames is the work of forceWait.
  enemy->forceWait = true;
  Step(10);
  EXPECT_EQ(enemy->currentState, EnemyState::attacking);
  enemy->forceWait = false;
  Step(3);
  EXPECT_NE(enemy->currentState, EnemyState::attacking);
}

TEST_F(ClassicEnemyTest, ARevivePushMakesAKinematicBodyDynamicOnlyWhileItLasts) {
  Enemy* enemy = Make({0, 0, 0}, 100);
  registry_->AddAndInitializeEnemy(enemy);
  // The body is made kinematic after the registration, so the push meets it in this state and has
  // to put it back at its end.
  enemy->rigidbody->SetIsKinematic(true);
  enemy->RevivePushBack({2, 0, 0});
  Step(3);
  EXPECT_FALSE(enemy->rigidbody->isKinematic());
  EXPECT_TRUE(enemy->isKnockback);
  EXPECT_GT(enemy->transform()->position().x, 0.01f);
  // With the three frames above this makes 43, about 0.72 s at 60 frames a second, which must
  // outlast the push.
  Step(40);
  EXPECT_TRUE(enemy->rigidbody->isKinematic());
  EXPECT_FALSE(enemy->isKnockback);
}

// The push is kept up at its own speed for its time, so it carries the enemy
// a few metres, not faster and faster across the floor and out through walls.
TEST_F(ClassicEnemyTest, ARevivePushCarriesTheEnemyAtThePushSpeedForItsTime) {
  Enemy* enemy = Make({0, 0, 0}, 100);
  registry_->AddAndInitializeEnemy(enemy);
  // The time comes from the settings, so the distance limits below follow when it is tuned.
  const float duration = enemy->Settings().baseKockBackDuration;
  enemy->RevivePushBack({5, 0, 0});
  float fastest = 0;
  // The first two frames run whatever the flag says, since the push may not have raised it yet.
  // The cap of 60 frames ends the loop if the push never does.
  for (int i = 0; i < 60 && (i < 2 || enemy->isKnockback); ++i) {
    Step(1);
    fastest = std::max(fastest, enemy->rigidbody->velocity().magnitude());
  }
  EXPECT_FALSE(enemy->isKnockback);
  EXPECT_LE(fastest, 5.0f + 1e-3f);
  const float moved = enemy->transform()->position().x;
  // At a steady 5 a second the way is 5 x duration, so a time of 0.5 s would give 2.5 and limits
  // of 1.25 and 3.75. A push that kept adding speed would break the upper one.
  EXPECT_GT(moved, 0.5f * 5 * duration);
  EXPECT_LT(moved, 1.5f * 5 * duration);
}

TEST_F(ClassicEnemyTest, OnlyTheLastBossToDieStartsTheCinematic) {
  Boss* first = Make<Boss>({0, 0, 0}, 10);
  Boss* second = Make<Boss>({4, 0, 0}, 10);
  const platform::Ref<Boss> secondRef(second);  // taken while it lives
  Enemy* minion = Make({8, 0, 0}, 10);
  registry_->SetupEnemies({first, second, minion}, false);
  int allDied = 0;
  registry_->OnAllEnemiesDied.AddListener([&] { ++allDied; });
  first->DoDamage(100, nullptr, false);
  EXPECT_TRUE(blocks_.empty()) << "another boss is still counted";
  hero_->isAlive = false;
  // The death is reported directly while the hero is dead, which must not start the cinematic. The
  // hero is then revived, so the blow that follows can.
  second->HandleBossDeath(false, nullptr);
  EXPECT_TRUE(blocks_.empty()) << "the hero is dead";
  hero_->isAlive = true;
  second->DoDamage(100, nullptr, false);
  EXPECT_EQ(blocks_, std::vector<bool>{true});
  EXPECT_TRUE(hero_->Invincible());
  EXPECT_TRUE(minion->IsAlive()) << "classic enemies are not killed off";
  // The boss object is gone long before the cinematic ends.
  Step(2);
  EXPECT_FALSE(secondRef);
  // These 1.8 s let the cinematic run out. The release and the end of the hero's invincibility
  // must still come, although the boss that started it no longer exists.
  for (int i = 0; i < 6; ++i) StepSeconds(0.3);
  EXPECT_EQ(blocks_, (std::vector<bool>{true, false}));
  EXPECT_FALSE(hero_->Invincible());
}

}  // namespace
}  // namespace qv
