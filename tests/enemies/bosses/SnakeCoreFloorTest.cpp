// The snake and the core on their world-3 boss floors: the intro holds the
// boss and lets it go, the boss hurts the hero through the game's own paths
// (the snake's head and chain by touch, the core's bullets, missiles and
// spawned enemies), the hero's own fire kills it, and the floor clears with
// exactly one end of the fight.
#include <gtest/gtest.h>

#include <set>

#include "../BossFloor.h"
#include "enemies/EnemySettings.h"
#include "enemies/bosses/CoreBoss.h"
#include "enemies/bosses/SnakeBoss.h"

namespace qv {
namespace {

using BossFloors = BossFloorFixture;

TEST_F(BossFloors, TheSnakeCoilsAfterItsIntroBitesByTouchAndDiesToTheHerosShots) {
  auto level = Enter("World2", "world2/Boss02");
  ASSERT_TRUE(level);
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* snake = dynamic_cast<SnakeBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(snake, nullptr) << "the floor's boss is the snake";
  ASSERT_TRUE(registry_->bossSequence);
  Step(30);
  EXPECT_TRUE(snake->segments().empty()) << "no chain while the intro holds it";
  ASSERT_TRUE(PlayIntro(*snake));
  EXPECT_EQ(bar_, settings_->enemySettings->snakeBossSettings.health);
  EXPECT_EQ(snake->segments().size(), 5u);

  // The walls keep it in: the head never leaves the floor's walled box.
  const platform::Bounds walls = level->loadedLevelData->CalculateLevelBounds();
  const platform::Ref<SnakeBoss> head(snake);
  int stepsOutside = 0;
  auto inside = [&] {
    if (!head) return;
    const platform::Vector3 p = head->GetPosition();
    if (p.x < walls.min().x || p.x > walls.max().x || p.z < walls.min().z || p.z > walls.max().z) ++stepsOutside;
  };

  // It glides: a wall sends it onto a curve past the hero.
  const platform::Vector3 start = snake->GetPosition();
  for (int i = 0; i < 60 * 3; ++i) {
    Step();
    inside();
  }
  EXPECT_GT((snake->GetPosition() - start).magnitude(), 2.0f);
  EXPECT_GT(snake->curveIndex() + static_cast<int>(snake->endPos().magnitude()), 0) << "a path was made";

  // The hero standing where the chain passes is hurt by touch.
  const int heroHealth = hero_->health;
  for (int i = 0; i < 60 * 10 && hero_->health == heroHealth; ++i) {
    const platform::Vector3 ahead = snake->GetPosition() + snake->moveDir() * 2.5f;
    hero_->transform()->SetPosition({ahead.x, hero_->transform()->position().y, ahead.z});
    Step();
    inside();
  }
  EXPECT_LT(hero_->health, heroHealth) << "touching the snake hurts";

  // So does its chain, well away from the head; and the chain shoves neither
  // the hero nor its own head (the head kept inside the walls below).
  ASSERT_FALSE(snake->segments().empty());
  const int beforeChain = hero_->health;
  bool chainTouched = false;
  for (int i = 0; i < 60 * 10 && hero_->health == beforeChain; ++i) {
    hero_->currentHitCooldown = 0;
    const platform::Vector3 tail = snake->segments().back()->transform()->position();
    const bool apart = (tail - snake->GetPosition()).magnitude() > 4.0f;
    hero_->transform()->SetPosition(apart ? platform::Vector3{tail.x, hero_->transform()->position().y, tail.z}
                                          : spawn_);
    chainTouched = chainTouched || apart;
    Step();
    inside();
  }
  EXPECT_TRUE(chainTouched);
  EXPECT_LT(hero_->health, beforeChain) << "touching the chain hurts";

  // Back on its spawn point, the hero shoots it down; segments fall off on the way.
  hero_->transform()->SetPosition(level->loadedLevelData->playerSpawnPoint);
  bool lostOne = false;
  for (int i = 0; i < 180 && !registry_->EnemiesCleared(); ++i) {
    ShootUntilCleared(0.5);
    inside();
    lostOne = lostOne || (head && head->segments().size() < 5);
  }
  EXPECT_EQ(stepsOutside, 0) << "the head went through the walls";
  EXPECT_TRUE(lostOne);
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_EQ(allDied_, 1);
  EXPECT_EQ(bar_, 0);
  Step(2);
  EXPECT_TRUE(scene().FindObjectsOfType<SnakeBody>().empty());
}

TEST_F(BossFloors, TheCoreRaisesItsModulesAfterItsIntroHurtsTheHeroAndDiesToTheHerosShots) {
  auto level = Enter("World2", "world2/Boss01");
  ASSERT_TRUE(level);
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* core = dynamic_cast<CoreBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(core, nullptr) << "the floor's boss is the core";
  EXPECT_EQ(core->GetProjectilePool(), fire_->GetDefaultEnemyProjectilePool()) << "handed over by the registry";
  ASSERT_TRUE(PlayIntro(*core));
  EXPECT_EQ(bar_, settings_->enemySettings->coreBossSettings.health);

  // Modules take turns; the hero, standing still, is hurt by what they send.
  const int heroHealth = hero_->health;
  std::set<const CoreBossModules*> raised;
  for (int i = 0; i < 60 * 60 && (hero_->health == heroHealth || raised.size() < 2); ++i) {
    if (core->isAttacking()) raised.insert(core->currentModule());
    Step();
  }
  EXPECT_GE(raised.size(), 2u);
  EXPECT_LT(hero_->health, heroHealth) << "the core's attacks reach the hero";

  // From its spawn point (nothing stands between it and the core there), pushed back as it is hit.
  for (int i = 0; i < 600 && !registry_->EnemiesCleared(); ++i) {
    hero_->transform()->SetPosition(level->loadedLevelData->playerSpawnPoint);
    ShootUntilCleared(0.5);
  }
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_EQ(allDied_, 1);
  EXPECT_EQ(bar_, 0);
}

}  // namespace
}  // namespace qv

