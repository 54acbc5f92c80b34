// The attack tasks in a tree on an enemy: guns fired at a target through
// the hub's bullet pools, grenades and missiles made, thrown and kept in
// hand, the charge and the sweep, the list walkers and data copiers, the
// spawn task and the gift box that tells a dead enemy's tree it landed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyGiftBox.h"
#include "enemies/tasks/AttackTasks.h"
#include "enemies/tasks/SpawnEnemy.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/bt/Composites.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "player/Indicator.h"
#include "run/LevelController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "support/SceneFixture.h"

namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using platform::bt::TaskStatus;
namespace bt = platform::bt;

// Signed turn in degrees, seen from above, from a to b: heights are ignored and positive means
// toward +X when a faces +Z. With a = (0, 0, 1) and b = (1, 0, 0), cross is 1 and dot is 0, so the
// answer is 90; b = (-1, 0, 0) gives -90. Neither vector needs unit length, since atan2 uses only
// the ratio and the signs.
float YawBetween(Vector3 a, Vector3 b) {
  const float cross = a.z * b.x - a.x * b.z;
  const float dot = a.x * b.x + a.z * b.z;
  return std::atan2(cross, dot) * 180.0f / 3.14159265f;
}

// Fixture for running one task at a time. SetUp builds a hub with two bullet pools, an armed
// shooter and a hero; Single() puts a fresh task on the shooter, a test fills in its variables,
// and TickTask() runs it and hands back its answer. Ticking the tree does not advance the scene: a
// test that needs movement, fading or deferred destruction calls Step() as well.
class AttackTasks : public testsupport::SceneTest {
 protected:
  // The shooter stays at the origin and the muzzle is one unit up, level with the hero at (0, 1,
  // 10). A shot without spread therefore flies straight along +Z, which is why the tests measure
  // yaw from (0, 0, 1).
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    GameObject* hubObject = scene().CreateGameObject("Hub");
    hub_ = hubObject->AddComponent<qv::GameController>();
    hub_->SetEnabled(false);  // no Restart: the test brings up what it needs
    projectiles_ = scene().CreateGameObject("Projectiles")->AddComponent<qv::ProjectileController>();
    hub_->projectileController.Set(projectiles_);
    playerPool_ = PoolOf("Player/PlayerBullet");
    enemyPool_ = PoolOf("Enemies/EnemyBullet");
    // Both pools are registered, the hero's first and the enemies' second, so a task has to pick
    // the right one for its weapon's bullet.
    projectiles_->projectilePools = {Ref<qv::BulletPool>(playerPool_), Ref<qv::BulletPool>(enemyPool_)};
    // The hub is a global shared by the whole process. The old value is kept so that TearDown can
    // put it back and no later test sees a pointer into this scene.
    previousHub_ = qv::BaseGameController::gameController;
    qv::BaseGameController::gameController = hub_;

    // The shooter hangs under its own parent so that tests can tell "placed under the thrower's
    // parent" from "placed at the scene's root".
    level_ = scene().CreateGameObject("Level");
    shooter_ = scene().CreateGameObject("Shooter", &level_->transform());
    enemy_ = shooter_->AddComponent<qv::Enemy>();
    enemy_->useRagdoll = false;
    GameObject* gun = scene().CreateGameObject("Gun", &shooter_->transform());
    muzzle_ = scene().CreateGameObject("Muzzle", &gun->transform());
    muzzle_->transform().SetLocalPosition({0, 1, 0.5f});

