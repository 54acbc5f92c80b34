// Enemy guns and explosives from their templates: the volley's fan, the pool
// its bullets come from, the bullets it puts into the scene, and grenades and
// missiles that blow up once, hurt the hero in their radius and never an
// enemy.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "enemies/EnemyBullet.h"
#include "enemies/EnemyGrenade.h"
#include "enemies/Weapon.h"
#include "platform/assets/Resources.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/PlayerBullet.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "support/SceneFixture.h"

namespace {

using platform::Vector3;

// The angle in degrees from a to b about the vertical axis, positive to the right.
float YawBetween(Vector3 a, Vector3 b) {
  // This is the vertical part of the cross product a x b. From straight ahead (0, 0, 1) to the
  // right (1, 0, 0) it is 1 x 1 - 0 x 0 = 1, and with a dot product of 0 the angle comes out as
  // +90.
  const float cross = a.z * b.x - a.x * b.z;
  const float dot = a.x * b.x + a.z * b.z;
  // Both terms grow with the lengths of a and b alike, so the vectors need not be normalised.
  // Using atan2 keeps the sign and covers angles beyond 90 degrees, which acos or asin alone would
  // not.
  return std::atan2(cross, dot) * 180.0f / 3.14159265f;
}

// Fixed fans are compared with a table, while random ones are sampled many times and checked
// against their bounds.
TEST(VolleyAngles, EvenFansAreNotCentredAndRandomOnesStayInTheirRange) {
  struct Case {
    const char* what;
    int amount;
    int spread;
    bool even;
    qv::VolleyRules rules;
    float offset;
    std::vector<float> expected;
  };
  // An even fan starts at -spread/2 and steps by spread/amount, so its right edge is never
  // reached. 3 over 30 starts at -15 with steps of 10: -15, -5, 5. 2 over 20 with an offset of 7
  // gives -10 + 7 = -3 and 0 + 7 = 7.
  const Case cases[] = {
      {"3 over 30, even", 3, 30, true, qv::VolleyRules::List, 0, {-15, -5, 5}},
      {"1 over 40, even: not at the target", 1, 40, true, qv::VolleyRules::List, 0, {-20}},
      {"the offset turns the whole fan", 2, 20, true, qv::VolleyRules::List, 7, {-3, 7}},
      {"amount 0 fires nothing", 0, 30, true, qv::VolleyRules::List, 0, {}},
      {"a negative amount fires nothing", -2, 30, false, qv::VolleyRules::Single, 0, {}},
      {"no spread: straight at the target", 3, 0, false, qv::VolleyRules::Single, 0, {0, 0, 0}},
      {"a spread of 1 leaves an empty range: 0", 2, 1, false, qv::VolleyRules::List, 0, {0, 0}},
      {"a negative spread is an empty range: 0", 2, -30, false, qv::VolleyRules::Single, 0, {0, 0}},
      {"the single-weapon rules ignore even fans and offsets", 1, 0, true, qv::VolleyRules::Single, 25, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::Weapon weapon;
    weapon.amount = c.amount;
    weapon.spread = c.spread;
    weapon.evenSpread = c.even;
    // The lists are compared exactly, in length as well as in value. That works because the
    // expected angles are whole numbers, which a float holds without rounding.
    EXPECT_EQ(qv::VolleyAngles(weapon, c.rules, c.offset), c.expected);
  }

  // Random angles are whole degrees in [-spread/2, spread/2).
  qv::Weapon weapon;
  // The range holds eight whole angles, -4 to 3. If they are equally likely, 400 draws miss the
  // lowest one with a chance of (7/8)^400, far too small to make the test flicker.
  weapon.amount = 400;
  weapon.spread = 9;  // halves truncated: [-4, 4)
  weapon.evenSpread = true;  // ignored by the single-weapon rules
  bool sawLow = false;
  for (float a : qv::VolleyAngles(weapon, qv::VolleyRules::Single, 0)) {
    // If the even fan were obeyed here, its steps would be 9/400 of a degree and this whole-number
    // check would fail.
    EXPECT_EQ(a, std::floor(a));
    EXPECT_GE(a, -4);
    EXPECT_LT(a, 4);
    sawLow = sawLow || a == -4;
  }
  // The bounds above would also hold for a range that starts too high, so the low end must really
  // turn up.
  EXPECT_TRUE(sawLow);
}

// The fixture sets up a projectile controller with a hero pool and an enemy pool, and a weapon at
// a muzzle. Tests copy the weapon when they need to vary it, so later checks can still use the
// working one.
class EnemyWeaponsTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    projectiles_ = scene().CreateGameObject("Projectiles")->AddComponent<qv::ProjectileController>();
    playerPool_ = PoolOf("Player/PlayerBullet");
    enemyPool_ = PoolOf("Enemies/EnemyBullet");
    // The hero's pool comes first on purpose of order: a lookup that simply took the first pool
    // would give enemies the hero's bullets.
    projectiles_->projectilePools = {platform::Ref<qv::BulletPool>(playerPool_),
                                     platform::Ref<qv::BulletPool>(enemyPool_)};
    muzzle_ = scene().CreateGameObject("Muzzle");
    // The muzzle is at height 1, as are the targets used below, so the shots lie flat and the yaw
    // alone describes their direction.
    muzzle_->transform().SetPosition({0, 1, 0});
    weapon_.socket.Reset(&muzzle_->transform());
    weapon_.amount = 3;
    weapon_.spread = 30;
    weapon_.damage = 7;
    weapon_.speed = {10, 12};
    weapon_.bounces = 2;
  }
  void TearDown() override { platform::Resources::SetRoot({}); }

