// The enemy-side health bars: pooled per kind, shown only once hurt, given
// back at death, and all taken back at a run's end.
#include <gtest/gtest.h>

#include <filesystem>

#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHealthBarController.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

// The fixture builds the bar controller by hand under a canvas, with three pools, and links an
// enemy registry to it. The tests then drive enemies through the registry, so bars are taken and
// given back by the game's own path.
class EnemyHealthBarTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::GameObject* canvas = scene().CreateGameObject("GameCanvas");
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* holder = scene().CreateGameObject("Bars", &canvas->transform());
    holder->AddComponent<platform::RectTransform>();
    bars_ = holder->AddComponent<EnemyHealthBarController>();
    platform::GameObject* barTemplate = platform::Resources::LoadTemplate("UI/HealthBar");
    ASSERT_NE(barTemplate, nullptr);
    // The three pools share one template but keep separate lists, so a bar's pool can't be told
    // from its looks. That is what the wrong-pool check below relies on.
    for (auto* slot : {&bars_->enemyHealthBarPool, &bars_->enemyArmorBarPool, &bars_->wallHealthBarPool}) {
      auto* pool = scene().CreateGameObject("Pool", &holder->transform())->AddComponent<EnemyHealthBarPool>();
      pool->prefab.Reset(barTemplate->GetComponent<HealthBar>());
      slot->Reset(pool);
    }
    bars_->Initialize(static_cast<GameController*>(nullptr));
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    // The link reads bars_ when it is called. It must be set before an enemy is added, since that
    // is when the enemy gets its bar.
    registry_->links.HealthBars = [this] { return bars_; };
  }
  // The resource root is static and outlives the test, so it is cleared here for the next one.
  void TearDown() override { platform::Resources::SetRoot({}); }

  Enemy* Make() {
    auto* enemy = scene().CreateGameObject("Enemy")->AddComponent<Enemy>();
    // With 50 health, a hit of 10 only hurts and a following hit of 100 kills.
    enemy->health = 50;
    enemy->useRagdoll = false;
    return enemy;
  }

  EnemyHealthBarController* bars_ = nullptr;
  EnemyController* registry_ = nullptr;
};

TEST_F(EnemyHealthBarTest, ABarShowsOnceHurtAndGoesBackToItsOwnPool) {
  Enemy* enemy = Make();
  registry_->AddAndInitializeEnemy(enemy);
  ASSERT_TRUE(enemy->enemyHealthBar);
  // Kept as a plain pointer so the same bar can still be checked after the enemy's death and
  // recognised on the next enemy.
  HealthBar* bar = enemy->enemyHealthBar.get();
  EXPECT_FALSE(bar->IsShown()) << "full health shows no bar";
  enemy->DoDamage(10, nullptr, false);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_EQ(bars_->enemyHealthBarPool->ActiveCount(), 1);
  enemy->DoDamage(100, nullptr, false);
  EXPECT_EQ(bars_->enemyHealthBarPool->ActiveCount(), 0) << "given back at death";
  EXPECT_FALSE(bar->gameObject()->activeSelf());

  // The next enemy reuses the pooled bar.
  Enemy* next = Make();
  registry_->AddAndInitializeEnemy(next);
  EXPECT_EQ(next->enemyHealthBar.get(), bar);

  // A bar handed to the wrong pool is hidden, not adopted.
  next->enemyHealthBar->gameObject()->SetActive(true);
  bars_->RemoveWallHealthBar(bar);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  // Had the wall pool adopted the bar, two pools could hand out the same object. The enemy pool
  // still counts it as active.
  EXPECT_EQ(bars_->wallHealthBarPool->inactive.size(), 0u);
  EXPECT_EQ(bars_->enemyHealthBarPool->ActiveCount(), 1);

  // A run's end takes every bar back, walls' too.
  const int wall = bars_->TakeWallBar(next->transform(), 30, {0, 50});
  // A handle of 0 is valid, so only a negative one means that no bar was taken.
  ASSERT_GE(wall, 0);
  bars_->ResetEnemyHealthBars();
  EXPECT_EQ(bars_->enemyHealthBarPool->ActiveCount(), 0);
  EXPECT_EQ(bars_->wallHealthBarPool->ActiveCount(), 0);
  // The old handle must find nothing after the reset, rather than a bar that is back in the pool.
  EXPECT_EQ(bars_->WallBar(wall), nullptr);
}

}  // namespace
}  // namespace qv
