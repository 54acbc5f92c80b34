// The enemy registry: registration and wake-up, replacement and stat
// overrides, deaths and counts, and the queries the hero's shots use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameController.h"
#include "enemies/Boss.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "player/IDamageable.h"
#include "player/Projectile.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

// Stands in for the tree family: hurt only through IDamageable.
class TreeEnemy : public EnemyBase, public IDamageable {
  PLATFORM_COMPONENT(TreeEnemy)
 public:
  // While set, TakeDamage returns without effect, which gives a tree enemy that survives being
  // hit.
  bool blocksDamage = false;
  // Reaches the IDamageable side of this object from a plain EnemyBase pointer.
  IDamageable* Damageable() override { return this; }
  int CurrentHealth() const override { return health; }
  int MaxHealth() const override { return maxHealth; }
  bool IsAlive() const override { return alive; }
  void ReceiveHitProjectile(ProjectileBase*, const Projectile&) override {}
  void ReceiveHitOther(platform::GameObject*, platform::GameObject*, Damage d) override { TakeDamage(d); }
  void TakeDamage(Damage d) override {
    // The alive check makes death happen once: a hit on a dead enemy returns here and can't report
    // it to the registry again.
    if (!alive || blocksDamage) return;
    // Clamped so that damage beyond the health left lands exactly on 0, the value the death test
    // on the next line compares with.
    health = std::max(0, health - d.amount);
    if (health == 0) Die();
  }
  void Heal(Damage) override {}
  void Die() override {
    // Cleared before the registry is told, so a listener that hits this enemy again during its own
    // death is turned away by TakeDamage.
    alive = false;
    if (registry) registry->EnemyDestroyed(this);
  }
  // Passes on the base's fields alone. blocksDamage is not among them, so it is set in code.
  template <class V>
  void Fields(V& v) {
    EnemyBase::Fields(v);
  }
};

class TreeBoss : public TreeEnemy {
  PLATFORM_COMPONENT(TreeBoss)
 public:
  bool IsBoss() const override { return true; }
};

// The template written by BundleWith repeats this layer as a literal 12, so the two must change
// together.
constexpr int kEnemiesLayer = 12;
constexpr int kWallsLayer = 10;

// Sets up a registry whose links are answered by the test instead of a running game. Enemies come
// from Make as bare scene objects and count for nothing until a test hands them to SetupEnemies or
// AddAndInitializeEnemy. Tests of replacement also call BundleWith first, because replacements are
// instantiated from the global resource bundle.
class EnemyControllerTest : public testsupport::SceneTest {
 protected:
  EnemyControllerTest() {
    platform::ComponentRegistry::Templates().Add<TreeEnemy>("TreeEnemy");
    platform::ComponentRegistry::Templates().Add<TreeBoss>("TreeBoss");
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    // This link and TutorialMode read members of the fixture at each call, so a test can change
    // the answer midway without linking again.
    registry_->links.FirstRunCompleted = [this] { return completed_; };
    registry_->links.CurrentFloor = [] { return 4; };
    registry_->links.WorldDamageMultiplier = [] { return 1.5f; };
    // Only damage at level 3 is raised, so reading the wrong level shows in the result: on floor
    // 4, a base of 5 gives 9 with 1.2, but floor(1.5 x 5) = 7 with 1.0.
    registry_->links.Difficulty = [](InternalUpgradeID id, int level) {
      return id == InternalUpgradeID::EnemyDamage && level == 3 ? 1.2f : 1.0f;
    };
    registry_->links.TutorialMode = [this] { return tutorial_; };
  }
  ~EnemyControllerTest() override {
    // The bundle is global, so it is dropped here to keep it from the next test, and before the
    // directory it was loaded from is deleted.
    GameController::resourceBundle().reset();
    if (!bundleDir_.empty()) std::filesystem::remove_all(bundleDir_);
  }