    heroObject_ = scene().CreateGameObject("Hero");
    heroObject_->transform().SetPosition({0, 1, 10});
    hero_ = heroObject_->AddComponent<qv::PlayerInstance>();
    hero_->SetHealth(100, 100);
  }
  void TearDown() override {
    qv::BaseGameController::gameController = previousHub_;
    platform::Resources::SetRoot({});
  }

  // Builds a pool whose prefab is the bullet component of the loaded template itself, not of a
  // copy; the const_cast is there because templates are handed out as const. A missing template is
  // reported with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
  // pool then comes back without a prefab.
  qv::BulletPool* PoolOf(const char* path) {
    const GameObject* shape = platform::Resources::LoadTemplate(path);
    EXPECT_TRUE(shape) << path;
    auto* pool = scene().CreateGameObject(std::string(path) + "Pool")->AddComponent<qv::BulletPool>();
    if (shape) pool->prefab.Reset(const_cast<GameObject*>(shape)->GetComponent<qv::BulletBase>());
    pool->Initialize(hub_);
    return pool;
  }

  // A tree on the shooter whose root sequence holds one task of type T.
  template <class T>
  T& Single() {
    // Replacing the tree destroys the previous one together with its task, so a reference from an
    // earlier Single() call must not be used after the next call. Copy out anything that is still
    // needed first.
    tree_ = std::make_unique<bt::Tree>();
    tree_->SetHolder(shooter_);
    auto seq = std::make_unique<bt::Sequence>();
    // Taken before the sequence is moved into the tree. Moving a unique_ptr hands over ownership
    // but leaves the object where it is, so the reference stays good for Add.
    bt::Sequence& root = *seq;
    tree_->SetRoot(std::move(seq));
    return tree_->Add<T>(root);
  }
  // Starts the tree only when it is not already running. A task that answered Running thus goes on
  // where it was, a finished one begins anew, and a test may call Start itself to change variables
  // between waking and the first tick.
  TaskStatus Tick() {
    if (!tree_->IsRunning()) tree_->Start();
    tree_->Tick(1.0f / 60);
    return tree_->Root()->LastStatus();
  }
  // The task's own answer, whatever its parent made of it.
  template <class T>
  TaskStatus TickTask(T& task) {
    Tick();
    return task.LastStatus();
  }

  // Lists the enemy pool's active bullets in the pool's own order. Tests that compare yaws or
  // damages as whole vectors depend on that order being the order of firing.
  std::vector<qv::EnemyBullet*> Flying() {
    std::vector<qv::EnemyBullet*> out;
    for (const auto& ref : enemyPool_->active)
      if (auto* b = dynamic_cast<qv::EnemyBullet*>(ref.get()); b && b->gameObject()->activeSelf()) out.push_back(b);
    return out;
  }
  // Empties the enemy pool only. Tests call it between volleys because Flying() would otherwise
  // count the bullets of the case before.
  void ClearBullets() { enemyPool_->ClearActive(); }

  // A weapon whose socket path matches the objects SetUp made under the shooter; renaming "Gun" or
  // "Muzzle" there breaks it. No bullet prefab is set, so the task has to settle on a default
  // pool.
  qv::Weapon Gun(int amount, int spread) {
    qv::Weapon w;
    w.socketPath = "Gun/Muzzle";
    w.amount = amount;
    w.spread = spread;
    w.damage = 6;
    w.speed = {15, 15};
    return w;
  }

  qv::GameController* hub_ = nullptr;
  // The global hub from before SetUp, possibly null; TearDown restores it as it was.
  qv::GameController* previousHub_ = nullptr;
  qv::ProjectileController* projectiles_ = nullptr;
  qv::BulletPool* playerPool_ = nullptr;
  qv::BulletPool* enemyPool_ = nullptr;
  GameObject* level_ = nullptr;
  GameObject* shooter_ = nullptr;
  qv::Enemy* enemy_ = nullptr;
  GameObject* muzzle_ = nullptr;
  GameObject* heroObject_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  // The one object the fixture owns. The raw pointers above refer to things in the scene.
  std::unique_ptr<bt::Tree> tree_;
};

