// The enemies' bullet from its template: it hurts the hero once and goes back
// to its pool, survives its wall contacts, one per physics step.
#include <gtest/gtest.h>

#include <filesystem>

#include "enemies/EnemyBullet.h"
#include "platform/assets/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace {

// Gives each test a bullet instantiated from the content template and listed as active in a pool,
// a shooter that owns it, a hero at 100 health and an object on the wall layer. The tests call
// Collision, OnContact and FixedUpdate by hand instead of stepping the scene, so each test decides
// which contacts share a physics step and which comes first. What ends a bullet is read from two
// places: the object's active flag and the pool's two lists.
class EnemyBulletTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    const platform::GameObject* shape = platform::Resources::LoadTemplate("Enemies/EnemyBullet");
    ASSERT_TRUE(shape);
    pool_ = scene().CreateGameObject("EnemyBulletPool")->AddComponent<qv::BulletPool>();
    platform::GameObject* go = scene().Instantiate(*shape);
    go->SetActive(true);
    bullet_ = go->GetComponent<qv::EnemyBullet>();
    ASSERT_TRUE(bullet_);
    // Bullet and pool are tied both ways. The bullet needs the pool to go back to, and the pool's
    // active list must hold the bullet so that its return can be seen as a move from active to
    // inactive.
    bullet_->BulletPool.Reset(pool_);
    pool_->active.emplace_back(bullet_);  // as the pool hands it out
    shooter_ = scene().CreateGameObject("Shooter");  // any behaviour stands for the enemy
    bullet_->owner.Reset(shooter_->AddComponent<qv::BulletPool>());
    // 12 off the hero's 100 health gives the 88 expected after a hit.
    bullet_->projectile.damage = 12;
    hero_ = scene().CreateGameObject("Hero")->AddComponent<qv::PlayerInstance>();
    hero_->SetHealth(100, 100);
    wall_ = scene().CreateGameObject("Wall");
    wall_->SetLayer(qv::ProjectileBase::kWallLayer);
  }
  // The root is static and outlives the fixture, so it is emptied here to keep it from reaching
  // the next test.
  void TearDown() override { platform::Resources::SetRoot({}); }

  platform::Collider& BulletCollider() { return *bullet_->gameObject()->GetComponent<platform::Collider>(); }

  qv::BulletPool* pool_ = nullptr;
  qv::EnemyBullet* bullet_ = nullptr;
  platform::GameObject* shooter_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  platform::GameObject* wall_ = nullptr;
};

TEST_F(EnemyBulletTest, TheTemplateIsAnEnemyShotOnTheEnemyProjectileLayer) {
  EXPECT_EQ(bullet_->gameObject()->layer(), qv::EnemyBullet::kLayer);
  EXPECT_EQ(bullet_->type, qv::ProjectileType::enemy);
  EXPECT_TRUE(bullet_->gameObject()->GetComponent<platform::Collider>());
  EXPECT_TRUE(bullet_->rigidbody);
}

