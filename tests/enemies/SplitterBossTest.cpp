// The splitter: its family bar, its splits on perpendicular diagonals down
// the authored stages, a body that dies only once, a stage the settings lack,
// a last stage of ordinary enemies, slow-downs, and the one end of the fight
// when the floor has no counted enemy left.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemySettings.h"
#include "enemies/bosses/SplitterBoss.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Plays the splitter boss fight against a real registry, with the health bar and the end of the
// fight replaced by counters. Stage fills one row of the stage table, which SetUp installs before
// any body is placed and which some tests then shorten or alter. Registering the placed body puts
// the family's health on the bar; damage takes it off again, and a death adds the next stage's
// bodies to the registry within the same call. The tests therefore find children by searching the
// registry's active list.
SplitterBossIteration Stage(SnakeIteration key, const char* prefab, int health, float speed, int damage) {
  SplitterBossIteration s;
  s.iteration = key;
  s.prefab = prefab;
  s.health = health;
  s.moveSpeed = speed;
  s.angularVelocity = 90;
  s.damage = damage;
  return s;
}

class SplitterBossTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // The prefab paths in the stage table are loaded from the project's real content, so the tests
    // depend on those files. The root is global, hence the reset in TearDown.
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    settings_ = hubObject->AddComponent<GameSettings>();
    hub_ = hubObject->AddComponent<GameController>();
    // The settings are connected by hand, and the registry reaches them through the hub, so a test
    // can edit the table at any point before Place.
    hub_->gameSettings.Reset(settings_);
    settings_->enemySettings->splitterBossSettings.iterations = {
        Stage(SnakeIteration::FIRST, "Enemies/Bosses/Boss_Splitter", 100, 4, 20),
        Stage(SnakeIteration::SECOND, "Enemies/Bosses/Boss_Splitter_2", 50, 5, 15),
        Stage(SnakeIteration::THIRD, "Enemies/Bosses/Boss_Splitter_3", 25, 6, 10)};
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->gameController = hub_;
    registry_->links.FirstRunCompleted = [] { return true; };
    registry_->links.AddBossHealth = [this](int amount) { bar_ += amount; };
    // Adding a bool counts the calls that pass true and ignores those that pass false, so this is
    // the number of times the fight ended.
    registry_->links.BlockLevelCompletion = [this](bool block) { endsOfFight_ += block; };
    registry_->OnBossDamaged.AddListener([this](int d) { bar_ -= d; });
    registry_->OnEnemyDied.AddListener([this](EnemyBase* e) { died_.push_back(e); });
    platform::GameObject* hero = scene().CreateGameObject("Hero");
    hero->transform().SetPosition({0, 0, -30});
    hero_ = hero->AddComponent<PlayerInstance>();
    hero_->isAlive = true;
    // The link reads hero_ when it is called, not when it is set.
    registry_->links.Hero = [this] { return hero_; };
  }
  void TearDown() override { platform::Resources::SetRoot({}); }

  // The placed body: a copy of the stage-0 template, registered and initialised.
  SplitterBoss* Place() {
    platform::GameObject* body = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/Bosses/Boss_Splitter"),
                                                     platform::Vector3{0, 0, 0}, platform::Quaternion::identity());
    auto* boss = body->GetComponent<SplitterBoss>();
    // This call initialises the body: it adds the family's health to bar_ and launches the body,
    // so both can be checked without a Step. Placing another boss adds to the same bar.
    registry_->AddAndInitializeEnemy(boss);
    return boss;
  }
  // Returns a separate list, so callers can kill bodies while looping over it even though deaths
  // and splits change activeEnemies. The cast leaves out ordinary enemies.
  std::vector<SplitterBoss*> LivingSplitters() const {
    std::vector<SplitterBoss*> out;
    for (const auto& e : registry_->activeEnemies)
      if (auto* s = dynamic_cast<SplitterBoss*>(e.get()); s && s->IsAlive()) out.push_back(s);
    return out;
  }

  GameSettings* settings_ = nullptr;
  GameController* hub_ = nullptr;
  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  // A plain balance with no clamping: health counted twice or damage beyond a body's health would
  // leave it off zero.
  int bar_ = 0;
  int endsOfFight_ = 0;
  std::vector<EnemyBase*> died_;
};