TEST_F(AttackTasks, ShootWeaponFiresOneVolleyFromTheMuzzleAndAlwaysAnswersSuccess) {
  struct Case {
    const char* what;
    bool weapon;
    int amount;
    bool target;
    size_t fired;
  };
  // The first row is the working volley; each of the others takes away one thing it needs: the
  // amount, the weapon or the target. Success is expected in all four, so only the bullet count
  // tells them apart.
  const Case cases[] = {
      {"a volley of three", true, 3, true, 3},
      {"amount 0: nothing, no error", true, 0, true, 0},
      {"no weapon held", false, 3, true, 0},
      {"no target", true, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearBullets();
    // Cleared for each case, so that the error count at the end of the loop belongs to this case
    // alone.
    log_.Clear();
    auto& shoot = Single<qv::ShootWeapon>();
    if (c.weapon) shoot.weapon.SetValue(Gun(c.amount, 0));
    if (c.target) shoot.target.SetValue(Ref<GameObject>(heroObject_));
    EXPECT_EQ(TickTask(shoot), TaskStatus::Success);
    const std::vector<qv::EnemyBullet*> bullets = Flying();
    EXPECT_EQ(bullets.size(), c.fired);
    for (qv::EnemyBullet* b : bullets) {
      // The scene has not been stepped since the volley, so the bullets must still sit exactly at
      // the muzzle.
      EXPECT_LT(Vector3::Distance(b->transform()->position(), muzzle_->transform().position()), 1e-4f);
      EXPECT_NEAR(YawBetween({0, 0, 1}, b->projectile.direction), 0, 0.01f) << "no spread: at the hero";
      EXPECT_EQ(b->GetOwner(), enemy_);
      EXPECT_EQ(b->projectile.damage, 6);
    }
    EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
  }

  // Its weapon's even fan and turn are the list task's, not its own.
  ClearBullets();
  auto& shoot = Single<qv::ShootWeapon>();
  qv::Weapon fan = Gun(1, 0);
  fan.evenSpread = true;
  fan.maxDirOffset = 40;
  shoot.weapon.SetValue(fan);
  shoot.target.SetValue(Ref<GameObject>(heroObject_));
  Tick();
  // An ASSERT, because the next line reads element 0. A yaw within 0.01 of zero there shows that a
  // maxDirOffset of 40 left the single bullet's aim alone.
  ASSERT_EQ(Flying().size(), 1u);
  EXPECT_NEAR(YawBetween({0, 0, 1}, Flying()[0]->projectile.direction), 0, 0.01f);
}

TEST_F(AttackTasks, ShootWeaponChoosesItsPoolAtWake) {
  // A weapon set only after the tree woke gets its pool at the first volley.
  auto& late = Single<qv::ShootWeapon>();
  late.target.SetValue(Ref<GameObject>(heroObject_));
  // Woken by hand while the weapon is still unset, so no pool can be chosen yet. Tick() finds the
  // tree running and does not start it again, which makes the volley itself fetch the pool.
  tree_->Start();
  EXPECT_FALSE(late.bulletPool);
  late.weapon.SetValue(Gun(2, 0));
  Tick();
  EXPECT_EQ(late.bulletPool.get(), enemyPool_);
  EXPECT_EQ(Flying().size(), 2u);

  // A bullet no pool holds comes from the default enemy pool, with a warning.
  ClearBullets();
  const GameObject* shape = platform::Resources::LoadTemplate("Enemies/EnemyBullet");
  // A copy of the enemy bullet is a different component from the one the enemy pool holds as its
  // prefab, so the lookup finds no pool for it. The new name lets the warning be recognised in the
  // log.
  GameObject* other = scene().Instantiate(*shape);
  other->SetName("GreenBullet");
  auto& shoot = Single<qv::ShootWeapon>();
  qv::Weapon w = Gun(1, 0);
  w.bulletPrefab.Reset(other->GetComponent<qv::BulletBase>());
  shoot.weapon.SetValue(w);
  shoot.target.SetValue(Ref<GameObject>(heroObject_));
  tree_->Start();
  EXPECT_EQ(shoot.bulletPool.get(), enemyPool_);
  EXPECT_TRUE(log_.Contains("No pool holds the bullet GreenBullet"));
  EXPECT_EQ(TickTask(shoot), TaskStatus::Success);
  EXPECT_EQ(Flying().size(), 1u);

  // The hero's own bullet is refused with an error, and nothing flies.
  ClearBullets();
  auto& wrong = Single<qv::ShootWeapon>();
  qv::Weapon hers = Gun(2, 0);
  // Unlike the copy above, this prefab does belong to a registered pool: the hero's. Both pools
  // are checked afterwards, so neither the hero's bullets nor a fallback to enemy ones may fly.
  hers.bulletPrefab = playerPool_->prefab;
  wrong.weapon.SetValue(hers);
  wrong.target.SetValue(Ref<GameObject>(heroObject_));
  EXPECT_EQ(TickTask(wrong), TaskStatus::Success);
  EXPECT_TRUE(log_.Contains("is not an enemy bullet"));
  EXPECT_EQ(playerPool_->ActiveCount(), 0);
  EXPECT_TRUE(Flying().empty());
}

TEST_F(AttackTasks, ShootWeaponsFansEvenlyFromTheLeftEdgeForEveryWeaponInOrder) {
  struct Case {
    int amount;
    int spread;
    std::vector<float> yaws;
  };
  // The step is spread / amount and the first bullet is at -spread / 2. Three bullets over 30
  // degrees step by 10 from -15: -15, -5, 5. One bullet over 40 flies at -20, not down the middle.
  // The right edge is never reached.
  for (const Case& c : {Case{3, 30, {-15, -5, 5}}, Case{1, 40, {-20}}}) {
    SCOPED_TRACE(c.amount);
    ClearBullets();
    auto& shoot = Single<qv::ShootWeapons>();
    qv::Weapon w = Gun(c.amount, c.spread);
    w.evenSpread = true;
    shoot.weapons.SetValue({w});
    shoot.target.SetValue(Ref<GameObject>(heroObject_));
    EXPECT_EQ(TickTask(shoot), TaskStatus::Success);
    std::vector<float> yaws;
    // Rounded to whole degrees so that the vectors can be compared exactly in spite of float
    // error.
    for (qv::EnemyBullet* b : Flying()) yaws.push_back(std::round(YawBetween({0, 0, 1}, b->projectile.direction)));
    EXPECT_EQ(yaws, c.yaws);
  }

  // Two weapons, one volley each, in list order.
  ClearBullets();
  auto& shoot = Single<qv::ShootWeapons>();
  qv::Weapon a = Gun(2, 0), b = Gun(1, 0);
  a.damage = 3;
  b.damage = 9;
  shoot.weapons.SetValue({a, b});
  shoot.target.SetValue(Ref<GameObject>(heroObject_));
  Tick();
  // Different damages mark which weapon fired which bullet: two of 3 from the first, then one of 9
  // from the second.
  std::vector<int> damage;
  for (qv::EnemyBullet* bullet : Flying()) damage.push_back(bullet->projectile.damage);
  EXPECT_EQ(damage, (std::vector<int>{3, 3, 9}));
}

TEST_F(AttackTasks, GetWeaponWalksTheListAndStartsOverAfterItsEnd) {
  auto& get = Single<qv::GetWeapon>();
  qv::Weapon a = Gun(1, 0), b = Gun(2, 0);
  get.weaponList.SetValue({a, b});
  std::vector<TaskStatus> answers;
  std::vector<int> amounts;
  // Four calls on a list of two. The first two return the weapons with amounts 1 and 2; the third
  // finds the index at 2, past the end, fails and resets it; the fourth returns the first weapon
  // again.
  for (int i = 0; i < 4; ++i) {
    answers.push_back(TickTask(get));
    // The amounts 1 and 2 identify the weapons, and -1 would mean that nothing is stored. The
    // failing third call leaves the stored weapon untouched, hence the repeated 2 in the expected
    // list.
    amounts.push_back(get.storeWeapon.Value() ? get.storeWeapon.Value()->amount : -1);
  }
  EXPECT_EQ(answers, (std::vector<TaskStatus>{TaskStatus::Success, TaskStatus::Success, TaskStatus::Failure,
                                               TaskStatus::Success}));
  EXPECT_EQ(amounts, (std::vector<int>{1, 2, 2, 1}));

  // A list that shrank below the index fails once and starts over.
  get.weaponList.SetValue({a, b});
  // Set directly, because the four calls above left the index at 1. With one weapon left in the
  // list, 2 lies beyond its end.
  get.currentIndex = 2;
  get.weaponList.SetValue({a});
  EXPECT_EQ(TickTask(get), TaskStatus::Failure);
  EXPECT_EQ(get.currentIndex, 0);
  // No list at all: failure.
  get.weaponList.Get()->SetNone(true);
  EXPECT_EQ(TickTask(get), TaskStatus::Failure);

  auto& count = Single<qv::GetWeaponCount>();
  // The same weapon twice counts twice: the answer is the list's length, not the number of
  // different weapons.
  count.weaponList.SetValue({a, b, a});
  EXPECT_EQ(TickTask(count), TaskStatus::Success);
  EXPECT_EQ(count.weaponCount.Value(), 3);
  // Marking the variable none means that no list is given at all, which is a failure rather than a
  // count of 0.
  count.weaponList.Get()->SetNone(true);
  EXPECT_EQ(TickTask(count), TaskStatus::Failure);
}

TEST_F(AttackTasks, ThrowGrenadeMakesThrowsOrHoldsAGrenadeAndItsBlastHidesAPooledMarker) {
  const GameObject* grenadeShape = platform::Resources::LoadTemplate("Enemies/EnemyGrenade");
  const GameObject* markerShape = platform::Resources::LoadTemplate("Indicators/DangerIndicator");
  ASSERT_TRUE(grenadeShape && markerShape);
  auto* grenadeTemplate = grenadeShape->GetComponent<qv::EnemyGrenade>();

  struct Case {
    const char* what;
    bool destroyOnHide;
  };
  for (const Case& c : {Case{"a pooled marker is hidden", false}, Case{"destroyOnHide destroys it", true}}) {
    SCOPED_TRACE(c.what);
    GameObject* markerObject = scene().Instantiate(*markerShape);
    auto* marker = markerObject->GetComponent<qv::Indicator>();
    // The marker has to be showing before the throw, otherwise its being hidden by the blast would
    // prove nothing.
    marker->ShowIndicator({0, 0, 6}, 1.0f, 2.0f);
    auto& toss = Single<qv::ThrowGrenade>();
    toss.grenadePrefab.SetValue(Ref<qv::EnemyGrenade>(grenadeTemplate));
    toss.grenadeSocket.SetValue(Ref<platform::Transform>(&muzzle_->transform()));
    toss.indicator.SetValue(Ref<qv::Indicator>(marker));
    toss.targetPosition.SetValue({0, 0, 6});
    toss.grenadeDamage.SetValue(11);
    toss.grenadeArea.SetValue(2);
    toss.destroyOnHide.SetValue(c.destroyOnHide);
    EXPECT_EQ(TickTask(toss), TaskStatus::Success);
    qv::EnemyGrenade* thrown = toss.generatedGrenade.Value().get();
    ASSERT_TRUE(thrown);
    EXPECT_NE(thrown, grenadeTemplate) << "a copy";
    EXPECT_EQ(toss.generatedObject.Value().get(), thrown->gameObject());
    EXPECT_TRUE(thrown->launched);
    EXPECT_EQ(thrown->explosionDamage, 11);
    EXPECT_EQ(thrown->GetOwner(), enemy_);
    EXPECT_EQ(thrown->transform()->parent(), &level_->transform()) << "under the thrower's parent";
    EXPECT_LT(Vector3::Distance(thrown->transform()->position(), muzzle_->transform().position()), 0.05f);

    // The reference turns false once its object is destroyed, while the raw pointer would dangle.
    // It is taken before the blast so that both outcomes can be checked through it.
    const Ref<GameObject> markerRef(markerObject);
    thrown->Explode();
    // Time for the marker to fade out in the first case, and for the deferred destruction to
    // happen in the second.
    Step(30);
    // An ASSERT, because the branch below reads the marker, which exists only when it was not to
    // be destroyed.
    ASSERT_EQ(static_cast<bool>(markerRef), !c.destroyOnHide);
    if (!c.destroyOnHide) {
      EXPECT_LE(marker->landingSprite->color.a, 0.0f) << "faded out: free for the pool again";
      scene().Destroy(markerObject);
    }
  }

  // Made without throwing, then thrown from the hand once; a second throw of it does nothing.
  auto& make = Single<qv::ThrowGrenade>();
  make.grenadePrefab.SetValue(Ref<qv::EnemyGrenade>(grenadeTemplate));
  make.grenadeSocket.SetValue(Ref<platform::Transform>(&muzzle_->transform()));
  make.throwImmediately.SetValue(false);
  EXPECT_EQ(TickTask(make), TaskStatus::Success);
  // Copied out of the task's variable, since the next Single() call destroys the task that made
  // the grenade.
  const Ref<qv::EnemyGrenade> held = make.generatedGrenade.Value();
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->launched) << "left at the socket";

  auto& fromHand = Single<qv::ThrowGrenade>();
  fromHand.grenadePrefab.SetValue(held);
  // With instantiate off, the grenade given as the prefab is itself thrown and no copy is made.
  fromHand.instantiate.SetValue(false);
  fromHand.targetPosition.SetValue({0, 0, 6});
  fromHand.grenadeDamage.SetValue(5);
  EXPECT_EQ(TickTask(fromHand), TaskStatus::Success);
  EXPECT_TRUE(held->launched);
  EXPECT_EQ(held->explosionDamage, 5);
  // A damage different from the first throw's 5 gives a second throw away: had the grenade been
  // launched again, it would carry 50.
  fromHand.grenadeDamage.SetValue(50);
  EXPECT_EQ(TickTask(fromHand), TaskStatus::Success);
  EXPECT_EQ(held->explosionDamage, 5) << "not thrown again";
  // After the explosion and one frame the held reference is empty, and the task's own variable
  // still names the same vanished grenade. The tick that follows shows that the task copes with
  // it.
  held->Explode();
  Step(1);
  EXPECT_FALSE(held);
  EXPECT_EQ(TickTask(fromHand), TaskStatus::Success) << "gone: nothing to throw";

  // Nothing to copy, or nowhere to put it: nothing, and still success.
  auto& empty = Single<qv::ThrowGrenade>();
  EXPECT_EQ(TickTask(empty), TaskStatus::Success);
  EXPECT_FALSE(empty.generatedGrenade.Value());
}