  // Makes an enemy without registering it. The box sits on the enemy's own object and layer, which
  // the line of sight test depends on, and ragdolls are off because these objects have no bones.
  template <class T = Enemy>
  T* Make(const char* name, platform::Vector3 at, EnemyType type = EnemyType::Enemy) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(kEnemiesLayer);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    auto* enemy = go->AddComponent<T>();
    enemy->type = type;
    enemy->useRagdoll = false;
    return enemy;
  }
  // Copies plain pointers in registry order, so a test can compare the list with the enemies it
  // expects, order included.
  std::vector<EnemyBase*> All() const {
    std::vector<EnemyBase*> out;
    for (auto& e : registry_->activeEnemies) out.push_back(e.get());
    return out;
  }
  // A bundle holding one enemy template of the given kind name.
  void BundleWith(const std::string& kind) {
    // The test's name is part of the path, so two tests of this suite don't write into the same
    // directory.
    bundleDir_ = std::filesystem::temp_directory_path() /
                 ("gaterun-enemy-bundle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(bundleDir_ / "Enemies");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the bundle is loaded. The 90 degree turn is there to be found again on a spawned
    // copy.
    std::ofstream(bundleDir_ / "Enemies" / (kind + ".json"))
        << R"({"name": ")" << kind << R"(", "layer": 12, "rotation": [0, 90, 0],
              "components": [{"type": "Enemy", "fields": {"type": ")" << kind << R"(", "useRagdoll": false}}]})";
    GameController::resourceBundle() = platform::AssetBundle::LoadFromFile(bundleDir_);
  }

  EnemyController* registry_ = nullptr;
  bool completed_ = true;
  bool tutorial_ = false;
  std::filesystem::path bundleDir_;
};

TEST_F(EnemyControllerTest, EnemiesWakeAfterTheDelayAndAResetCancelsAPendingWakeUp) {
  Enemy* first = Make("First", {0, 0, 0});
  registry_->SetupEnemies({first, first}, false);
  EXPECT_EQ(All().size(), 1u) << "an enemy given twice is listed once";
  EXPECT_TRUE(first->IsAlive());
  registry_->ActivateEnemies();
  // The wake-up is still pending after 0.3 s. The next floor's own timer starts at this point.
  StepSeconds(0.3);
  // The next floor starts before the first floor's enemies woke.
  registry_->ResetEnemies();
  Enemy* second = Make("Second", {0, 0, 4});
  registry_->SetupEnemies({second}, false);
  registry_->ActivateEnemies();
  // Now 0.6 s since the first ActivateEnemies but only 0.3 s since the second. A first timer that
  // outlived the reset would have fired by now, since the checks below place the delay between 0.4
  // s and 0.55 s.
  StepSeconds(0.3);
  EXPECT_FALSE(registry_->EnemiesEnabled()) << "woken by the old floor's timer";
  StepSeconds(0.1);
  EXPECT_FALSE(registry_->EnemiesEnabled());
  StepSeconds(0.15);
  EXPECT_TRUE(registry_->EnemiesEnabled());

  // A floor rebuilt from saved progress registers nothing and clears its enemies.
  registry_->ResetEnemies();
  Enemy* saved = Make("Saved", {2, 0, 0});
  const platform::Ref<Enemy> savedRef(saved);  // taken while it lives
  registry_->SetupEnemies({saved}, true);
  // The step lets the destruction finish, after which the Ref reads as empty. The plain pointer
  // must not be used from here on.
  Step();
  EXPECT_TRUE(All().empty());
  EXPECT_FALSE(savedRef);
}

