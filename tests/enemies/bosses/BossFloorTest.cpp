// Each hand-coded boss on its own boss floor, built from the real level and
// content with the hub's settings and the hero's fire: the intro holds it and
// lets it go, it adds itself to the boss bar, it hurts the hero through its
// real attack paths, and it dies to the hero's shots; the floor then clears
// with exactly one end of the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/NewBoss.h"
#include "enemies/bosses/GiantBatBoss.h"
#include "enemies/bosses/TitanBoss.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "../BossFloor.h"

namespace qv {
namespace {

class BossFloorTest : public BossFloorFixture {
 protected:
  void FightThroughStages(const std::string& level, const std::vector<std::string>& stages);
  void FightTheTitan(const std::string& world, const std::string& level, TitanBoss*& met);
};

TEST_F(BossFloorTest, TheGiantBatOnWorldOnesFirstBossFloor) {
  ASSERT_TRUE(Enter("World0", "world0/Boss01"));
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* bat = dynamic_cast<GiantBatBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(bat, nullptr) << "the floor's boss is the giant bat";
  ASSERT_TRUE(PlayIntro(*bat)) << "the intro lets it go";
  EXPECT_EQ(bar_, bat->health) << "its health on the boss bar";

  // Its eggs through their explosions, its slam through the landing: forced in turn.
  bat->useDebug = true;
  for (GiantBatAttack attack : {GiantBatAttack::EGG, GiantBatAttack::STOMP}) {
    SCOPED_TRACE(static_cast<int>(attack));
    bat->forcedAttack = attack;
    // Standing still where the bat aims.
    EXPECT_TRUE(HurtWithin(20)) << "the attack reached the hero";
    for (int i = 0; i < 60 * 20 && bat->isAttacking(); ++i) Step();
  }
  bat->useDebug = false;

  ShootUntilCleared(120);
  EXPECT_TRUE(registry_->EnemiesCleared()) << "the bat and its hatchlings fell to the hero's fire";
  EXPECT_FALSE(bat->IsAlive());
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_EQ(allDied_, 1);
}

// A titan's floor fought through; `met` is the titan found there.
void BossFloorTest::FightTheTitan(const std::string& world, const std::string& level, TitanBoss*& met) {
  ASSERT_TRUE(Enter(world, level));
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* titan = dynamic_cast<TitanBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(titan, nullptr) << "the floor's boss is a titan";
  met = titan;
  ASSERT_TRUE(PlayIntro(*titan)) << "the intro lets it go";
  EXPECT_EQ(bar_, titan->health) << "the titan adds its health to the boss bar through the registry";
  EXPECT_GT(bar_, 0);

  // The thrown boulder's explosion where the hero stands, then the stomp beside it.
  titan->testing = true;
  for (TitanBossAttack attack : {TitanBossAttack::OBJECT_THROW, TitanBossAttack::FOOT_STOMP}) {
    SCOPED_TRACE(static_cast<int>(attack));
    titan->forceAttackState = attack;
    const bool stomp = attack == TitanBossAttack::FOOT_STOMP;
    EXPECT_TRUE(HurtWithin(20, [&] {
      // For the stomp the hero keeps beside it.
      if (stomp) {
        const platform::Vector3 at = titan->transform()->position() + platform::Vector3{0, 0, 2.5f};
        hero_->transform()->SetPosition({at.x, hero_->transform()->position().y, at.z});
      }
    })) << "the attack reached the hero";
    for (int i = 0; i < 60 * 10 && titan->currentState() == TitanState::ATTACKING; ++i) Step();
  }
  titan->testing = false;

  ShootUntilCleared(120);
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_FALSE(titan->IsAlive());
  EXPECT_EQ(bar_, 0) << "the bar emptied with the damage done";
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_EQ(allDied_, 1);
}

TEST_F(BossFloorTest, TheTitanOnWorldTwosFirstBossFloor) {
  TitanBoss* titan = nullptr;
  FightTheTitan("World1", "world1/Boss01", titan);
  if (HasFatalFailure()) return;
  EXPECT_EQ(titan->gameObject()->name().rfind("Boss_Titan", 0), 0u);
}

// World 4's first boss floor has a titan of its own, quicker and with wider blows than world 2's.
TEST_F(BossFloorTest, TheDrownedTitanOnWorldFoursFirstBossFloor) {
  TitanBoss* titan = nullptr;
  FightTheTitan("World3", "world3/Boss01", titan);
  if (HasFatalFailure()) return;
  EXPECT_EQ(titan->gameObject()->name().rfind("Boss_Titan_3", 0), 0u);
  const auto* own = platform::Resources::LoadTemplate("Enemies/Bosses/Boss_Titan_3")->GetComponent<TitanBoss>();
  const auto* worldTwos = platform::Resources::LoadTemplate("Enemies/Bosses/Boss_Titan")->GetComponent<TitanBoss>();
  ASSERT_TRUE(own && worldTwos);
  EXPECT_GT(own->stompRadius, worldTwos->stompRadius);
  EXPECT_GT(own->jumpLandingAOE, worldTwos->jumpLandingAOE);
  EXPECT_GT(own->moveSpeed, worldTwos->moveSpeed);
  EXPECT_LT(own->timeBetweenAttacksGraph.Evaluate(1), worldTwos->timeBetweenAttacksGraph.Evaluate(1));
}

// The tree bosses hand over to their next stage near the end of each stage's
// health; only the last stage's death ends the fight.
void BossFloorTest::FightThroughStages(const std::string& level, const std::vector<std::string>& stages) {
  ASSERT_TRUE(Enter("World4", level));
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* boss = dynamic_cast<NewBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(boss, nullptr) << "a tree boss";
  EXPECT_EQ(boss->gameObject()->name().rfind(stages[0], 0), 0u) << boss->gameObject()->name();
  ASSERT_TRUE(PlayIntro(*boss)) << "the intro lets it go";
  EXPECT_TRUE(boss->IsTargetable()) << "activated at the intro's end";
  Step();
  const int firstStage = boss->maxHealth;
  EXPECT_GT(firstStage, 0);
  EXPECT_EQ(bar_, firstStage) << "its tree put its loaded health on the bar";

  // Standing where it aims, the hero is hurt by its attacks.
  EXPECT_TRUE(HurtWithin(20)) << "the boss's attacks reach the hero";

  // The hero's fire through every stage.
  std::vector<std::string> met;
  for (int i = 0; i < 60 * 240 && !registry_->EnemiesCleared(); ++i) {
    for (const auto& e : registry_->activeEnemies) {
      if (!e || !e->IsBoss() || !e->IsAlive()) continue;
      const std::string name = e->gameObject()->name();
      for (const std::string& s : stages)
        if (name.rfind(s, 0) == 0 && std::find(met.begin(), met.end(), s) == met.end()) {
          met.push_back(s);
          EXPECT_TRUE(e->IsTargetable()) << s << " can be aimed at as soon as it appears";
        }
    }
    StepAside();
    ShootUntilCleared(1.0f / 60.0f);
  }
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_EQ(met, stages) << "each stage fought in turn";
  EXPECT_EQ(endsOfFight_, 1) << "only the last stage ends the fight";
  EXPECT_EQ(allDied_, 1);
}

TEST_F(BossFloorTest, TheCrabKingOnWorldFivesFirstBossFloorFightsThroughItsStages) {
  FightThroughStages("world4/Boss01", {"Boss_CrabKing_S1", "Boss_CrabKing_S2", "Boss_CrabKing_S3"});
}

TEST_F(BossFloorTest, TheCoolBossOnWorldFivesSecondBossFloorFightsThroughItsStages) {
  FightThroughStages("world4/Boss02", {"Boss_Cool_S1", "Boss_Cool_S2", "Boss_Cool_S3"});
}

}  // namespace
}  // namespace qv