  // Builds a pool around the bullet component of a template. A missing template fails the test but
  // still returns a pool, one without a prefab, because the fatal ASSERT macros can't be used in a
  // function that returns a value.
  qv::BulletPool* PoolOf(const char* path) {
    const platform::GameObject* shape = platform::Resources::LoadTemplate(path);
    EXPECT_TRUE(shape) << path;
    auto* pool = scene().CreateGameObject(std::string(path) + "Pool")->AddComponent<qv::BulletPool>();
    // The loaded template is held as const here, while the pool's reference takes a non-const
    // component, hence the cast.
    if (shape) pool->prefab.Reset(const_cast<platform::GameObject*>(shape)->GetComponent<qv::BulletBase>());
    return pool;
  }

  // Collects the bullets that are in the enemy pool's active list, are of the enemy kind and are
  // switched on. A bullet that is taken from the pool but left hidden is not counted, so the
  // result can be shorter than ActiveCount.
  std::vector<qv::EnemyBullet*> Flying() {
    std::vector<qv::EnemyBullet*> out;
    for (const auto& ref : enemyPool_->active)
      if (auto* b = dynamic_cast<qv::EnemyBullet*>(ref.get()); b && b->gameObject()->activeSelf()) out.push_back(b);
    return out;
  }

  qv::ProjectileController* projectiles_ = nullptr;
  qv::BulletPool* playerPool_ = nullptr;
  qv::BulletPool* enemyPool_ = nullptr;
  platform::GameObject* muzzle_ = nullptr;
  qv::Weapon weapon_;
};