TEST_F(EnemyControllerTest, TheHitForwarderIsAddedOnceHoweverOftenAnEnemyIsInitialised) {
  Enemy* enemy = Make("Enemy", {0, 0, 0});
  Boss* boss = Make<Boss>("Boss", {5, 0, 0}, EnemyType::Boss);
  // The totals show a second forwarder as a doubled sum: the hit of 7 would read 14. They also
  // keep the two events apart, as a boss hit sent to the enemy event would make 10.
  int enemyHits = 0, bossHits = 0;
  registry_->OnEnemyDamaged.AddListener([&](int d) { enemyHits += d; });
  registry_->OnBossDamaged.AddListener([&](int d) { bossHits += d; });
  registry_->AddAndInitializeEnemy(enemy);
  registry_->OnlyInitializeEnemy(enemy);
  registry_->AddAndInitializeEnemy(boss);
  enemy->DoDamage(7, nullptr, false);
  boss->DoDamage(3, nullptr, false);
  EXPECT_EQ(enemyHits, 7);
  EXPECT_EQ(bossHits, 3);
}

TEST_F(EnemyControllerTest, ReplacementSwapsKindsAndKeepsAnEnemyWhoseReplacementHasNoTemplate) {
  // The bundle holds this one kind only, which is why the healer replacement further down finds no
  // template.
  BundleWith("KamikazeEnemy");
  EnemyOverrides overrides;
  overrides.enemyTypesToReplace = {EnemyType::RangedEnemy};
  overrides.enemyOverride = EnemyType::KamikazeEnemy;
  // Two copies for each replaced enemy: two ranged enemies become four, and with the untouched
  // shield that makes the 5 expected. The copies take the original's place in the list and its
  // position, hence the x values -3, -3, 0, 3, 3.
  overrides.amountPerEnemy = 2;
  registry_->SetEnemyOverrides(overrides);

  Enemy* rangedA = Make("RangedA", {-3, 0, 0}, EnemyType::RangedEnemy);
  const platform::Ref<Enemy> rangedARef(rangedA);  // taken while it lives
  Enemy* shield = Make("Shield", {0, 0, 0}, EnemyType::ShieldEnemy);
  Enemy* rangedB = Make("RangedB", {3, 0, 0}, EnemyType::RangedEnemy);
  registry_->SetupEnemies({rangedA, shield, rangedB}, false);
  Step();
  const std::vector<EnemyBase*> now = All();
  ASSERT_EQ(now.size(), 5u);
  const float expectX[] = {-3, -3, 0, 3, 3};
  const EnemyType expectType[] = {EnemyType::KamikazeEnemy, EnemyType::KamikazeEnemy, EnemyType::ShieldEnemy,
                                  EnemyType::KamikazeEnemy, EnemyType::KamikazeEnemy};
  for (size_t i = 0; i < now.size(); ++i) {
    ASSERT_TRUE(now[i]) << i;
    EXPECT_EQ(now[i]->type, expectType[i]) << i;
    EXPECT_FLOAT_EQ(now[i]->transform()->position().x, expectX[i]) << i;
    EXPECT_TRUE(now[i]->IsAlive()) << "copies are initialised like the rest: " << i;
  }
  EXPECT_NEAR(now[0]->transform()->eulerAngles().y, 90, 1e-3f) << "the template's rotation";
  EXPECT_FALSE(rangedARef);

  // An empty list replaces every kind but a classic boss; a kind with no
  // template keeps the floor's enemy.
  registry_->ResetEnemies();
  overrides.enemyTypesToReplace.clear();
  overrides.enemyOverride = EnemyType::HealerEnemy;
  overrides.amountPerEnemy = 1;
  registry_->SetEnemyOverrides(overrides);
  Enemy* plain = Make("Plain", {0, 0, 6});
  Boss* boss = Make<Boss>("Boss", {0, 0, 9}, EnemyType::Boss);
  // Cleared so that the missing template named below can only have been logged by this setup.
  log_.Clear();
  registry_->SetupEnemies({plain, boss}, false);
  Step();
  EXPECT_EQ(All(), (std::vector<EnemyBase*>{plain, boss}));
  EXPECT_TRUE(log_.Contains("Enemies/HealerEnemy"));

  // Tutorial floors are never changed.
  registry_->ResetEnemies();
  // This kind does have a template, so an unchanged enemy can only be due to the tutorial flag.
  overrides.enemyOverride = EnemyType::KamikazeEnemy;
  registry_->SetEnemyOverrides(overrides);
  tutorial_ = true;
  Enemy* taught = Make("Taught", {0, 0, 12});
  registry_->SetupEnemies({taught}, false);
  EXPECT_EQ(All(), (std::vector<EnemyBase*>{taught}));
}