TEST_F(AttackTasks, LaunchMissileSendsACopyAfterItsTargetAndSwitchesItsMarkerOff) {
  const GameObject* missileShape = platform::Resources::LoadTemplate("Enemies/EnemyMissile");
  const GameObject* markerShape = platform::Resources::LoadTemplate("Indicators/DangerIndicator");
  ASSERT_TRUE(missileShape && markerShape);
  GameObject* markerObject = scene().Instantiate(*markerShape);
  auto* marker = markerObject->GetComponent<qv::Indicator>();
  marker->ShowIndicator({0, 0, 6}, 1.0f, 2.0f);

  auto& launch = Single<qv::LaunchMissile>();
  launch.Missile.SetValue(Ref<qv::EnemyMissile>(missileShape->GetComponent<qv::EnemyMissile>()));
  launch.missileSocket.SetValue(Ref<platform::Transform>(&muzzle_->transform()));
  launch.indicator.SetValue(Ref<qv::Indicator>(marker));
  // Both a target to follow and a fixed position are given. The check on _target below shows that
  // the missile is tied to the hero's transform.
  launch.followsTargetTransform.SetValue(true);
  launch.followTarget.SetValue(Ref<GameObject>(heroObject_));
  launch.targetPosition.SetValue({0, 0, 6});
  launch.missileDamage.SetValue(13);
  launch.missileArea.SetValue(2);
  EXPECT_EQ(TickTask(launch), TaskStatus::Success);
  std::vector<qv::EnemyMissile*> missiles = scene().FindObjectsOfType<qv::EnemyMissile>();
  ASSERT_EQ(missiles.size(), 1u);
  qv::EnemyMissile* missile = missiles[0];
  EXPECT_EQ(missile->_target.get(), &heroObject_->transform());
  EXPECT_EQ(missile->explosionDamage, 13) << "the plain damage";
  missile->Explode();
  // Checked without a Step, so the marker must go off within Explode itself. The object is still
  // there to be asked, which a destroyed one would not be for long.
  EXPECT_FALSE(markerObject->activeSelf()) << "switched off, not destroyed";

  auto& empty = Single<qv::LaunchMissile>();
  EXPECT_EQ(TickTask(empty), TaskStatus::Success);
}