// The test first checks one even volley bullet by bullet, then the extra random turn, then the
// inputs that must fire nothing.
TEST_F(EnemyWeaponsTest, AVolleyPutsShownEnemyBulletsIntoTheSceneFromTheMuzzle) {
  weapon_.evenSpread = true;
  const Vector3 target{0, 1, 10};
  ASSERT_EQ(qv::FireVolley(nullptr, nullptr, weapon_, enemyPool_, target, qv::VolleyRules::List), 3);
  const std::vector<qv::EnemyBullet*> bullets = Flying();
  ASSERT_EQ(bullets.size(), 3u);
  std::vector<float> yaws;
  for (qv::EnemyBullet* b : bullets) {
    EXPECT_EQ(b->BulletPool.get(), enemyPool_);
    EXPECT_EQ(b->projectile.damage, 7) << "no registry: the base damage";
    EXPECT_EQ(b->projectile.bounces, 2);
    EXPECT_GE(b->projectile.speed, 10);
    EXPECT_LE(b->projectile.speed, 12);
    // No step has run since the volley, so the bullets must still be exactly at the muzzle.
    EXPECT_LT(Vector3::Distance(b->transform()->position(), {0, 1, 0}), 1e-4f);
    EXPECT_TRUE(b->InFlight());
    // The target lies straight ahead along +z, so the yaw from +z is the bullet's angle in the
    // fan. The checks below also need the active list to keep the firing order.
    yaws.push_back(YawBetween({0, 0, 1}, b->projectile.direction));
  }
  ASSERT_EQ(yaws.size(), 3u);
  EXPECT_NEAR(yaws[0], -15, 0.01f);
  EXPECT_NEAR(yaws[1], -5, 0.01f);
  EXPECT_NEAR(yaws[2], 5, 0.01f);

  // A turn range of 0 or less turns nothing; a positive one stays within it.
  for (float range : {0.0f, -10.0f, 10.0f}) {
    SCOPED_TRACE(range);
    // Clearing the pool first makes the bullet at index 0 below the one fired in this round.
    enemyPool_->ClearActive();
    qv::Weapon turned = weapon_;
    turned.amount = 1;
    // Without a spread the turn range is the only thing that can move the shot off the target.
    turned.spread = 0;
    turned.maxDirOffset = range;
    // This must stop the test on failure, because the next line reads the first bullet without
    // checking that there is one.
    ASSERT_EQ(qv::FireVolley(nullptr, nullptr, turned, enemyPool_, target, qv::VolleyRules::List), 1);
    const float yaw = YawBetween({0, 0, 1}, Flying()[0]->projectile.direction);
    // A positive range gives a random turn, so only its bound can be checked. The small margin
    // allows for rounding in the angle.
    if (range > 0) {
      EXPECT_LE(std::abs(yaw), range + 0.01f);
    } else {
      EXPECT_NEAR(yaw, 0, 0.01f);
    }
  }
  // Three fresh bullets are left in flight as a known count. The refused volleys below must
  // neither add to them nor take them back.
  enemyPool_->ClearActive();
  ASSERT_EQ(qv::FireVolley(nullptr, nullptr, weapon_, enemyPool_, target, qv::VolleyRules::List), 3);

  // Nothing without a muzzle, a pool or an amount.
  qv::Weapon none = weapon_;
  none.amount = 0;
  EXPECT_EQ(qv::FireVolley(nullptr, nullptr, none, enemyPool_, target, qv::VolleyRules::List), 0);
  qv::Weapon noSocket = weapon_;
  // Only the copy loses its muzzle; weapon_ must stay usable for the null-pool check that follows.
  noSocket.socket.Reset();
  EXPECT_EQ(qv::FireVolley(nullptr, nullptr, noSocket, enemyPool_, target, qv::VolleyRules::List), 0);
  EXPECT_EQ(qv::FireVolley(nullptr, nullptr, weapon_, nullptr, target, qv::VolleyRules::List), 0);
  EXPECT_EQ(Flying().size(), 3u);
}

