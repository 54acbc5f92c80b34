// The damage, healing and drop tasks: the coin drop's growth with the floor
// (and its guard against a bad increment), scaled damage reaching the hero's
// intake on its own object only, and tasks that find nothing to act on.
#include <functional>
#include <vector>

#include "enemies/tasks/DamageTasks.h"
#include "enemies/tasks/MovementTasks.h"
#include "enemies/tasks/ValueTasks.h"
#include "enemies/Enemy.h"
#include "enemies/NewEnemy.h"
#include "platform/log/Log.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerInstance.h"
#include "TaskFixture.h"

namespace qv::tasktest {
namespace {

using bt::TaskStatus;

// Something damageable that keeps count of its heals.
class Healable : public platform::Component, public IDamageable {
 public:
  // Low enough that two heals of 5 double it, which makes a missing or extra heal easy to see.
  int health = 10;
  int heals = 0;
  int CurrentHealth() const override { return health; }
  int MaxHealth() const override { return 100; }
  bool IsAlive() const override { return health > 0; }
  void ReceiveHitProjectile(ProjectileBase*, const Projectile&) override {}
  // Hits that are not projectiles cost health through TakeDamage, while projectile hits above are
  // ignored.
  void ReceiveHitOther(platform::GameObject*, platform::GameObject*, Damage d) override { TakeDamage(d); }
  void TakeDamage(Damage d) override { health -= d.amount; }
  void Heal(Damage d) override {
    // Not capped at MaxHealth(), so the sum shows every heal in full.
    health += d.amount;
    ++heals;
  }
  void Die() override {}
};

// Adds one helper to the shared task fixture: a drop is measured as the growth of the expected
// currency over a single tick.
class DamageTasksTest : public TaskTest {
 protected:
  // Coins the task drops on `floor`, before the hero's multiplier.
  double DropOn(int floor) {
    // The floor has to be in place before the tick, since the task reads it while running.
    level_->currentLevel = floor;
    // The currency keeps adding up over the ticks of a test, so only the difference belongs to
    // this drop.
    const double before = drops_->expectedEndCurrency.ToDouble();
    EXPECT_EQ(Tick(), TaskStatus::Success);
    return drops_->expectedEndCurrency.ToDouble() - before;
  }
};

TEST_F(DamageTasksTest, DropCurrencyGrowsEveryFifthFloor) {
  platform::GameObject* enemy = scene().CreateGameObject("Enemy");
  DropCurrency& drop = Task<DropCurrency>(enemy);
  Bind(drop.baseCoinDrop, "Base", 10);
  Bind(drop.levelIncrement, "Increment", 5);
  Bind(drop.coinDropMultiplier, "Multiplier", 0.5f);
  for (int floor = 1; floor <= 14; ++floor) {
    // Each full 5 floors add 0.5 x 10 = 5 coins to the base: 10 up to floor 4, 15 from floor 5, 20
    // from floor 10. The growth is linear; compounding would give 22.5 at floor 10.
    const double expected = floor < 5 ? 10 : floor < 10 ? 15 : 20;
    EXPECT_DOUBLE_EQ(DropOn(floor), expected) << "floor " << floor;
  }
}

TEST_F(DamageTasksTest, DropCurrencyWithoutAPositiveIncrementDropsTheBaseAndWarnsOnce) {
  // Zero could not be divided by, and a negative step would turn the growth around. Both must fall
  // back to the base.
  for (int increment : {0, -5}) {
    log_.Clear();
    DropCurrency& drop = Task<DropCurrency>(scene().CreateGameObject("Enemy"));
    Bind(drop.baseCoinDrop, "Base", 10);
    Bind(drop.levelIncrement, "Increment", increment);
    Bind(drop.coinDropMultiplier, "Multiplier", 0.5f);
    for (int floor : {1, 7, 12}) EXPECT_DOUBLE_EQ(DropOn(floor), 10) << increment << " on " << floor;
    // Three ticks of the same task leave one warning. The next increment makes a new task and
    // clears the log, so it is counted afresh.
    EXPECT_EQ(log_.Count(platform::LogLevel::Warning), 1) << increment;
    EXPECT_TRUE(log_.Contains("levelIncrement")) << increment;
  }
}

TEST_F(DamageTasksTest, DealDamageHurtsTheHeroThroughItsIntakeOnItsOwnObjectOnly) {
  platform::GameObject* heroObject = scene().CreateGameObject("Hero");
  auto* hero = heroObject->AddComponent<PlayerInstance>();
  hero->Initialize(hub_);
  hero->maxHealth = hero->health = 100;
  hero->isAlive = true;
  // A child of the hero, used to show that the task does not climb to the parent to find something
  // to hurt.
  platform::GameObject* arm = scene().CreateGameObject("Arm", &heroObject->transform());
  platform::GameObject* enemy = scene().CreateGameObject("Spiker");

  DealDamage& deal = Task<DealDamage>(enemy);
  Bind(deal.target, "Target", platform::Ref<platform::GameObject>(arm));
  Bind(deal.baseDamage, "Damage", 7);
  // Success although nothing was hurt: having a target is enough for the answer, whether or not it
  // can take damage.
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_EQ(hero->health, 100) << "a child object carries no damageable";

  // The target is changed through the tree's variable, so the same task has to read it anew at
  // each tick.
  tree_->GetVariable<bt::SharedGameObject>("Target")->SetValue(platform::Ref<platform::GameObject>(heroObject));
  EXPECT_EQ(Tick(), TaskStatus::Success);
  // Before the first run is completed the base damage applies unscaled.
  EXPECT_EQ(hero->health, 93);

  tree_->GetVariable<bt::SharedGameObject>("Target")->SetValue({});
  // An empty target is a failure, unlike the arm, which was there but could not be hurt.
  EXPECT_EQ(Tick(), TaskStatus::Failure);
}

TEST_F(DamageTasksTest, HealInSphereHealsOncePerColliderInTheSphere) {
  registry_->links.FirstRunCompleted = [] { return true; };
  // Set to 3 so that scaling would show: two heals of 15 would end at 40, not 20.
  registry_->links.WorldDamageMultiplier = [] { return 3.0f; };  // heals in a sphere are not scaled
  platform::GameObject* healer = scene().CreateGameObject("Healer");
  platform::GameObject* twoBodies = scene().CreateGameObject("Shield");
  twoBodies->SetLayer(12);
  twoBodies->transform().SetPosition({2, 0, 0});
  auto* hurt = twoBodies->AddComponent<Healable>();
  twoBodies->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
  // A second collider on the same object, one unit higher. Its centre is about 2.24 from the
  // healer, well inside the radius of 6, so the object is found twice.
  twoBodies->AddComponent<platform::SphereCollider>(0.5f, platform::Vector3{0, 1, 0});
  platform::GameObject* far = scene().CreateGameObject("Far");
  far->SetLayer(12);
  far->transform().SetPosition({20, 0, 0});
  auto* away = far->AddComponent<Healable>();
  far->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
  // A frame passes before the task runs, so that the physics knows the colliders where they were
  // placed.
  Step();
  HealInSphere& heal = Task<HealInSphere>(healer);
  // The task takes a layer mask, not an index: bit 12 stands for the layer both objects were put
  // on.
  Bind(heal.layer, "Layer", 1 << 12);
  Bind(heal.amount, "Amount", 5);
  Bind(heal.radius, "Radius", 6.0f);
  EXPECT_EQ(Tick(), TaskStatus::Success);
  // One heal for each collider and not for each object, so health goes from 10 to 10 + 2 x 5 = 20.
  EXPECT_EQ(hurt->heals, 2);
  EXPECT_EQ(hurt->health, 20);
  EXPECT_EQ(away->heals, 0);
}

TEST_F(DamageTasksTest, AlertNearbyEnemiesWakesTheClassicEnemiesInRangeOnce) {
  platform::GameObject* caller = scene().CreateGameObject("Caller");
  auto* self = caller->AddComponent<Enemy>();
  auto* near = scene().CreateGameObject("Near")->AddComponent<Enemy>();
  near->transform()->SetPosition({6, 0, 0});
  auto* far = scene().CreateGameObject("Far")->AddComponent<Enemy>();
  far->transform()->SetPosition({16, 0, 0});
  // The task finds the others through the registry, so the caller and both neighbours are entered
  // there, alive.
  for (Enemy* e : {self, near, far}) {
    e->alive = true;
    registry_->OnlyAddEnemy(e);
  }
  platform::GameObject* hero = scene().CreateGameObject("Hero");
  AlertNearbyEnemies& alert = Task<AlertNearbyEnemies>(caller);
  Bind(alert.alertThreat, "Threat", platform::Ref<platform::GameObject>(hero));
  EXPECT_EQ(Tick(), TaskStatus::Success);
  // The caller is marked along with those it wakes.
  EXPECT_TRUE(self->alertedEnemies);
  EXPECT_TRUE(near->alertedEnemies);
  EXPECT_FALSE(far->alertedEnemies) << "beyond the default range of 10";
  EXPECT_EQ(Tick(), TaskStatus::Failure) << "alerts once";
  EXPECT_EQ(Tick(), TaskStatus::Failure);
}

TEST_F(DamageTasksTest, ATreeEnemyAlertsByItsOwnRange) {
  platform::GameObject* caller = scene().CreateGameObject("Caller");
  auto* self = caller->AddComponent<NewEnemy>();
  // Switches the enemy from the task's range of 10 to its own 3. That leaves the one at 2 inside
  // and puts the one at 6 outside, though the default would have reached it.
  self->useDefaultAlertRange = false;
  self->customAlertRange = 3;
  self->health = 20;
  self->registry.Reset(registry_);
  auto* close = scene().CreateGameObject("Close")->AddComponent<Enemy>();
  close->transform()->SetPosition({2, 0, 0});
  auto* near = scene().CreateGameObject("Near")->AddComponent<Enemy>();
  near->transform()->SetPosition({6, 0, 0});
  // The list names the base type because the pointers are of two different classes, from which no
  // common type would be deduced.
  for (EnemyBase* e : std::initializer_list<EnemyBase*>{self, close, near}) {
    e->alive = true;
    registry_->OnlyAddEnemy(e);
  }
  AlertNearbyEnemies& alert = Task<AlertNearbyEnemies>(caller);
  Bind(alert.alertThreat, "Threat", platform::Ref<platform::GameObject>(scene().CreateGameObject("Hero")));
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_TRUE(close->alertedEnemies);
  EXPECT_FALSE(near->alertedEnemies) << "within the task's default range, outside the enemy's own";
  EXPECT_EQ(Tick(), TaskStatus::Failure);
}

TEST_F(DamageTasksTest, InstaKillWithoutATargetKillsItsOwnEnemyUnlessItBlocksDamage) {
  platform::GameObject* bomber = scene().CreateGameObject("Bomber");
  auto* self = bomber->AddComponent<NewEnemy>();
  self->registry.Reset(registry_);
  self->useRagdoll = false;
  self->health = self->maxHealth = 40;
  self->alive = true;
  registry_->OnlyAddEnemy(self);
  // Nothing is bound to the target, which makes the task turn on the enemy of its own object.
  Task<InstaKill>(bomber);
  self->SetBlockAllDamage(true);
  // A blocked kill still answers success, so the answer does not tell whether the enemy died. Only
  // the health does.
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_EQ(self->health, 40);
  self->SetBlockAllDamage(false);
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_LE(self->health, 0);
  // Checked beside the health, to show that the enemy went through its death and did not merely
  // run out of health.
  EXPECT_TRUE(self->_died);
}

// Each task is given a bare holder (no enemy, body, agent, animator, sound
// or target): it must do nothing and answer failure, not crash.
TEST_F(DamageTasksTest, TasksWithNothingToActOnDoNothingAndFail) {
  struct Case {
    const char* name;
    // Building waits until the case's turn, so that the tick after it runs this task and not the
    // last one in the list.
    std::function<void()> make;
  };
  platform::GameObject* bare = scene().CreateGameObject("Bare");
  const std::vector<Case> cases{
      {"DealDamage", [&] { Bind(Task<DealDamage>(bare).target, "T", {}); }},
      {"HealDamage", [&] { Bind(Task<HealDamage>(bare).target, "T", {}); }},
      {"KnockbackSelf",
       [&] {
         // Force and direction are valid, so the failure comes from the missing body and not from
         // an unset value.
         KnockbackSelf& k = Task<KnockbackSelf>(bare);
         Bind(k.force, "F", 5.0f);
         Bind(k.direction, "D", platform::Vector3{1, 0, 0});
       }},
      {"ToggleKnockback", [&] { Task<ToggleKnockback>(bare); }},
      {"ApplyHealthMultiplier", [&] { Task<ApplyHealthMultiplier>(bare); }},
      {"AlertNearbyEnemies",
       [&] { Bind(Task<AlertNearbyEnemies>(bare).alertThreat, "Threat", platform::Ref<platform::GameObject>(bare)); }},
      {"DropHealth", [&] {
         // Taken off the level, so there is nothing to drop with. It stays off for the rest of
         // this test.
         level_->dropController.Reset();
         Task<DropHealth>(bare);
       }},
      {"DoFlight", [&] { Task<DoFlight>(bare); }},
      {"CalculateAndSetPath", [&] { Task<CalculateAndSetPath>(bare); }},
      {"SetRigidbodyDestination", [&] { Task<SetRigidbodyDestination>(bare); }},
      {"GetRigidbodyDistanceRemaining", [&] { Task<GetRigidbodyDistanceRemaining>(bare); }},
      {"ToggleNavMeshAgent", [&] { Task<ToggleNavMeshAgent>(bare); }},
      {"TiltForward", [&] { Task<TiltForward>(bare); }},
      {"TweenMove without a holder", [&] { Task<TweenMove>(nullptr); }},
      {"WaitForAnimation", [&] { Task<WaitForAnimation>(bare); }},
      {"StopAudio", [&] { Task<StopAudio>(bare); }},
      {"SetPitch",
       [&] {
         // Both values are usable, which leaves the missing sound as the reason to fail.
         SetPitch& p = Task<SetPitch>(bare);
         Bind(p.pitch, "P", 1.0f);
         Bind(p.pitchLimits, "L", MinMaxFloat(0.5f, 2));
       }},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_EQ(Tick(), TaskStatus::Failure) << c.name;
  }
}

}  // namespace
}  // namespace qv::tasktest
