// A tree-driven gunner on a built floor of a running game: its tree, read
// from a tree file's text, holds its fire while the hero is out of sight and
// then shoots; the bullet flies from its muzzle and hurts the hero through
// the hero's own contact trigger, and goes back to its pool.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyController.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "run/LevelController.h"
#include "support/GameBoot.h"

namespace {

using platform::Vector3;
namespace bt = platform::bt;

// Sight as a tree asks it: the target within range and no wall in between.
class SeesTarget : public bt::Conditional {
 public:
  bt::Var<bt::SharedGameObject> target;
  float range = 12;
  bt::TaskStatus OnUpdate() override {
    const platform::GameObject* t = target.IsValid() ? target.Value().get() : nullptr;
    platform::GameObject* self = Holder();
    if (!t || !self) return bt::TaskStatus::Failure;
    Vector3 from = self->transform().position(), to = t->transform().position();
    from.y = to.y = 1;
    const float distance = Vector3::Distance(from, to);
    if (distance > range) return bt::TaskStatus::Failure;
    const int walls = (1 << 10) | (1 << 27);
    return platform::Physics::Raycast(from, (to - from).normalized(), distance, walls) ? bt::TaskStatus::Failure
                                                                                       : bt::TaskStatus::Success;
  }
  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("range", range);
  }
};

// Shoot whenever the target is seen, at most once a second.
constexpr const char* kGunnerTree = R"({
  "variables": [
    {"name": "Target", "type": "SharedGameObject"},
    {"name": "Gun", "type": "SharedWeapon",
     "value": {"socketPath": "Muzzle", "amount": 1, "spread": 0, "damage": 9,
               "speed": {"min": 12, "max": 12}, "bounces": 0}}
  ],
  "root": {"task": "Repeater", "fields": {"repeatForever": true}, "children": [
    {"task": "Sequence", "children": [
      {"task": "SeesTarget", "fields": {"target": {"var": "Target"}, "range": 12}},
      {"task": "Cooldown", "fields": {"duration": 1}, "children": [
        {"task": "ShootWeapon", "fields": {"target": {"var": "Target"}, "weapon": {"var": "Gun"}}}]}]}]}
})";

class EnemyFire : public testsupport::GameTest {};

TEST_F(EnemyFire, ATreeGunnerThatSeesTheHeroShootsItThroughItsContactTrigger) {
  bt::TaskRegistry::Global().Add<SeesTarget>("SeesTarget");
  ReturningPlayer();
  qv::GameController* hub = LaunchIntoWorldZeroRun();
  ASSERT_TRUE(hub);
  qv::EnemyController* registry = hub->levelController.Get()->enemyController.get();
  qv::PlayerInstance* hero = hub->playerController->Player();
  ASSERT_TRUE(registry && hero);
  ASSERT_TRUE(StepUntil([&] { return registry->EnemiesEnabled(); }, 600));
  // The floor's own enemies neither hurt by touch nor draw the hero's fire elsewhere.
  for (auto& e : registry->activeEnemies)
    if (auto* classic = dynamic_cast<qv::Enemy*>(e.get())) classic->collisionDamage = 0;
  hero->health = hero->maxHealth = 1000;

  // A clear line from the hero: the first direction with no wall for 8 units.
  const Vector3 heroAt = hero->transform()->position();
  Vector3 side{0, 0, 0};
  for (Vector3 d : {Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, -1}})
    if (!platform::Physics::Raycast(heroAt + Vector3{0, 1, 0}, d, 8.5f, (1 << 10) | (1 << 27))) {
      side = d;
      break;
    }
  ASSERT_NE(side, (Vector3{0, 0, 0})) << "the hero stands in the open somewhere";

  // The gunner: an enemy of the floor with a muzzle at chest height and the tree.
  platform::Scene& scene = engine().activeScene();
  platform::GameObject* gunner = scene.CreateGameObject("Gunner", hero->transform()->parent());
  gunner->SetLayer(12);
  gunner->transform().SetPosition(heroAt + side * 40);  // out of sight to begin with
  auto* enemy = gunner->AddComponent<qv::Enemy>();
  enemy->useRagdoll = false;
  enemy->collisionDamage = 0;
  platform::GameObject* muzzle = scene.CreateGameObject("Muzzle", &gunner->transform());
  muzzle->transform().SetLocalPosition(Vector3{0, 0.9f, 0} - side * 0.6f);
  auto* tree = gunner->AddComponent<platform::BehaviorTree>();
  tree->SetTree(bt::TreeAsset::FromJson(platform::serial::Json::parse(kGunnerTree), "Gunner")->Instantiate());
  registry->AddAndInitializeEnemy(enemy);
  enemy->isTargetable = false;  // the hero's shots go elsewhere
  auto target = tree->GetTree()->GetVariable<bt::SharedGameObject>("Target");
  ASSERT_TRUE(target);
  target->SetValue(platform::Ref<platform::GameObject>(hero->gameObject()));

  int shots = 0;
  registry->OnEnemyShots.AddListener(this, "TestShots", [&](int n) { shots += n; });
  qv::BulletPool* pool = hub->projectileController->GetDefaultEnemyProjectilePool();
  ASSERT_TRUE(pool);
  auto inFlight = [&] {
    int n = 0;
    for (const auto& b : pool->active)
      if (b && b->gameObject()->activeSelf()) ++n;
    return n;
  };
  tree->EnableBehavior();
  Step(90);
  EXPECT_EQ(shots, 0) << "out of sight, it holds its fire";
  EXPECT_EQ(hero->health, 1000);

  // Within sight: one shot, which reaches the hero and hurts it once.
  gunner->transform().SetPosition(heroAt + side * 8);
  ASSERT_TRUE(StepUntil([&] { return shots > 0; }, 30));
  EXPECT_EQ(shots, 1);
  ASSERT_EQ(inFlight(), 1);
  const int expected = registry->AdjustDamageForCurrentLevel(9);
  hero->currentHitCooldown = 0;
  ASSERT_TRUE(StepUntil([&] { return hero->health < 1000; }, 90)) << "the bullet reaches the hero";
  EXPECT_EQ(hero->health, 1000 - expected);
  EXPECT_EQ(inFlight(), 0) << "the bullet ended on the hero, back in its pool";
  registry->OnEnemyShots.RemoveListenersOf(this);
}

}  // namespace