TEST_F(EnemyControllerTest, AKindOutsideTheEnumerationNamesNoTemplate) {
  BundleWith("KamikazeEnemy");
  // Shows that the lookup works for a kind in the bundle, so the nulls below are not just the
  // result of a missing bundle.
  EXPECT_NE(EnemyController::GetEnemyFromType(EnemyType::KamikazeEnemy), nullptr);
  // The cast lets any of these numbers through as an EnemyType, so the lookup itself has to turn
  // them away, and say so in the log rather than return a silent null.
  for (int remote : {0, 25, 999, 1006, 2002, -1}) {
    log_.Clear();
    EXPECT_EQ(EnemyController::GetEnemyFromType(static_cast<EnemyType>(remote)), nullptr) << remote;
    EXPECT_TRUE(log_.Contains("is not an enemy kind")) << remote;
  }
}

TEST_F(EnemyControllerTest, StatOverridesReachOnlyTheKindsTheirScopeNames) {
  EnemyStatOverrides speed;
  speed.mutateMovementSpeed = true;
  speed.movementSpeedType = MutatorValueType::multiplier;
  speed.movementSpeedMultiplier = 1.5f;
  speed.enemyType = EnemyType::Boss;

  struct Case {
    bool allEnemies;
    float enemy, boss, tree;  // move speeds afterwards (each starts at 8)
  };
  // 8 x 1.5 = 12 marks an enemy that the override reached. For all enemies the kind named in the
  // override is set aside and the plain enemy speeds up while the boss does not; otherwise only
  // the boss does. The tree enemy stays at 8 both times, although its type is also Boss.
  for (const Case& c : {Case{true, 12, 8, 8}, Case{false, 8, 12, 8}}) {
    registry_->ResetEnemies();
    Enemy* enemy = Make("Enemy", {0, 0, 0});
    Boss* boss = Make<Boss>("Boss", {3, 0, 0}, EnemyType::Boss);
    TreeEnemy* tree = Make<TreeEnemy>("Tree", {6, 0, 0}, EnemyType::Boss);
    registry_->SetStatsOverrides({speed}, c.allEnemies);
    registry_->SetupEnemies({enemy, boss, tree}, false);
    EXPECT_FLOAT_EQ(enemy->moveSpeed, c.enemy) << c.allEnemies;
    EXPECT_FLOAT_EQ(boss->moveSpeed, c.boss) << c.allEnemies;
    EXPECT_FLOAT_EQ(tree->moveSpeed, c.tree) << c.allEnemies;
  }
}

TEST_F(EnemyControllerTest, DeathsCountOnlyEnemiesThatMatterAndTheLastOneEndsTheFloorOnce) {
  Enemy* a = Make("A", {0, 0, 0});
  Enemy* b = Make("B", {2, 0, 0});
  Enemy* ghost = Make("Ghost", {4, 0, 0});
  // An ignorable enemy is left out of ActiveEnemyCount and EnemiesCleared, but it still holds back
  // OnAllEnemiesDied until it is dead too.
  ghost->isIgnorable = true;
  registry_->SetupEnemies({a, b, ghost}, false);
  std::vector<EnemyBase*> died;
  int allDied = 0;
  registry_->OnEnemyDied.AddListener([&](EnemyBase* e) {
    died.push_back(e);
    // The object still stands where it died while the listeners run.
    EXPECT_TRUE(e->gameObject()->activeInHierarchy());
  });
  registry_->OnAllEnemiesDied.AddListener([&] { ++allDied; });
  EXPECT_EQ(registry_->ActiveEnemyCount(), 2);
  a->DoDamage(1000, nullptr, false);
  b->DoDamage(1000, nullptr, false);
  // With a and b dead the count of enemies that matter is 0, so the floor reads as cleared
  // although the ghost is still registered.
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_EQ(allDied, 0) << "the ignorable one is still there";
  ghost->DoDamage(1000, nullptr, false);
  EXPECT_EQ(allDied, 1);
  EXPECT_EQ(died, (std::vector<EnemyBase*>{a, b, ghost}));
  a->DoDamage(1000, nullptr, false);
  EXPECT_EQ(allDied, 1) << "a dead enemy dies once";
}