// Choosing a pool and firing from it are separate steps, and both are tested: WeaponPool may
// return the hero's pool, and FireVolley is what refuses to shoot from it.
TEST_F(EnemyWeaponsTest, ThePoolFollowsTheBulletTemplateAndAHerosBulletIsNeverFired) {
  // An empty template: the default enemy pool.
  EXPECT_EQ(qv::WeaponPool(projectiles_, weapon_), enemyPool_);
  // An empty template is a normal setup and must not warn. Checking it before the unknown template
  // is tried keeps that later warning out of this check.
  EXPECT_FALSE(log_.Contains("No pool holds"));

  // A template of its own pool: a second enemy bullet template.
  const platform::GameObject* shape = platform::Resources::LoadTemplate("Enemies/EnemyBullet");
  ASSERT_TRUE(shape);
  // A copy serves as the second template. The loaded one is already the prefab of enemyPool_, so
  // using it directly would match that pool and show nothing.
  platform::GameObject* second = scene().Instantiate(*shape);
  second->SetName("RedBullet");
  auto* ownPool = scene().CreateGameObject("RedBulletPool")->AddComponent<qv::BulletPool>();
  ownPool->prefab.Reset(second->GetComponent<qv::BulletBase>());
  projectiles_->projectilePools.emplace_back(ownPool);
  qv::Weapon own = weapon_;
  own.bulletPrefab = ownPool->prefab;
  EXPECT_EQ(qv::WeaponPool(projectiles_, own), ownPool);

  // A template no pool holds: the default pool, with a warning.
  projectiles_->projectilePools.pop_back();
  // The weapon is unchanged and only its pool has left the list, so the fallback is caused by the
  // failed lookup alone.
  EXPECT_EQ(qv::WeaponPool(projectiles_, own), enemyPool_);
  EXPECT_TRUE(log_.Contains("No pool holds the bullet RedBullet"));

  // The hero's bullet is not an enemy's: an error and no bullet.
  qv::Weapon wrong = weapon_;
  wrong.bulletPrefab = playerPool_->prefab;
  qv::BulletPool* chosen = qv::WeaponPool(projectiles_, wrong);
  EXPECT_EQ(chosen, playerPool_);
  // A result of 0 and an empty active list together show that no hero bullet was taken and left
  // behind.
  EXPECT_EQ(qv::FireVolley(nullptr, nullptr, wrong, chosen, {0, 1, 10}, qv::VolleyRules::Single), 0);
  EXPECT_TRUE(log_.Contains("is not an enemy bullet"));
  EXPECT_EQ(playerPool_->ActiveCount(), 0);

  // A pool that hands out something else gets it back and the volley stops.
  log_.Clear();
  // The weapon names no template, so nothing is wrong until the pool hands out its bullet. This
  // reaches the check on the bullet itself, not the one on the template.
  EXPECT_EQ(qv::FireVolley(nullptr, nullptr, weapon_, playerPool_, {0, 1, 10}, qv::VolleyRules::Single), 0);
  EXPECT_TRUE(log_.Contains("holds no enemy bullet"));
  // The rejected bullet must return to its pool, or each failed volley would leave one more
  // counted as active.
  EXPECT_EQ(playerPool_->ActiveCount(), 0);
}

// Grenades and missiles beside a hero and a destructible-free floor.
class EnemyExplosivesTest : public testsupport::SceneTest {
 protected:
  // The hero is built from two objects: a body on the player layer and a child hit box on its own
  // layer. The blasts are expected to hurt the hero once, although both belong to it.
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    heroObject_ = scene().CreateGameObject("Hero");
    heroObject_->SetLayer(qv::EnemyGrenade::kPlayerLayer);
    hero_ = heroObject_->AddComponent<qv::PlayerInstance>();
    hero_->SetHealth(100, 100);
    platform::GameObject* hitBox = scene().CreateGameObject("HitCollider");
    hitBox->transform().SetParent(&heroObject_->transform(), false);
    hitBox->SetLayer(qv::EnemyGrenade::kPlayerColliderLayer);
    auto* sphere = hitBox->AddComponent<platform::SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetIsTrigger(true);
    hitBox->AddComponent<qv::PlayerCollider>()->player.Reset(hero_);
    // The order of this list is the order of touching_, and the grenade cases refer to it by
    // index, so a new layer belongs at the end.
    for (int layer : {qv::ProjectileBase::kWallLayer, qv::EnemyGrenade::kPlayerLayer, qv::EnemyGrenade::kFloorLayer,
                      qv::ProjectileBase::kEnemyLayer, 22})
      touching_.push_back(MakeCollider(layer));
  }
  void TearDown() override { platform::Resources::SetRoot({}); }

  // These colliders are passed to OnTriggerEnter by hand. They stand at (50, 0, 50), far from the
  // hero and the explosives, so the physics doesn't add contacts of its own.
  platform::Collider* MakeCollider(int layer) {
    platform::GameObject* go = scene().CreateGameObject("Layer" + std::to_string(layer));
    go->SetLayer(layer);
    go->transform().SetPosition({50, 0, 50});
    return go->AddComponent<platform::SphereCollider>();
  }

  // Makes a live copy of a template at a point. The result is null if the template is missing or
  // has no T, so callers assert it before use.
  template <class T>
  T* Make(const char* path, Vector3 at) {
    const platform::GameObject* shape = platform::Resources::LoadTemplate(path);
    EXPECT_TRUE(shape) << path;
    if (!shape) return nullptr;
    platform::GameObject* go = scene().Instantiate(*shape);
    go->transform().SetPosition(at);
    // The copy is moved before it is switched on, so whatever runs on activation finds it in its
    // place.
    go->SetActive(true);
    return go->GetComponent<T>();
  }

  platform::GameObject* heroObject_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  std::vector<platform::Collider*> touching_;  // wall, hero body, floor, enemy, pickup
};