TEST_F(SplitterBossTest, TheBarCountsTheWholeFamilyAndEveryHitOnAnyBodyLowersIt) {
  // Has to exist before Place, because the total is logged while the body is being registered.
  testsupport::LogCapture log;
  SplitterBoss* boss = Place();
  EXPECT_EQ(bar_, 300) << "100 + 50 x 2 + 25 x 4";
  EXPECT_TRUE(log.Contains("bossHealth:300"));
  EXPECT_EQ(boss->health, 100);
  EXPECT_EQ(boss->collisionDamage, 20);

  // Killing every body of every stage empties the bar exactly.
  boss->DoDamage(100, hero_->gameObject(), false);
  // The children are already there when DoDamage returns; no frame is needed.
  ASSERT_EQ(LivingSplitters().size(), 2u);
  for (SplitterBoss* s : LivingSplitters()) {
    EXPECT_EQ(s->currentIteration, 1);
    EXPECT_EQ(s->health, 50);
    EXPECT_EQ(s->collisionDamage, 15);
    // The family total was added once, by the placed body. The bar can end at 0 only if the
    // children add nothing of their own.
    EXPECT_FALSE(s->initialSplitterBoss);
    s->DoDamage(1000, hero_->gameObject(), false);  // more than it has: the bar loses only its health
  }
  ASSERT_EQ(LivingSplitters().size(), 4u);
  for (SplitterBoss* s : LivingSplitters()) s->DoDamage(25, hero_->gameObject(), false);
  EXPECT_TRUE(LivingSplitters().empty()) << "the last stage splits no further";
  EXPECT_EQ(bar_, 0);
  // 1 + 2 + 4 bodies die, yet the end of the fight is signalled once.
  EXPECT_EQ(died_.size(), 7u);
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_TRUE(registry_->EnemiesCleared());
  // The dead bodies stay as inactive objects.
  EXPECT_FALSE(boss->gameObject()->activeSelf());
}

TEST_F(SplitterBossTest, TheTwoChildrenOfASplitRunOnPerpendicularDiagonals) {
  for (int round = 0; round < 6; ++round) {  // the choice within each pair is drawn
    SCOPED_TRACE(round);
    // Children of earlier rounds are still in the registry, so the list grows by two each round
    // and indexes have to be taken relative to before.
    SplitterBoss* boss = Place();
    const size_t before = registry_->activeEnemies.size();
    boss->DoDamage(100, hero_->gameObject(), false);
    ASSERT_EQ(registry_->activeEnemies.size(), before + 1);  // one gone, two made
    // The boss was last in the list; its removal moves the end back by one, so the children land
    // at before - 1 and before. In round 1 the size is 3 and they take places 2 and 3.
    auto* a = dynamic_cast<SplitterBoss*>(registry_->activeEnemies[before - 1].get());
    auto* b = dynamic_cast<SplitterBoss*>(registry_->activeEnemies[before].get());
    ASSERT_TRUE(a && b);
    const platform::Vector3 va = a->rigidbody->velocity(), vb = b->rigidbody->velocity();
    // The stage speed of 5 applies to each axis, so the diagonal is not normalised and the real
    // speed is 5 x 1.414 = 7.07.
    EXPECT_NEAR(std::abs(va.x), 5, 1e-3f);
    EXPECT_NEAR(std::abs(va.z), 5, 1e-3f);
    // The sign of x times z identifies the diagonal whichever way along it was drawn: (5,0,5) and
    // (-5,0,-5) both give 25, and the other pair gives -25.
    EXPECT_NEAR(va.x * va.z, 25, 1e-2f) << "random 0: (1,0,1) or (-1,0,-1)";
    EXPECT_NEAR(vb.x * vb.z, -25, 1e-2f) << "random 1: (-1,0,1) or (1,0,-1)";
    EXPECT_NEAR(platform::Vector3::Dot(va, vb), 0, 1e-2f);
    EXPECT_NEAR(va.magnitude(), 5 * std::sqrt(2.0f), 1e-3f);
  }
}

TEST_F(SplitterBossTest, ABodyDiesOnceEvenWhenTwoKillsLandInOneFrame) {
  SplitterBoss* boss = Place();
  // Die is called directly, twice with no frame between, so the second call meets a body that is
  // already dead but still exists.
  boss->Die(hero_->gameObject(), nullptr, true);
  boss->Die(hero_->gameObject(), nullptr, true);
  EXPECT_EQ(died_.size(), 1u);
  EXPECT_EQ(LivingSplitters().size(), 2u) << "one split, not two";
  // The split moves the dead body's own stage index from 0 to 1; a second advance would show here
  // as 2.
  EXPECT_EQ(boss->currentIteration, 1);
}

TEST_F(SplitterBossTest, AStageTheSettingsLackKeepsTheTemplatesValuesWithAnError) {
  // Must come before Place, so that the boss is set up from a table holding stage 0 alone.
  settings_->enemySettings->splitterBossSettings.iterations.resize(1);
  SplitterBoss* boss = Place();
  testsupport::LogCapture log;
  // A missing row leaves the body's values alone but still changes its stage index, which is why
  // the next checks expect health 100 together with stage 2.
  boss->SetupStage(2, 0);
  EXPECT_TRUE(log.Contains("[Splitter] No stage 2 of 1"));
  EXPECT_EQ(boss->health, 100) << "the stage-0 values it had";
  EXPECT_EQ(boss->currentIteration, 2);
  // With no next stage authored its death splits nothing.
  boss->DoDamage(1000, hero_->gameObject(), false);
  EXPECT_TRUE(LivingSplitters().empty());
  EXPECT_EQ(endsOfFight_, 1);
}