TEST_F(EnemyControllerTest, KillingTheRestTakesTreeEnemiesOnlyEvenWhenDeathsTakeOthersAlong) {
  Boss* boss = Make<Boss>("Boss", {0, 0, 0}, EnemyType::Boss);
  TreeEnemy* t1 = Make<TreeEnemy>("T1", {2, 0, 0});
  TreeEnemy* t2 = Make<TreeEnemy>("T2", {4, 0, 0});
  TreeEnemy* t3 = Make<TreeEnemy>("T3", {5, 0, 0});
  Enemy* classic = Make("Classic", {6, 0, 0});
  TreeEnemy* shielded = Make<TreeEnemy>("Shielded", {8, 0, 0});
  registry_->SetupEnemies({boss, t1, t2, t3, classic, shielded}, false);
  // Blocks from here on, so KillRemainingEnemies hits it to no effect. The call must still come to
  // an end, with this enemy left in the list.
  shielded->blocksDamage = true;
  // A death that takes two more enemies with it, as a splitting death might.
  registry_->OnEnemyDied.AddListener([&](EnemyBase* e) {
    if (e == shielded || e != t3) return;
    // These deaths call this same listener again from inside it, and the check above ends that at
    // once. An enemy already dead ignores the hit. Since t1 and t2 can leave the list during the
    // death of t3, KillRemainingEnemies must cope with a list that shrinks by more than the enemy
    // it has just hit.
    t2->TakeDamage(Damage(1000, false, false, false));
    t1->TakeDamage(Damage(1000, false, false, false));
  });
  registry_->KillRemainingEnemies();
  EXPECT_EQ(All(), (std::vector<EnemyBase*>{boss, classic, shielded}));
  EXPECT_TRUE(boss->IsAlive());
  EXPECT_TRUE(classic->IsAlive());
}

TEST_F(EnemyControllerTest, RangeQueriesAreSnapshotsThatSurviveDeathsWhileWalked) {
  std::vector<Enemy*> made;
  for (int i = 0; i < 4; ++i) made.push_back(Make("E", {static_cast<float>(i), 0, 0}));
  registry_->SetupEnemies({made.begin(), made.end()}, false);
  int walked = 0;
  // The first round kills all four enemies, which empties the registry, yet the loop must still
  // visit the three that were in range at the call. The one at x = 3 is outside the range of 2.
  for (EnemyBase* e : registry_->GetEnemiesInRange({0, 0, 0}, 2)) {
    ++walked;
    // Killing the next one must not disturb the walk.
    for (Enemy* m : made)
      if (m->IsAlive()) m->DoDamage(1000, nullptr, false);
    (void)e;
  }
  EXPECT_EQ(walked, 3) << "distance at most the range: 0, 1 and 2";
  EXPECT_TRUE(All().empty());
  // With no enemies left, both queries answer null, so callers have to check for it.
  EXPECT_EQ(registry_->GetRandomEnemy(), nullptr);
  EXPECT_EQ(registry_->GetClosestEnemy({0, 0, 0}), nullptr);
}

