// The game's own enemy templates and trees on a floor of a running game:
// each shooter and thrower that has the hero in sight hurts it with what it
// fires (not by touch), a gunner holds its fire behind a pillar, the healer
// mends a hurt neighbour, the shield enemy's raised shield stops the hero's
// bullets, the pack leader calls its minions in, and every kind placed on the
// floor is drawn standing on it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/NewEnemy.h"
#include "platform/physics/BoxCollider.h"
#include "player/IDamageable.h"
#include "platform/assets/Resources.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "support/DrawnBounds.h"
#include "support/GameBoot.h"
#include "platform/bt/BehaviorTree.h"

namespace {

using platform::Vector3;

class EnemyKinds : public testsupport::GameTest {
 protected:
  // A run on world 0 whose own enemies keep still, and a hero who outlasts anything.
  void SetUp() override {
    GameTest::SetUp();
    ReturningPlayer();
    hub_ = LaunchIntoWorldZeroRun();
    ASSERT_TRUE(hub_);
    registry_ = hub_->levelController.Get()->enemyController.get();
    hero_ = hub_->playerController->Player();
    ASSERT_TRUE(registry_ && hero_);
    ASSERT_TRUE(StepUntil([&] { return registry_->EnemiesEnabled(); }, 600));
    // The floor's own enemies stay (a cleared floor spares the hero) but do nothing.
    for (auto& e : registry_->activeEnemies) {
      if (!e) continue;
      if (auto* tree = e->gameObject()->GetComponent<platform::BehaviorTree>()) tree->DisableBehavior();
      if (auto* classic = dynamic_cast<qv::Enemy*>(e.get())) classic->collisionDamage = 0;
      e->isTargetable = false;
    }
    Step(90);  // the hero's shots already flying at them land
    hero_->health = hero_->maxHealth = 100000;
    // A clear line from the hero: the first way with no wall for 9 units.
    const Vector3 at = hero_->transform()->position();
    for (Vector3 d : {Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, -1}})
      if (!platform::Physics::Raycast(at + Vector3{0, 1, 0}, d, 9.0f, (1 << 10) | (1 << 27))) {
        side_ = d;
        break;
      }
    ASSERT_NE(side_, (Vector3{0, 0, 0})) << "the hero stands in the open somewhere";
  }

  // A copy of the kind's template `distance` from the hero, facing it, on the floor.
  qv::EnemyBase* Place(const std::string& kind, float distance) {
    platform::GameObject* t = platform::Resources::LoadTemplate("Enemies/" + kind);
    EXPECT_TRUE(t) << kind;
    if (!t) return nullptr;
    const Vector3 at = hero_->transform()->position() + side_ * distance;
    platform::GameObject* copy = engine().activeScene().Instantiate(
        *t, at, platform::Quaternion::LookRotation(side_ * -1.0f), hero_->transform()->parent());
    auto* enemy = copy->GetComponent<qv::EnemyBase>();
    registry_->AddAndInitializeEnemy(enemy);
    enemy->isTargetable = false;  // the hero's own shots go nowhere
    if (auto* classic = dynamic_cast<qv::Enemy*>(enemy)) classic->collisionDamage = 0;
    return enemy;
  }

  // A tree enemy's own death: through its damage contract.
  static void Kill(qv::EnemyBase* enemy) {
    if (qv::IDamageable* d = enemy ? enemy->Damageable() : nullptr) d->TakeDamage(qv::Damage(1000000, false, false, false));
  }

  qv::GameController* hub_ = nullptr;
  qv::EnemyController* registry_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  Vector3 side_{0, 0, 0};
};

TEST_F(EnemyKinds, EachShooterAndThrowerHurtsTheHeroWithWhatItFires) {
  for (const char* kind : {"RangedEnemy", "ShotgunEnemy", "DualWieldEnemy", "MadRangedEnemy", "DrifterEnemy",
                           "GrenadeLobberEnemy", "GrenadeMultiEnemy", "TriGrenadeEnemy", "FireworkEnemy"}) {
    SCOPED_TRACE(kind);
    int shots = 0;
    registry_->OnEnemyShots.AddListener(this, "KindShots", [&](int n) { shots += n; });
    hero_->health = hero_->maxHealth;
    qv::EnemyBase* enemy = Place(kind, 6);
    ASSERT_TRUE(enemy);
    const bool hurt = StepUntil([&] { return hero_->health < hero_->maxHealth; }, 60 * 10);
    EXPECT_TRUE(hurt) << "the hero was not hurt within 10 s";
    EXPECT_GT(shots, 0) << "it fired nothing";
    registry_->OnEnemyShots.RemoveListenersOf(this);
    EXPECT_TRUE(enemy->Damageable()) << "a tree kind runs on the tree enemy";
    Kill(enemy);
    EXPECT_FALSE(enemy->IsAlive());
    Step(60 * 3);  // what is still in flight lands
  }
}

TEST_F(EnemyKinds, AGunnerHoldsItsFireWhileAPillarHidesTheHero) {
  int shots = 0;
  registry_->OnEnemyShots.AddListener(this, "PillarShots", [&](int n) { shots += n; });
  qv::EnemyBase* gunner = Place("RangedEnemy", 7);
  ASSERT_TRUE(gunner);
  gunner->navMeshAgent->SetSpeed(0);  // it stays where the pillar hides it
  // A wall-layer pillar halfway, as tall as the hero and the gunner.
  platform::GameObject* pillar = engine().activeScene().CreateGameObject("Pillar", hero_->transform()->parent());
  pillar->SetLayer(10);
  pillar->transform().SetPosition(hero_->transform()->position() + side_ * 3.5f + Vector3{0, 1, 0});
  pillar->AddComponent<platform::BoxCollider>()->SetSize({1.2f, 2, 1.2f});
  Step(60 * 4);
  EXPECT_EQ(shots, 0) << "it shot through the pillar";
  engine().activeScene().Destroy(pillar);
  EXPECT_TRUE(StepUntil([&] { return shots > 0; }, 60 * 4)) << "in the open it fires";
  registry_->OnEnemyShots.RemoveListenersOf(this);
}