TEST_F(AttackTasks, GrenadesKeptInHandAreAddedRemovedAndTrimmed) {
  const GameObject* grenadeShape = platform::Resources::LoadTemplate("Enemies/EnemyGrenade");
  auto make = [&] {
    GameObject* go = scene().Instantiate(*grenadeShape);
    go->SetActive(true);
    return Ref<qv::EnemyGrenade>(go->GetComponent<qv::EnemyGrenade>());
  };
  // One task is reused for the operations below because the list lives in its variable and has to
  // survive from one tick to the next.
  auto& op = Single<qv::EnemyGrenadeListOperation>();
  const Ref<qv::EnemyGrenade> a = make(), b = make(), c = make();
  for (const auto& g : {a, b, c}) {
    op.operation = qv::EnemyGrenadeListOperations::Add;
    op.grenade.SetValue(g);
    EXPECT_EQ(TickTask(op), TaskStatus::Success);
  }
  EXPECT_EQ(op.grenadeList.Value().size(), 3u);

  op.operation = qv::EnemyGrenadeListOperations::Remove;
  op.destroyOnRemove.SetValue(true);
  op.grenade.SetValue(b);
  EXPECT_EQ(TickTask(op), TaskStatus::Success);
  EXPECT_TRUE(b) << "destroyed at the end of the frame";
  Step(1);
  EXPECT_FALSE(b);
  EXPECT_EQ(op.grenadeList.Value().size(), 2u);
  // The other way to remove: the grenade leaves the list but stays in the scene. That is why
  // removing it again fails while the reference still holds.
  op.grenade.SetValue(a);
  op.destroyOnRemove.SetValue(false);
  EXPECT_EQ(TickTask(op), TaskStatus::Success);
  EXPECT_EQ(TickTask(op), TaskStatus::Failure) << "no longer in the list";
  EXPECT_TRUE(a);

  // A grenade gone from the scene is trimmed away.
  op.operation = qv::EnemyGrenadeListOperations::Add;
  op.grenade.SetValue(a);
  TickTask(op);
  // The list is now c, then a. Destroying c in the scene leaves a dead entry in front, so the trim
  // has to drop the first element and keep the second.
  scene().Destroy(c->gameObject());
  Step(1);
  op.operation = qv::EnemyGrenadeListOperations::Trim;
  EXPECT_EQ(TickTask(op), TaskStatus::Success);
  ASSERT_EQ(op.grenadeList.Value().size(), 1u);
  EXPECT_EQ(op.grenadeList.Value()[0].get(), a.get());

  op.operation = qv::EnemyGrenadeListOperations::RemoveAll;
  op.destroyOnRemove.SetValue(true);
  EXPECT_EQ(TickTask(op), TaskStatus::Success);
  EXPECT_TRUE(op.grenadeList.Value().empty());
  Step(1);
  EXPECT_FALSE(a);

  // Picking one: by index, at random, and failure outside the list.
  const Ref<qv::EnemyGrenade> d = make();
  auto& pick = Single<qv::GetEnemyGrenade>();
  // With one grenade in the list the random pick has a single possible result and can be checked
  // exactly.
  pick.grenades.SetValue({d});
  EXPECT_EQ(TickTask(pick), TaskStatus::Success) << "-1: a random one";
  EXPECT_EQ(pick.output.Value().get(), d.get());
  // Emptied so that the next check cannot pass on the grenade stored by the random pick.
  pick.output.SetValue({});
  pick.index.SetValue(0);
  EXPECT_EQ(TickTask(pick), TaskStatus::Success);
  EXPECT_EQ(pick.output.Value().get(), d.get());
  // The two nearest bad values: 1 is just past the end of a one-element list, and -2 shows that -1
  // is the only negative number with a meaning.
  for (int index : {1, -2}) {
    pick.index.SetValue(index);
    EXPECT_EQ(TickTask(pick), TaskStatus::Failure) << index;
  }
  pick.grenades.SetValue({});
  pick.index.SetValue(-1);
  EXPECT_EQ(TickTask(pick), TaskStatus::Failure) << "an empty list";
}

