// A hero's bullet in flight reaches a tree enemy through its contact, and the
// enemy's tree hears who shot it.
#include <gtest/gtest.h>

#include "FireFixture.h"
#include "player/EnemyTrigger.h"
#include "enemies/NewEnemy.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/physics/SphereCollider.h"

namespace firetest {
namespace {

using platform::Vector3;

// Fires one real projectile at an enemy driven by a behaviour tree and follows the hit to its end.
// The bullet flies through stepped frames into the trigger child, whose EnemyTrigger leads to the
// enemy; the enemy loses health and raises OnHitEvent on its tree. The tree, its event and the
// trigger are all in place before the enemy is initialized.
class TreeEnemyHitTest : public FireTest {};

TEST_F(TreeEnemyHitTest, AFlyingBulletHurtsATreeEnemyAndItsTreeHearsTheShooter) {
  platform::GameObject* go = scene().CreateGameObject("TreeGrunt");
  go->SetLayer(12);
  go->transform().SetPosition({0, 0, 5});
  go->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
  auto* tree = go->AddComponent<platform::BehaviorTree>();
  auto made = std::make_unique<platform::bt::Tree>();
  // An idle root gives the tree nothing to do by itself, so what the test sees comes from the
  // event alone.
  made->SetRoot(std::make_unique<platform::bt::Idle>());
  platform::GameObject* shooter = nullptr;
  int hits = 0;
  // The handler writes to locals of the test by reference, which is fine as long as the steps run
  // inside this test body.
  made->RegisterEvent<platform::GameObject*, const qv::Projectile*, Vector3>(
      "OnHitEvent", [&](platform::GameObject* by, const qv::Projectile* shot, Vector3) {
        ++hits;
        shooter = by;
        EXPECT_NE(shot, nullptr);
      });
  tree->SetTree(std::move(made));
  auto* enemy = go->AddComponent<qv::NewEnemy>();
  enemy->health = 100;
  enemy->useRagdoll = false;
  // Bullets meet enemies through the enemy's hit trigger, as on the floors.
  platform::GameObject* hitZone = scene().CreateGameObject("Trigger", &go->transform());
  hitZone->SetLayer(12);
  auto* zone = hitZone->AddComponent<platform::SphereCollider>();
  // The trigger reaches 0.6 and the body 0.5, so a bullet from outside touches the trigger first.
  zone->SetRadius(0.6f);
  zone->SetIsTrigger(true);
  hitZone->AddComponent<qv::EnemyTrigger>()->enemy.Reset(enemy);
  enemy->Initialize(hub_);

  qv::Projectile shot = controller_->CreateNewBaseProjectile({0, 0, 0}, {0, 0, 1});
  shot.speed = 20;
  shot.damage = 25;
  // No critical hit, so the health left is exactly 100 - 25 = 75.
  shot.critChance = 0;
  controller_->FireProjectile(playerTemplate_, shot, controller_);
  // At speed 20 the 5 units take about a quarter of a second. The loop stops at the first hit, and
  // the limit of 60 frames ends it if the bullet misses.
  for (int i = 0; i < 60 && hits == 0; ++i) Step();
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(enemy->health, 75);
  EXPECT_EQ(shooter, controller_->gameObject());
}

}  // namespace
}  // namespace firetest