// One hero serves all the cases, so health and hit cooldown are reset for each. The contacts are
// made by hand, which fixes their order and number.
TEST_F(EnemyExplosivesTest, AGrenadeBlowsUpOnceOnWallsTheHeroOrTheFloorAndHurtsTheHeroInItsRadius) {
  struct Case {
    const char* what;
    int contactWith;  // index into touching_
    bool explodes;
  };
  const Case cases[] = {
      {"a wall", 0, true}, {"the hero's body", 1, true}, {"the floor", 2, true},
      {"an enemy", 3, false}, {"a pickup", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero_->SetHealth(100, 100);
    // The hero was hit in an earlier case, and a cooldown left over from that hit could swallow
    // this one.
    hero_->currentHitCooldown = 0;
    auto* grenade = Make<qv::EnemyGrenade>("Enemies/EnemyGrenade", {0.5f, 1, 0});
    ASSERT_TRUE(grenade);
    Step(1);  // the hero's collider is in the world's queries
    int callbacks = 0;
    grenade->Initialize(nullptr, nullptr, {6, 0, 0}, 9, 2.5f, [&] { ++callbacks; });
    ASSERT_TRUE(grenade->launched);
    // Before it was started, contacts are nothing.
    grenade->_isActive = false;
    // The wall is a contact that does set off a started grenade, as the first case shows, so only
    // the inactive flag can hold it back here.
    grenade->OnTriggerEnter(*touching_[0]);
    EXPECT_FALSE(grenade->Exploded());
    grenade->_isActive = true;

    grenade->OnTriggerEnter(*touching_[c.contactWith]);
    // Without a guard against a second explosion the callback count would be 2 and the health 100
    // - 9 - 9 = 82 instead of 91.
    grenade->OnTriggerEnter(*touching_[c.contactWith]);  // a second contact of the same step
    EXPECT_EQ(grenade->Exploded(), c.explodes);
    EXPECT_EQ(callbacks, c.explodes ? 1 : 0);
    EXPECT_EQ(hero_->health, c.explodes ? 91 : 100);
    // The reference turns empty when the object is destroyed, where a plain pointer would be left
    // dangling.
    const platform::Ref<platform::GameObject> object(grenade->gameObject());
    Step(1);
    EXPECT_EQ(static_cast<bool>(object), !c.explodes) << "an explosion ends the grenade";
    // A grenade that did not explode is removed by hand, and the step after it lets the removal
    // happen before the next case starts.
    if (object) scene().Destroy(object.get());
    Step(1);
  }
}

// A throw with an unusable flight time must still fly, so the checks look at the launch itself:
// the flag, the gravity and the speed over the ground.
TEST_F(EnemyExplosivesTest, NoFlightTimeIsRaisedToTheShortestFlightInsteadOfNoThrow) {
  struct Case {
    const char* what;
    float timeToTarget;
    float timeScale;
  };
  const Case cases[] = {{"no flight time", 0, 1}, {"a negative one", -1, 1}, {"a time scale past 2", 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* grenade = Make<qv::EnemyGrenade>("Enemies/EnemyGrenade", {0, 1, 0});
    ASSERT_TRUE(grenade);
    grenade->timeToTarget = c.timeToTarget;
    grenade->timeScale = c.timeScale;
    grenade->Initialize(nullptr, nullptr, {4, 0, 0}, 5, 2, nullptr);
    EXPECT_TRUE(grenade->launched) << "it flies";
    EXPECT_FALSE(grenade->Exploded());
    // A flight time of 0 used as a divisor would give an infinite or undefined gravity, which
    // would then spoil the grenade's motion.
    EXPECT_TRUE(std::isfinite(grenade->gravity));
    const Vector3 v = grenade->rigidbody->velocity();
    // The target is 4 away along x, so the ground speed is 4 divided by the flight time. The
    // expected value holds only if the shortest time was used.
    EXPECT_NEAR(v.x, 4 / qv::Grenade::kMinFlightTime, 1e-2f) << "over the ground in the shortest flight";
    scene().Destroy(grenade->gameObject());
    Step(1);
  }
}

TEST_F(EnemyExplosivesTest, AMissileWithNoHomingTimeBlowsUpOnceItHasRisen) {
  auto* missile = Make<qv::EnemyMissile>("Enemies/EnemyMissile", {0.5f, 1, 0});
  ASSERT_TRUE(missile);
  // A negative lifetime leaves no time for homing, so the missile should end when its rise of 0.5
  // seconds does.
  missile->lifetime = -1;
  missile->targetDelay = 0.5f;
  int callbacks = 0;
  // The radius of 30 is wide enough to keep the hero inside it however far the missile has risen.
  // The damage of 8 takes the hero from 100 to 92.
  missile->Initialize(nullptr, nullptr, {3, 0, 3}, 8, 30, [&] { ++callbacks; });
  EXPECT_GT(missile->rigidbody->velocity().y, 0) << "rising";
  const platform::Ref<platform::GameObject> object(missile->gameObject());
  Step(27);  // 0.45 s
  EXPECT_FALSE(missile->Exploded());
  // The two waits add up to 36 steps, or 0.6 s, which leaves a margin of several frames on both
  // sides of the 0.5 s delay.
  Step(9);  // past 0.5 s
  EXPECT_FALSE(object) << "blown up and gone";
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(hero_->health, 92) << "the hero inside its radius";
}

// The first missile ends by coming near its followed point, the second by a contact. In both, the
// callback must run exactly once.
TEST_F(EnemyExplosivesTest, AFollowingMissileBlowsUpCloseToItsTargetOnceThoughItTouchesToo) {
  auto* missile = Make<qv::EnemyMissile>("Enemies/EnemyMissile", {0, 1, 0});
  ASSERT_TRUE(missile);
  missile->followsTarget = true;
  missile->lifetime = 100;
  missile->targetDelay = 0;
  // The followed point is 2 away from the start, already within this distance of 3, while the
  // target given to Initialize is far off at (40, 0, 40). An early explosion can therefore only
  // come from the followed point.
  missile->proximityTriggerDistance = 3;
  platform::GameObject* mark = scene().CreateGameObject("Followed");
  mark->transform().SetPosition({2, 1, 0});
  missile->SetFollowTarget(&mark->transform());
  int callbacks = 0;
  missile->Initialize(nullptr, nullptr, {40, 0, 40}, 8, 3, [&] { ++callbacks; });
  const platform::Ref<platform::GameObject> object(missile->gameObject());
  // The loop ends as soon as the missile is gone, so the test doesn't depend on the exact frame of
  // the explosion, only on its coming within ten.
  for (int i = 0; i < 10 && object; ++i) Step(1);
  EXPECT_FALSE(object) << "within reach of the followed point";
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(hero_->health, 92);

  // A contact while it homes ends it the same single way.
  auto* second = Make<qv::EnemyMissile>("Enemies/EnemyMissile", {0, 1, 0});
  ASSERT_TRUE(second);
  // The long lifetime keeps homing from running out during the wait below, so the contact is what
  // ends this missile.
  second->lifetime = 100;
  callbacks = 0;
  second->Initialize(nullptr, nullptr, {40, 0, 40}, 8, 3, [&] { ++callbacks; });
  second->OnTriggerEnter(*touching_[0]);
  // Waiting 1.5 s after the contact gives a second explosion time to show up in the count.
  Step(90);
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