TEST_F(AttackTasks, AChargeRunsUntilItsCastMeetsSomethingAndHurtsOnlyWhatCanBeHurt) {
  shooter_->SetLayer(12);
  // The charge hands the body over from kinematic to driven and back, so the shooter needs a real
  // collider and body here. Kinematic and without gravity is the state it must return to.
  shooter_->AddComponent<platform::SphereCollider>();
  auto* body = shooter_->AddComponent<platform::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  enemy_->rigidbody.Reset(body);
  struct Case {
    const char* what;
    bool hero;
    int expectedHealth;
  };
  for (const Case& c : {Case{"a wall: success and no damage", false, 100}, Case{"the hero: hurt", true, 93}}) {
    SCOPED_TRACE(c.what);
    // The charge before has moved the shooter forward. The transform and the body are both put
    // back, so that each case starts six units from its obstacle.
    shooter_->transform().SetPosition({0, 0, 0});
    body->SetPosition({0, 0, 0});
    GameObject* thing = c.hero ? heroObject_ : scene().CreateGameObject("Wall");
    thing->transform().SetPosition({0, 0, 6});
    thing->SetLayer(c.hero ? 11 : 10);
    auto* box = thing->AddComponent<platform::BoxCollider>();
    hero_->SetHealth(100, 100);
    // A cooldown left by an earlier blow could swallow the damage this case measures.
    hero_->currentHitCooldown = 0;
    auto& charge = Single<qv::Charge>();
    charge.speed.SetValue(12);
    charge.hitCheckRadius.SetValue(0.5f);
    charge.hitCheckDistance.SetValue(1.5f);
    // This variable is a bit mask, not a layer number: layer 10 becomes 1 << 10 = 1024. Only the
    // obstacle of the current case is in the mask.
    charge.collisionLayer.SetValue(1 << thing->layer());
    charge.hitDamage.SetValue(7);
    TaskStatus last = TaskStatus::Running;
    int frames = 0;
    // The tick lets the task drive the body and the step lets physics move it; without the step
    // the shooter would never arrive. The counter also rises after the last tick, so a charge that
    // ended on its first tick leaves frames at 1 and fails the check below. The limit of 120 stops
    // a charge that never meets anything.
    for (; frames < 120 && last == TaskStatus::Running; ++frames) {
      last = TickTask(charge);
      if (last == TaskStatus::Running) {
        EXPECT_FALSE(body->isKinematic()) << "driven while it charges";
        Step(1);
      }
    }
    EXPECT_EQ(last, TaskStatus::Success);
    EXPECT_GT(frames, 1) << "it ran toward the thing first";
    EXPECT_EQ(hero_->health, c.expectedHealth);
    EXPECT_TRUE(body->isKinematic()) << "kinematic again, as at wake";
    EXPECT_TRUE(charge.firstPass);
    // The hero serves the whole test, so only the added collider goes; the wall goes altogether.
    // The step after it carries out the destruction before the next case begins.
    scene().Destroy(box);
    if (!c.hero) scene().Destroy(thing);
    Step(1);
  }

  // An unset speed: failure.
  auto& broken = Single<qv::Charge>();
  broken.speed.Get()->SetNone(true);
  EXPECT_EQ(TickTask(broken), TaskStatus::Failure);
}