TEST_F(SplitterBossTest, ALastStageOfOrdinaryEnemiesTakesTheStagesValuesAndFeedsTheBar) {
  settings_->enemySettings->splitterBossSettings.iterations[1] =
      Stage(SnakeIteration::SECOND, "Enemies/EnemyLight", 40, 3.5f, 7);
  // Without the third row the ordinary enemies are the last stage, and the bar starts at 100 + 2 x
  // 40 = 180.
  settings_->enemySettings->splitterBossSettings.iterations.resize(2);
  SplitterBoss* boss = Place();
  EXPECT_EQ(bar_, 180);
  boss->DoDamage(100, hero_->gameObject(), false);
  std::vector<Enemy*> lights;
  for (const auto& e : registry_->activeEnemies)
    if (auto* enemy = dynamic_cast<Enemy*>(e.get()); enemy && enemy->IsAlive()) lights.push_back(enemy);
  ASSERT_EQ(lights.size(), 2u);
  for (Enemy* light : lights) {
    EXPECT_EQ(light->type, EnemyType::EnemyLight);
    EXPECT_EQ(light->health, 40);
    EXPECT_FLOAT_EQ(light->moveSpeed, 3.5f);
    EXPECT_EQ(light->collisionDamage, 7);
  }
  lights[0]->DoDamage(15, hero_->gameObject(), false);
  // 180 - 100 - 15 = 65: hits on these ordinary enemies lower the boss bar as well.
  EXPECT_EQ(bar_, 65);
  EXPECT_EQ(endsOfFight_, 0);
  // This enemy has 25 left, so a hit of 100 takes only 25 off the bar; the other's 40 then brings
  // 65 down to 0.
  lights[0]->DoDamage(100, hero_->gameObject(), false);
  lights[1]->DoDamage(100, hero_->gameObject(), false);
  EXPECT_EQ(bar_, 0);
  EXPECT_EQ(endsOfFight_, 1);
}

TEST_F(SplitterBossTest, OtherEnemiesOnTheFloorKeepTheFightGoing) {
  // With a single stage the boss leaves no children, so the guard is the one enemy that can keep
  // the fight open.
  settings_->enemySettings->splitterBossSettings.iterations.resize(1);
  platform::GameObject* other = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/EnemyLight"),
                                                    platform::Vector3{10, 0, 10}, platform::Quaternion::identity());
  auto* guard = other->GetComponent<Enemy>();
  registry_->AddAndInitializeEnemy(guard);
  SplitterBoss* boss = Place();
  boss->DoDamage(1000, hero_->gameObject(), false);
  EXPECT_EQ(endsOfFight_, 0) << "the guard still stands";
  guard->DoDamage(100000, hero_->gameObject(), false);
  // The guard is no splitter, yet its death ends the fight: what counts is that the registry has
  // no counted enemy left.
  EXPECT_EQ(endsOfFight_, 1);
  // The listener removed itself while the event was raised: later deaths end nothing.
  platform::GameObject* late = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/EnemyLight"),
                                                   platform::Vector3{5, 0, 5}, platform::Quaternion::identity());
  auto* straggler = late->GetComponent<Enemy>();
  registry_->AddAndInitializeEnemy(straggler);
  straggler->DoDamage(100000, hero_->gameObject(), false);
  EXPECT_EQ(endsOfFight_, 1);
}

TEST_F(SplitterBossTest, SlowDownsCountUpShowNoParticleAndGiveTheSpeedBack) {
  int particlesTaken = 0;
  // Counts requests for a particle; none may arrive, although two slow-downs are started.
  registry_->links.TakeParticle = [&](int) {
    ++particlesTaken;
    return nullptr;
  };
  SplitterBoss* boss = Place();
  // The launch speed is 4 on both axes, about 5.66 in all. Dividing by the square root of 2 below
  // gives back the stage speed of 4, and half of that, 2, is the slowed speed.
  const float speed = boss->rigidbody->velocity().magnitude();
  boss->TrySlowDown(0.5f, 1.0f, 0.2f, 3);
  Step();
  EXPECT_TRUE(boss->isSlowedDown);
  EXPECT_NEAR(boss->rigidbody->velocity().magnitude(), speed / std::sqrt(2.0f) * 0.5f, 0.05f)
      << "normalised, then (1 - amount) x moveSpeed";
  // 70 frames are about 1.17 s, past the 1.0 given to TrySlowDown. The speed returns to 4, not to
  // the launch's 5.66, because the direction is normalised by then.
  Step(70);
  EXPECT_FALSE(boss->isSlowedDown);
  EXPECT_NEAR(boss->rigidbody->velocity().magnitude(), 4, 0.05f);
  boss->TrySlowDown(0.5f, 1.0f, 0.2f, 3);
  // The count keeps rising across slow-downs and is not cleared when one ends.
  EXPECT_EQ(boss->slowDowns, 2);
  EXPECT_EQ(particlesTaken, 0);
}

}  // namespace
}  // namespace qv