TEST_F(EnemyBulletTest, ItHurtsTheHeroOnceAndGoesBackToItsPool) {
  struct Case {
    const char* what;
    float cooldown;
    int health;
    int expectedHealth;
    bool ended;
  };
  const Case cases[] = {
      {"a hit", 0, 100, 88, true},
      {"during the hit cooldown it flies on", 0.5f, 100, 100, false},
      {"at 0 health it flies on", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one bullet and one hero, so each starts by undoing the last: bullet active
    // again, listed once as active, nothing waiting in inactive.
    bullet_->gameObject()->SetActive(true);
    pool_->inactive.clear();
    pool_->active.assign(1, platform::Ref<qv::BulletBase>(bullet_));
    hero_->SetHealth(c.health, 100);
    hero_->currentHitCooldown = c.cooldown;
    hero_->Collision(BulletCollider());
    EXPECT_EQ(hero_->health, c.expectedHealth);
    EXPECT_EQ(!bullet_->gameObject()->activeSelf(), c.ended);
    EXPECT_EQ(pool_->inactive.size(), c.ended ? 1u : 0u);
  }
}

TEST_F(EnemyBulletTest, WallContactsCostABounceEachPhysicsStepUntilNoneAreLeft) {
  bullet_->projectile.bounces = 1;
  bullet_->OnContact(wall_);
  bullet_->OnContact(wall_);  // the same step: no second bounce
  EXPECT_EQ(bullet_->projectile.bounces, 0);
  EXPECT_TRUE(bullet_->gameObject()->activeSelf());
  // Opens a new step. The second contact above was ignored, so the bullet still flies with 0
  // bounces, and the next contact finds none left and ends it.
  bullet_->FixedUpdate();
  bullet_->OnContact(wall_);
  EXPECT_FALSE(bullet_->gameObject()->activeSelf());
  EXPECT_EQ(pool_->inactive.size(), 1u);

  // Anything but a wall is not a contact for it.
  bullet_->gameObject()->SetActive(true);
  pool_->active.assign(1, platform::Ref<qv::BulletBase>(bullet_));
  bullet_->projectile.bounces = 0;
  // Without a new step the contact could be ignored as a second one in the same step. With a fresh
  // step and 0 bounces a counted contact would end the bullet, so its staying active shows that
  // the object hit was what ruled the contact out.
  bullet_->FixedUpdate();
  bullet_->OnContact(shooter_);
  EXPECT_TRUE(bullet_->gameObject()->activeSelf());
}

TEST_F(EnemyBulletTest, ItGoesBackOnTheContactAfterItsLastBounce) {
  struct Case {
    int bounces;
    int returnedOnContact;
  };
  // A bullet with n bounces ends on contact n + 1. With 2, the first two contacts bring the count
  // to 0 and the third returns it; with 0, the first does.
  for (const Case c : {Case{0, 1}, Case{2, 3}}) {
    SCOPED_TRACE(c.bounces);
    bullet_->gameObject()->SetActive(true);
    pool_->inactive.clear();
    pool_->active.assign(1, platform::Ref<qv::BulletBase>(bullet_));
    bullet_->projectile.bounces = c.bounces;
    int contact = 0;
    // The cap of 10 turns a bullet that doesn't end into a failed comparison below instead of an
    // endless loop.
    while (bullet_->gameObject()->activeSelf() && contact < 10) {
      bullet_->FixedUpdate();  // each contact in a step of its own
      bullet_->OnContact(wall_);
      ++contact;
    }
    EXPECT_EQ(contact, c.returnedOnContact);
    EXPECT_EQ(pool_->inactive.size(), 1u);
    EXPECT_TRUE(pool_->active.empty());
  }
}

TEST_F(EnemyBulletTest, AWallAndTheHeroInOneStepReturnItOnceAndOnlyTheFirstCounts) {
  struct Case {
    const char* what;
    bool heroFirst;
    int expectedHealth;
  };
  const Case cases[] = {
      {"its last wall first: the hero is not hurt by a returned bullet", false, 100},
      {"the hero first: hurt once, the wall contact after is nothing", true, 88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bullet_->gameObject()->SetActive(true);
    pool_->inactive.clear();
    pool_->active.assign(1, platform::Ref<qv::BulletBase>(bullet_));
    bullet_->projectile.bounces = 0;
    // Clears the contact left from the previous case, so that the wall counts again in this one.
    bullet_->FixedUpdate();
    hero_->SetHealth(100, 100);
    hero_->currentHitCooldown = 0;
    if (c.heroFirst) hero_->Collision(BulletCollider());
    bullet_->OnContact(wall_);
    if (!c.heroFirst) hero_->Collision(BulletCollider());
    // The bullet has already ended here, so this call must change nothing. A second entry in
    // inactive would let one bullet be handed out for two shots.
    bullet_->Deactivate(true);  // and anything else that ends it in that step
    EXPECT_EQ(hero_->health, c.expectedHealth);
    EXPECT_EQ(pool_->inactive.size(), 1u) << "in its pool once";
    EXPECT_TRUE(pool_->active.empty());
  }
}

}  // namespace
