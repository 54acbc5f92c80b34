/*
 * Builds the objects a firing test needs and keeps pointers to them, so that a test only adds
 * modifiers, sets the reload and shoots. SetUp works from the hub to the controller, then the
 * switched-off bullet templates, then their pools, and calls the controller's Initialize last,
 * because the later steps use what the earlier ones made. Shots go in through the controller, and
 * a test reads the result back from the pools' lists of active bullets. The fake enemies record
 * the calls made on them and leave their own health alone, so a test can tell a call from a direct
 * write.
 */
#pragma once
// A headless hub with a projectile controller, a hero's and an enemies'
// bullet pool, and stand-in enemies of both families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyBase.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/IDamageable.h"
#include "player/PlayerBullet.h"
#include "player/ProjectileController.h"
#include "support/SceneFixture.h"

namespace firetest {

// A classic enemy: counts the calls of its family.
class FakeEnemy : public qv::EnemyBase {
  PLATFORM_COMPONENT(FakeEnemy)
 public:
  bool boss = false;
  int hits = 0;
  std::vector<int> damage;  // DoDamage amounts
  bool IsBoss() const override { return boss; }
  void Hit(platform::GameObject*, const qv::Projectile&, platform::Vector3) override { ++hits; }
  // Records the amount without lowering health, so a change of health seen in a test came by
  // another way than this call.
  void DoDamage(int amount, platform::GameObject*, bool) override { damage.push_back(amount); }
  template <class V>
  void Fields(V&) {}
};

// A behaviour-tree enemy: hurt through the damage contract.
class FakeTreeEnemy : public qv::EnemyBase, public qv::IDamageable {
  PLATFORM_COMPONENT(FakeTreeEnemy)
 public:
  int projectileHits = 0;
  std::vector<qv::Damage> taken;   // TakeDamage
  std::vector<qv::Damage> others;  // ReceiveHitOther
  // Handing itself out here is what sets this family apart; FakeEnemy leaves the base's answer in
  // place.
  qv::IDamageable* Damageable() override { return this; }
  int CurrentHealth() const override { return health; }
  int MaxHealth() const override { return maxHealth; }
  bool IsAlive() const override { return alive; }
  void ReceiveHitProjectile(qv::ProjectileBase*, const qv::Projectile&) override { ++projectileHits; }
  void ReceiveHitOther(platform::GameObject*, platform::GameObject*, qv::Damage d) override {
    others.push_back(d);
  }
  // Health stays at its old value after a hit, so a test checks the recorded damage instead.
  void TakeDamage(qv::Damage d) override { taken.push_back(d); }
  void Heal(qv::Damage) override {}
  void Die() override {}
  template <class V>
  void Fields(V&) {}
};

class FireTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // Both bullet templates sit on layer 8, so this keeps bullets from striking each other. The
    // setting is static and outlives the scene, which is why TearDown takes it back.
    platform::Physics::IgnoreLayerCollision(8, 8);
    hubObject_ = scene().CreateGameObject("Hub");
    hub_ = hubObject_->AddComponent<qv::GameController>();
    hub_->SetEnabled(false);  // no Restart: the test brings up what it needs
    hub_->artSettings.Reset(hubObject_->AddComponent<qv::ArtSettings>());
    hub_->gameSettings.Reset(hubObject_->AddComponent<qv::GameSettings>());
    heroObject_ = scene().CreateGameObject("Hero");
    hero_ = heroObject_;
    controller_ = scene().CreateGameObject("Projectiles")->AddComponent<qv::ProjectileController>();
    // Reads hero_ at the time of the call, so a test that clears hero_ makes the hero vanish for
    // the controller from then on.
    controller_->links.Hero = [this]() -> qv::GameBehaviour* {
      return hero_ ? controller_ : nullptr;  // any live component stands for the hero
    };
    hub_->projectileController.Set(controller_);
    playerTemplate_ = BulletTemplate<qv::PlayerBullet>("PlayerBullet");
    enemyTemplate_ = BulletTemplate<qv::PlayerBullet>("EnemyBullet");
    // Both templates hold the same component class, so apart from the name this type is what tells
    // an enemy shot from the hero's.
    enemyTemplate_->type = qv::ProjectileType::enemy;
    playerPool_ = Pool(playerTemplate_);
    enemyPool_ = Pool(enemyTemplate_);
    controller_->playerBulletPrefab.Reset(playerTemplate_);
    controller_->Initialize(hub_);
  }
  void TearDown() override { platform::Physics::IgnoreLayerCollision(8, 8, false); }

  // A switched-off template: a small bouncy sphere on the hero's bullet layer.
  template <class T>
  T* BulletTemplate(const std::string& name, float trailTime = -1) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(8);
    auto* body = go->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    auto* sphere = go->AddComponent<platform::SphereCollider>();
    sphere->SetRadius(0.1f);
    auto bouncy = std::make_shared<platform::PhysicMaterial>();
    bouncy->bounciness = 1;
    bouncy->dynamicFriction = bouncy->staticFriction = 0;
    // With Maximum the bounciness of 1 wins over a lower one on the surface that is struck.
    bouncy->bounceCombine = platform::PhysicMaterialCombine::Maximum;
    sphere->SetSharedMaterial(bouncy);
    T* bullet = go->AddComponent<T>();
    bullet->rigidbody.Reset(body);
    // The default of -1 means no trail at all, while 0 still adds a trail, one with a time of
    // zero.
    if (trailTime >= 0) {
      auto* trail = go->AddComponent<platform::TrailRenderer>();
      trail->time = trailTime;
      bullet->trailRenderers.emplace_back(trail);
    }
    go->SetActive(false);
    return bullet;
  }
  // Needs controller_ to be set, since the pool is parented to it and joins its list of pools. The
  // name comes from the template: "PlayerBullet" gives "PlayerBulletPool".
  qv::BulletPool* Pool(qv::BulletBase* bulletTemplate) {
    auto* pool = scene().CreateGameObject(bulletTemplate->gameObject()->name() + "Pool",
                                          controller_->transform())
                     ->AddComponent<qv::BulletPool>();
    pool->prefab.Reset(bulletTemplate);
    pool->Initialize(hub_);
    controller_->projectilePools.emplace_back(pool);
    return pool;
  }
  FakeEnemy* Enemy(const std::string& name, platform::Vector3 at, int layer = 12) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    go->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
    auto* e = go->AddComponent<FakeEnemy>();
    e->alive = true;
    e->health = e->maxHealth = 100;
    return e;
  }
  FakeTreeEnemy* TreeEnemy(const std::string& name, platform::Vector3 at, int layer = 12) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    go->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
    auto* e = go->AddComponent<FakeTreeEnemy>();
    e->alive = true;
    e->health = e->maxHealth = 100;
    return e;
  }
  // One regular shot from the origin along +z.
  void Shoot(platform::Vector3 from = {0, 0, 0}, platform::Vector3 to = {0, 0, 10}) {
    // Fires only when currentReloadTime is at 0 or below, so tests set it to 0 first.
    controller_->ShootPosIfAllowed(from, to, [] {});
  }
  int ActiveBullets() const {
    int n = 0;
    // Counts the hero's and the enemies' pools together and skips an empty link.
    for (const auto& pool : controller_->projectilePools) n += pool ? pool->ActiveCount() : 0;
    return n;
  }
  // An index past the active bullets throws from at() instead of reading beyond the list.
  qv::BulletBase* ActiveBullet(int i) const { return playerPool_->active.at(static_cast<size_t>(i)).get(); }
  // Flight directions of the hero's active bullets, degrees of yaw from +z
  // (positive toward +x), in firing order.
  std::vector<float> BulletYaws() const {
    std::vector<float> yaws;
    for (const auto& b : playerPool_->active) {
      const platform::Vector3 d = b->projectile.direction;
      // A direction of (1, 0, 0) gives 90. Straight back can come out as 180 or -180, depending on
      // the sign of a tiny or zero x.
      yaws.push_back(std::atan2(d.x, d.z) * 180.0f / 3.14159265f);
    }
    return yaws;
  }
  void StepSecondsOf(float seconds) {
    // Rounds up to whole frames of 1/60 s: 0.5 s takes 30 steps, and 0.51 s, or 30.6 frames, takes
    // 31.
    for (int i = 0; i < static_cast<int>(std::ceil(seconds * 60)); ++i) Step();
  }

  // The scene creates these objects; the members only point at them, and SetUp fills them anew for
  // each test.
  platform::GameObject* hubObject_ = nullptr;
  qv::GameController* hub_ = nullptr;
  platform::GameObject* heroObject_ = nullptr;
  platform::GameObject* hero_ = nullptr;
  qv::ProjectileController* controller_ = nullptr;
  qv::PlayerBullet* playerTemplate_ = nullptr;
  qv::PlayerBullet* enemyTemplate_ = nullptr;
  qv::BulletPool* playerPool_ = nullptr;
  qv::BulletPool* enemyPool_ = nullptr;
};

}  // namespace firetest
