// The splitter on its world-1 boss floor: the intro holds it, drops it and
// lets it go; it rolls, rebounds from the walls and hurts the hero by its
// real contact; the hero's own shots split it stage by stage until the floor
// is clear, with exactly one end of the fight.
#include <gtest/gtest.h>

#include "BossFloor.h"
#include "enemies/EnemySettings.h"
#include "enemies/bosses/SplitterBoss.h"

namespace qv {
namespace {

using SplitterFloorTest = BossFloorFixture;

TEST_F(SplitterFloorTest, TheIntroLetsItGoItHurtsTheHeroByContactAndDiesToTheHerosShots) {
  ASSERT_TRUE(Enter("World0", "world0/Boss02"));
  ASSERT_EQ(settings_->enemySettings->splitterBossSettings.iterations.size(), 3u);
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* boss = dynamic_cast<SplitterBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(boss, nullptr) << "the floor's boss is the splitter";

  // Held through the intro (not initialised, nothing on the bar), then freed.
  ASSERT_TRUE(PlayIntro(*boss)) << "the intro lets it go";
  EXPECT_EQ(bar_, 600 + 250 * 2 + 100 * 4);

  // Rolling over the floor, it meets the hero standing in its path by its real contact.
  const platform::Vector3 start = boss->GetPosition();
  platform::Vector3 path = boss->rigidbody->velocity();
  path.y = 0;
  ASSERT_GT(path.magnitude(), 1.0f) << "launched when freed";
  const platform::Vector3 inPath = start + path.normalized() * 4;
  hero_->transform()->SetPosition({inPath.x, hero_->transform()->position().y, inPath.z});
  const int heroHealth = hero_->health;
  for (int i = 0; i < 60 * 10 && hero_->health == heroHealth; ++i) Step();
  EXPECT_LT(hero_->health, heroHealth) << "contact hurts";
  EXPECT_GT((boss->GetPosition() - start).magnitude(), 1.0f) << "it rolls";

  // The hero's shots, aimed at the nearest piece, split it down to nothing.
  ShootUntilCleared(120);
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_EQ(allDied_, 1);
  EXPECT_EQ(bar_, 0);
}

}  // namespace
}  // namespace qv