TEST_F(EnemyControllerTest, TheRicochetTargetIsBoundBySquaredDistance) {
  Enemy* at14 = Make("At14", {14, 0, 0});
  Enemy* at15 = Make("At15", {0, 0, 15});
  Enemy* hit = Make("Hit", {1, 0, 0});
  registry_->SetupEnemies({at15, hit, at14}, false);
  // The limit is a squared distance: 14 x 14 = 196 is within 200. The enemy at 1 is nearer but is
  // the one excepted, as a shot must not bounce back to what it has just hit.
  EXPECT_EQ(registry_->GetClosestEnemyExcept({0, 0, 0}, hit, 200), at14);
  // Set directly, so the enemy stays registered. The query has to skip the dead itself and can't
  // rely on their having left the list.
  at14->alive = false;
  EXPECT_EQ(registry_->GetClosestEnemyExcept({0, 0, 0}, hit, 200), nullptr) << "15 x 15 = 225 > 200";
  // Null excepts nobody, so the enemy at distance 1 is found.
  EXPECT_EQ(registry_->GetClosestEnemyExcept({0, 0, 0}, nullptr, 200), hit);
  // An enemy that can't be targeted is skipped as well, which leaves the one at 15: 225 is within
  // 300.
  hit->isTargetable = false;
  EXPECT_EQ(registry_->GetClosestEnemyExcept({0, 0, 0}, nullptr, 300), at15);
}

TEST_F(EnemyControllerTest, TheHerosTargetMustBeSeenOnItsOwnCollider) {
  Enemy* near = Make("Near", {0, 0.5f, 4});
  Enemy* far = Make("Far", {0, 0.5f, 8});
  Enemy* side = Make("Side", {-8, 0.5f, 0});
  Enemy* tieA = Make("TieA", {6, 0.5f, 0});
  registry_->SetupEnemies({near, far, side, tieA}, false);
  // Each change of colliders or positions in this test is followed by a step before the next
  // query, so that the query meets the scene as it was just placed.
  Step();
  EXPECT_EQ(registry_->GetClosestEnemy({0, 0.5f, 0}), near);

  platform::GameObject* wall = scene().CreateGameObject("Wall");
  wall->SetLayer(kWallsLayer);
  // The wall covers x from -1.5 to 1.5 at about z = 2, across the line to the enemies at z = 4 and
  // z = 8. The lines to the other two run along x and miss it.
  wall->transform().SetPosition({0, 0.5f, 2});
  wall->AddComponent<platform::BoxCollider>()->SetSize({3, 3, 0.5f});
  Step();
  // Behind the wall, near and far are hidden; side and tieA are 8 and 6 away.
  EXPECT_EQ(registry_->GetClosestEnemy({0, 0.5f, 0}), tieA);

  // The earlier of two at the same distance wins.
  tieA->transform()->SetPosition({-6, 0.5f, 0});
  // The two have changed sides and both are 6 away now. side was registered before tieA, so it is
  // the one expected.
  side->transform()->SetPosition({6, 0.5f, 0});
  Step();
  EXPECT_EQ(registry_->GetClosestEnemy({0, 0.5f, 0}), side);

  // An enemy whose only collider sits on a child is never the target.
  for (Enemy* e : {side, tieA}) scene().Destroy(e->gameObject()->GetComponent<platform::BoxCollider>());
  // The child has the same layer and box size as a full enemy, so the place of the collider is the
  // only thing that rules it out.
  platform::GameObject* child = scene().CreateGameObject("Body", side->transform());
  child->SetLayer(kEnemiesLayer);
  child->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
  Step();
  EXPECT_EQ(registry_->GetClosestEnemy({0, 0.5f, 0}), nullptr);
}

TEST_F(EnemyControllerTest, DamageIsScaledOnlyOnceTheFirstRunIsCompleted) {
  // floor 4 reads level 3: floor(1.5 x floor(1.2 x 5)) = 9.
  EXPECT_EQ(registry_->AdjustDamageForCurrentLevel(5), 9);
  // The link is asked at each call, so the change takes effect at once and the 5 comes back
  // unscaled.
  completed_ = false;
  EXPECT_EQ(registry_->AdjustDamageForCurrentLevel(5), 5);
}

}  // namespace
}  // namespace qv
