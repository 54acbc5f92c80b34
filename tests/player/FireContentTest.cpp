// The authored fire pipeline: every particle id has a template, the bullets
// are bouncy, continuous and trailed, and a shot from the authored controller
// flies to a wall, plays its effects and returns to its pool.
#include <gtest/gtest.h>

#include <filesystem>

#include "FireFixture.h"
#include "core/SettingsFile.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "player/ParticleController.h"
#include "run/DestructibleWallScript.h"

namespace firetest {
namespace {

namespace fs = std::filesystem;

class FireContent : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::content::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content");
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
  }
  // The content roots are global, so they are cleared for the tests that run after this one.
  void TearDown() override {
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }
  // Gives null when the template is missing or has no such component. The result belongs to the
  // template itself, so tests that play something instantiate a copy first.
  template <class T>
  T* Load(const char* path) {
    platform::GameObject* t = platform::Resources::LoadTemplate(path);
    return t ? t->GetComponent<T>() : nullptr;
  }
};

TEST_F(FireContent, EveryParticleIdResolvesToATemplateWithItsEasyEmitFlag) {
  auto* authored = Load<qv::ParticleController>("Effects/ParticleController");
  ASSERT_NE(authored, nullptr);
  // The table and the names must both match the number of ids before the loop uses an id as an
  // index into them.
  ASSERT_EQ(static_cast<int>(authored->particleSystems.size()), qv::kParticleIDCount);
  ASSERT_EQ(authored->partEnum.Count(), qv::kParticleIDCount);
  for (int id = 0; id < qv::kParticleIDCount; ++id) {
    const qv::ParticleType& entry = authored->particleSystems[static_cast<size_t>(id)];
    SCOPED_TRACE(authored->partEnum[id].name);
    EXPECT_EQ(entry.particleID, id);
    ASSERT_TRUE(entry.particleSystem);
    // Works on a copy with the flag cleared, so the flag is derived afresh from the template and
    // the authored entry stays as it was.
    qv::ParticleType probe = entry;
    probe.isEasyEmit = false;
    probe.CheckEasyEmit();
    EXPECT_EQ(probe.isEasyEmit, entry.isEasyEmit) << "the flag follows the template's emitter";
    // A looping copy (a slow-down shown on an enemy) is switched off by its taker.
    if (!entry.isEasyEmit && !entry.particleSystem->main.loop) {
      EXPECT_EQ(entry.particleSystem->main.stopAction, platform::ParticleSystemStopAction::Disable)
          << "a pooled copy must switch itself off to come free";
    }
  }
  // Looks up one name through the enum value, which catches a name list that has the right length
  // but a shifted order.
  EXPECT_EQ(authored->partEnum[static_cast<int>(qv::ParticleID::P_SlowedEffect)].name, "P_SlowedEffect");

  qv::ParticleController* live = scene().Instantiate(*authored);
  // The cast gives the null its type. Every effect has to play without a hub.
  live->Initialize(static_cast<qv::GameController*>(nullptr));
  for (int id = 0; id < qv::kParticleIDCount; ++id) live->FireParticles(id, {0, 0, 0}, {0, 0, 0});
  Step(120);  // every burst runs out
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
  for (const auto& [id, pool] : live->pools) {
    SCOPED_TRACE(id);
    for (const auto& copy : pool->pooledParticles) {
      const bool loops = copy->main.loop;
      // A looping effect does not end by itself, so only the others must have come free after the
      // 120 frames.
      if (!loops) {
        EXPECT_FALSE(copy->gameObject()->activeSelf()) << "the copy came free";
      }
    }
  }
}