TEST_F(EnemyKinds, TheHealerMendsAHurtNeighbourUpToItsHealth) {
  qv::EnemyBase* healer = Place("HealerEnemy", 7);
  qv::EnemyBase* ally = Place("ShieldEnemy", 8);
  ASSERT_TRUE(healer && ally);
  ASSERT_TRUE(ally->Damageable());
  healer->navMeshAgent->SetSpeed(0);  // it heals from where it stands
  ally->gameObject()->GetComponent<platform::BehaviorTree>()->DisableBehavior();  // it keeps still beside the healer
  const int full = ally->maxHealth;
  ASSERT_GT(full, 3);
  ally->Damageable()->ReceiveHitOther(hero_->gameObject(), hero_->gameObject(), qv::Damage(full - 2, false, false, false));
  ASSERT_EQ(ally->health, 2);
  EXPECT_TRUE(StepUntil([&] { return ally->health > 2; }, 60 * 5)) << "no heal reached the ally";
  EXPECT_TRUE(StepUntil([&] { return ally->health == full; }, 60 * 60)) << "healed back to full";
  Step(60 * 4);
  EXPECT_EQ(ally->health, full) << "a heal never lifts health past its maximum";
  Kill(ally);
  const int before = ally->health;
  Step(60 * 4);
  EXPECT_EQ(ally->health, before) << "the dead are not healed";
}

TEST_F(EnemyKinds, TheShieldEnemysRaisedShieldStopsTheHerosBullets) {
  auto* shield = dynamic_cast<qv::NewEnemy*>(Place("ShieldEnemy", 9));
  ASSERT_TRUE(shield);
  shield->navMeshAgent->SetSpeed(0);  // it faces the hero from where it stands
  shield->isTargetable = true;        // the hero aims at it alone
  int blocked = 0, hurt = 0;
  shield->OnHit.AddListener(this, "ShieldHurt", [&](int) { ++hurt; });
  platform::bt::Tree* tree = shield->BehaviorTree()->GetTree();
  ASSERT_TRUE(tree);
  tree->RegisterEvent<platform::GameObject*, const qv::Projectile*, Vector3>(
      "OnHitEvent", [&](platform::GameObject*, const qv::Projectile*, Vector3) { blocked += shield->BlockAllDamage(); });
  ASSERT_TRUE(StepUntil([&] { return shield->BlockAllDamage(); }, 60 * 2)) << "the hero in front raises the shield";
  const int health = shield->health;
  ASSERT_TRUE(StepUntil([&] { return blocked >= 2 || !shield->BlockAllDamage(); }, 60 * 3));
  EXPECT_GE(blocked, 2) << "the hero's bullets reached the raised shield";
  EXPECT_EQ(hurt, 0);
  EXPECT_EQ(shield->health, health) << "the raised shield let damage through";
  // It lowers the shield in turn, and then the bullets hurt it.
  EXPECT_TRUE(StepUntil([&] { return hurt > 0; }, 60 * 6)) << "lowered, it takes the hero's shots";
  EXPECT_LT(shield->health, health);
  shield->OnHit.RemoveListenersOf(this);
}

TEST_F(EnemyKinds, ThePackLeaderCallsItsMinionsIn) {
  const size_t before = registry_->activeEnemies.size();
  ASSERT_TRUE(Place("PackEnemy", 8));
  auto minions = [&] {
    int n = 0;
    for (auto& e : registry_->activeEnemies) n += e && e->type == qv::EnemyType::LittlePackEnemy;
    return n;
  };
  EXPECT_TRUE(StepUntil([&] { return minions() > 0; }, 60 * 8)) << "no minion came";
  EXPECT_GT(registry_->activeEnemies.size(), before + 1) << "the minion joined the floor's enemies";
}

TEST_F(EnemyKinds, EveryKindPlacedOnTheFloorIsDrawnStandingOnIt) {
  namespace fs = std::filesystem;
  const std::set<std::string> airborne = {"BatEnemy", "DrifterEnemy", "PhantomEnemy"};
  const float floorY = hero_->transform()->position().y;  // the hero stands on the floor
  std::vector<std::string> wrong;
  int placed = 0;
  for (const auto& file : fs::directory_iterator(fs::path(GATERUN_SOURCE_DIR) / "content/resources/Enemies")) {
    if (file.path().extension() != ".json") continue;
    const std::string kind = file.path().stem().string();
    if (!platform::Resources::LoadTemplate("Enemies/" + kind)->GetComponent<qv::EnemyBase>()) continue;
    qv::EnemyBase* enemy = Place(kind, 6);
    ASSERT_TRUE(enemy) << kind;
    if (auto* tree = enemy->gameObject()->GetComponent<platform::BehaviorTree>()) tree->DisableBehavior();
    Step(2);  // its agent has set it on the floor's navigation mesh
    const float above = testsupport::LowestDrawnPoint(*enemy->gameObject()) - floorY;
    ++placed;
    if (airborne.count(kind) ? above < 0.1f : std::abs(above) > 0.15f)
      wrong.push_back(kind + " drawn from " + std::to_string(above) + " above the floor");
    registry_->EnemyDestroyed(enemy);
    engine().activeScene().Destroy(enemy->gameObject());
    Step(1);
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_GE(placed, 20);
}

}  // namespace