TEST_F(AttackTasks, ASweepTurnsThroughItsArcAndHitsOnceUnlessToldOtherwise) {
  heroObject_->transform().SetPosition({0, 0, 3});
  heroObject_->SetLayer(11);
  // The ray can only meet the hero through a collider. Three units away puts the hero inside the
  // sweep's range of 5, and straight ahead puts the hero at the very start of the arc.
  heroObject_->AddComponent<platform::SphereCollider>();
  Step(1);
  struct Case {
    bool hitOnce;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.hitOnce);
    // Each sweep leaves the shooter turned by 90 degrees; without this the second would start
    // facing away from the hero.
    shooter_->transform().SetRotation(platform::Quaternion::identity());
    hero_->SetHealth(100, 100);
    auto& sweep = Single<qv::SweepAttack>();
    sweep.sweepAngle.SetValue(90);
    sweep.sweepRange.SetValue(5);
    sweep.duration.SetValue(0.5f);
    sweep.damage.SetValue(5);
    // A plain layer number here, unlike the bit mask that Charge takes.
    sweep.targetLayer.SetValue(11);
    sweep.sweepCurve.SetValue(platform::AnimationCurve::Linear(0, 0, 1, 1));
    sweep.hitOnce.SetValue(c.hitOnce);
    // Half a second at 60 ticks a second is about 30 ticks, so 40 leaves some room. The tick runs
    // in the loop's condition, so the body first runs after one tick, and i == 1 looks at the
    // state after two.
    for (int i = 0; i < 40 && TickTask(sweep) == TaskStatus::Running; ++i) {
      // The cooldown that would hide a second blow is lifted each tick.
      hero_->currentHitCooldown = 0;
      if (i == 1) { EXPECT_TRUE(sweep.storeHit.Value()); }
    }
    // Read from the task rather than by ticking again, because another tick would start a new
    // sweep.
    EXPECT_EQ(sweep.LastStatus(), TaskStatus::Success);
    if (c.hitOnce)
      EXPECT_EQ(hero_->health, 95) << "once";
    else
      EXPECT_LE(hero_->health, 90) << "every tick the ray meets the hero";
    // A ray that meets the hero on at least two ticks takes 2 * 5, hence the limit of 90 above.
    // The turn is given two degrees of slack.
    EXPECT_NEAR(shooter_->transform().eulerAngles().y, 90, 2) << "turned through the arc";
    EXPECT_TRUE(log_.Contains("SWEEP HIT"));
  }

  // No time to sweep: success at once, no cast.
  hero_->SetHealth(100, 100);
  // With the cooldown lifted, full health afterwards can only mean that no blow was struck.
  hero_->currentHitCooldown = 0;
  shooter_->transform().SetRotation(platform::Quaternion::identity());
  auto& none = Single<qv::SweepAttack>();
  none.duration.SetValue(0);
  none.sweepRange.SetValue(5);
  none.damage.SetValue(5);
  none.targetLayer.SetValue(11);
  EXPECT_EQ(TickTask(none), TaskStatus::Success);
  EXPECT_EQ(hero_->health, 100);
}

TEST_F(AttackTasks, TheDataTasksCopyIntoValidVariablesAndFailWithoutASource) {
  auto& shot = Single<qv::GetProjectileData>();
  EXPECT_EQ(TickTask(shot), TaskStatus::Failure) << "no shot record";
  qv::Projectile p({0, 0, 0}, {1, 0, 0});
  p.knockBack = 2.5f;
  p.speed = 30;
  p.damage = 17;
  shot.inProjectile.SetValue(p);
  shot.storeSpeed.Get()->SetNone(true);
  EXPECT_EQ(TickTask(shot), TaskStatus::Success);
  EXPECT_EQ(shot.storeDirection.Value(), (Vector3{1, 0, 0}));
  EXPECT_EQ(shot.storeKnockback.Value(), 2.5f);
  EXPECT_EQ(shot.storeDamage.Value(), 17);
  // The source speed is 30, so a 0 here shows that the copy skipped this variable, while its
  // neighbours were filled by the same tick.
  EXPECT_EQ(shot.storeSpeed.Value(), 0) << "marked none: left alone";

  auto& data = Single<qv::GetEnemyData>();
  EXPECT_EQ(TickTask(data), TaskStatus::Failure) << "no enemy";
  enemy_->health = 42;
  enemy_->alive = true;
  data.enemy.SetValue(Ref<qv::EnemyBase>(enemy_));
  EXPECT_EQ(TickTask(data), TaskStatus::Success);
  EXPECT_EQ(data.storeGameObject.Value().get(), shooter_);
  EXPECT_EQ(data.storeHealth.Value(), 42);
  EXPECT_TRUE(data.storeIsAlive.Value());
}