TEST_F(FireContent, BulletTemplatesAreBouncyContinuousAndTrailed) {
  for (const char* path : {"Player/PlayerBullet", "Player/ExplodingBullet", "Player/ScatterBullet",
                           "Player/ScatterShard"}) {
    SCOPED_TRACE(path);
    auto* bullet = Load<qv::PlayerBullet>(path);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->gameObject()->layer(), 8);
    ASSERT_TRUE(bullet->rigidbody);
    // With discrete detection a fast bullet can be in front of a thin wall in one step and behind
    // it in the next, without any contact.
    EXPECT_NE(bullet->rigidbody->collisionDetectionMode(), platform::CollisionDetectionMode::Discrete);
    EXPECT_FALSE(bullet->rigidbody->useGravity());
    auto* collider = bullet->gameObject()->GetComponent<platform::Collider>();
    ASSERT_TRUE(collider && collider->sharedMaterial());
    EXPECT_GT(collider->sharedMaterial()->bounciness, 0.9f);
    ASSERT_EQ(bullet->trailRenderers.size(), 1u);
    EXPECT_TRUE(bullet->trailRenderers[0]);
  }
  auto* scatter = Load<qv::ScatterPlayerBullet>("Player/ScatterBullet");
  // Compares pointers: the scatter bullet must refer to the very template that loading the path
  // gives, not to a copy of it.
  EXPECT_EQ(scatter->scatterShotPrefab.get(), Load<qv::ScatterPlayerBullet>("Player/ScatterShard"));
  // A shard that could scatter would burst into more shards.
  EXPECT_FALSE(scatter->scatterShotPrefab->ShouldScatter);
}

// Runs the whole chain with the authored values: muzzle effect, flight, damage to the crate,
// impact effect and the way back to the pool.
TEST_F(FireContent, AnAuthoredShotFliesToAWallPlaysItsEffectsAndReturnsToItsPool) {
  platform::GameObject* hubObject = scene().CreateGameObject("Hub");
  auto* hub = hubObject->AddComponent<qv::GameController>();
  hub->SetEnabled(false);
  auto* art = hubObject->AddComponent<qv::ArtSettings>();
  ASSERT_TRUE(qv::ReadSettingsFile(*art, "settings/ArtSettings.json"));
  hub->artSettings.Reset(art);
  qv::ParticleController* particles = scene().Instantiate(*Load<qv::ParticleController>("Effects/ParticleController"));
  hub->particleController.Set(particles);
  // The particle controller is registered and ready before the first shot, which plays its muzzle
  // effect through the hub.
  particles->Initialize(hub);
  qv::ProjectileController* fire =
      scene().Instantiate(*Load<qv::ProjectileController>("Player/ProjectileController"));
  hub->projectileController.Set(fire);
  fire->Initialize(hub);
  ASSERT_NE(fire->GetPlayerProjectilePool(), nullptr);
  EXPECT_EQ(fire->GetPlayerProjectilePool()->prefab.get(), fire->playerBulletPrefab.get());

  platform::GameObject* crate = scene().CreateGameObject("Crate");
  crate->SetLayer(27);
  crate->transform().SetPosition({0, 1, 8});
  crate->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 1});
  auto* wall = crate->AddComponent<qv::DestructibleWallScript>();
  wall->health = 100;
  // Brings the crate's collider into the physics world before the shot is fired.
  Step();
  // Clears any reload time still running, which would otherwise hold back the shot.
  fire->currentReloadTime = 0;
  fire->ShootPosIfAllowed({0, 1, 0}, {0, 1, 8}, [] {});
  qv::BulletBase* bullet = fire->GetPlayerProjectilePool()->active.front().get();
  EXPECT_TRUE(bullet->gameObject()->activeSelf());
  const auto muzzle = particles->easyEmitLink.at(static_cast<int>(qv::ParticleID::PlayerBullet_Basic_Muzzle));
  // Counted before the next step, so the muzzle particle must come with the shot itself.
  EXPECT_EQ(muzzle->particleSystem->particleCount(), 1);
  // The loop stops in the frame where the health changes, so the impact particle is still alive
  // when it is counted below. The crate's near face is at z = 7.5, and 60 frames bound the flight
  // if nothing is hit.
  for (int i = 0; i < 60 && wall->health == 100; ++i) Step();
  // Reads the damage from the authored controller, so a change of balance does not break the test.
  EXPECT_EQ(wall->health, 100 - fire->baseProjectile.damage);
  const auto impact = particles->easyEmitLink.at(static_cast<int>(qv::ParticleID::PlayerBullet_Basic_Impact));
  EXPECT_EQ(impact->particleSystem->particleCount(), 1);
  // Leaves a second for the trail to run out before the bullet must be hidden and back in its
  // pool.
  Step(60);
  EXPECT_EQ(fire->GetPlayerProjectilePool()->ActiveCount(), 0);
  EXPECT_FALSE(bullet->gameObject()->activeSelf());
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
}

}  // namespace
}  // namespace firetest