TEST_F(AttackTasks, ASpawnedEnemySharesTheSpawnersTargetVariableAndJoinsTheRegistry) {
  auto* registry = scene().CreateGameObject("Registry")->AddComponent<qv::EnemyController>();
  // The spawn task finds the registry through the hub's level controller.
  GameObject* levelObject = scene().CreateGameObject("LevelController");
  auto* level = levelObject->AddComponent<qv::LevelController>();
  // Wired up before the spawn, since this chain from hub to level controller to registry is how
  // the new enemy gets into activeEnemies.
  level->enemyController.Reset(registry);
  hub_->levelController.Set(level);

  // The minion's tree file, which declares its own "Target".
  const std::filesystem::path previousRoot = platform::content::Root();
  // The content root is global too, so it is moved to a temporary folder and put back at the end.
  // The file is complete before it is read, because the temporary stream closes at the end of its
  // statement.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gaterun-spawn-tree";
  std::filesystem::create_directories(dir / "trees");
  std::ofstream(dir / "trees/Minion.json")
      << R"({"variables": [{"name": "Target", "type": "SharedGameObject"}], "root": {"task": "Sequence"}})";
  platform::content::SetRoot(dir);
  // Drops trees loaded under the former root, so that the minion's file is really read from the
  // temporary one. It is done again before the root goes back, so that later tests do not meet
  // this tree.
  bt::TreeAsset::ClearCache();

  GameObject* templ = scene().CreateGameObject("Minion");
  templ->AddComponent<qv::Enemy>()->useRagdoll = false;
  templ->AddComponent<platform::BehaviorTree>()->tree = "trees/Minion.json";
  templ->SetActive(false);

  auto& spawn = Single<qv::SpawnEnemy>();
  spawn.enemyPrefab.SetValue(Ref<qv::EnemyBase>(templ->GetComponent<qv::EnemyBase>()));
  spawn.spawnPosition.SetValue({3, 0, 4});
  spawn.target.SetValue(Ref<GameObject>(heroObject_));
  EXPECT_EQ(TickTask(spawn), TaskStatus::Success);
  qv::EnemyBase* made = spawn.storeEnemy.Value().get();
  ASSERT_TRUE(made);
  EXPECT_NE(made->gameObject(), templ);
  EXPECT_EQ(made->transform()->position(), (Vector3{3, 0, 4}));
  // The spawned enemy goes under the spawner's parent, as a thrown grenade does.
  EXPECT_EQ(made->transform()->parent(), &level_->transform());
  ASSERT_EQ(registry->activeEnemies.size(), 1u);
  EXPECT_EQ(registry->activeEnemies[0].get(), made);

  auto* tree = made->gameObject()->GetComponent<platform::BehaviorTree>();
  ASSERT_TRUE(tree);
  std::shared_ptr<bt::Variable> target = tree->GetVariable("Target");
  // Pointers are compared, not values: an equal copy would pass a value check but would not follow
  // later changes by the spawner.
  EXPECT_EQ(target.get(), spawn.target.Get()) << "the spawner's own variable";
  // The spawner goes; the spawned tree keeps the variable alive and current.
  spawn.target.SetValue(Ref<GameObject>(level_));
  // This frees the spawn task, so spawn must not be touched from here on. Its last write, after
  // the spawn, changed the target from the hero to the level; reading the level back through the
  // minion's own tree proves that the variable is shared and outlives the spawner.
  tree_.reset();
  ASSERT_TRUE(target);
  auto held = std::dynamic_pointer_cast<bt::SharedGameObject>(tree->GetVariable("Target"));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->Value().get(), level_);

  // No template: nothing is made, and still success.
  auto& nothing = Single<qv::SpawnEnemy>();
  EXPECT_EQ(TickTask(nothing), TaskStatus::Success);
  // Still the one enemy from the first spawn.
  EXPECT_EQ(registry->activeEnemies.size(), 1u);
  bt::TreeAsset::ClearCache();
  platform::content::SetRoot(previousRoot);
  std::filesystem::remove_all(dir);
}

TEST_F(AttackTasks, AGiftBoxTellsItsTreeOnlyAfterItsEnemyDied) {
  auto* tree = shooter_->AddComponent<platform::BehaviorTree>();
  // An empty tree without variables: "GiftLanded" does not exist until the box sets it, so a null
  // lookup means that the box has not reported.
  tree->SetTree(std::make_unique<bt::Tree>());
  GameObject* boxObject = scene().CreateGameObject("GiftBox", &shooter_->transform());
  auto* body = boxObject->AddComponent<platform::Rigidbody>();
  auto* box = boxObject->AddComponent<qv::EnemyGiftBox>();
  box->myRigidBody.Reset(body);
  box->enemy.Reset(enemy_);
  box->behaviorTree.Reset(tree);
  box->targetVariable = "GiftLanded";
  GameObject* floor = scene().CreateGameObject("Floor");
  auto* floorCollider = floor->AddComponent<platform::BoxCollider>();

  enemy_->alive = true;
  // The trigger is called directly, without a physics step, so the test alone decides when the box
  // touches the floor.
  box->OnTriggerEnter(*floorCollider);
  EXPECT_FALSE(tree->GetVariable("GiftLanded")) << "while its enemy lives it is nothing";

  enemy_->alive = false;
  body->SetIsKinematic(false);
  // The box is given a falling velocity so that the zero checked below is the landing's doing and
  // not the body's initial state.
  body->SetVelocity({0, -3, 1});
  box->OnTriggerEnter(*floorCollider);
  auto landed = std::dynamic_pointer_cast<bt::SharedBool>(tree->GetVariable("GiftLanded"));
  ASSERT_TRUE(landed);
  EXPECT_TRUE(landed->Value());
  EXPECT_EQ(body->velocity(), (Vector3{0, 0, 0})) << "it stops where it landed";
  // Every later touch sets it again.
  landed->SetValue(false);
  // The flag was put back to false by hand, so finding it true again shows that this touch wrote
  // it.
  box->OnTriggerEnter(*floorCollider);
  EXPECT_TRUE(std::dynamic_pointer_cast<bt::SharedBool>(tree->GetVariable("GiftLanded"))->Value());
}

}  // namespace
