#pragma once
// The hero's bullets: the plain one bounces off walls, damages destructible
// walls, hits, ricochets and pierces; the exploding one deals area damage
// instead; the scatter one bursts into small bullets.
#include "platform/physics/Collision.h"
#include "platform/routine/Routine.h"
#include "player/BulletBase.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

class EnemyTarget;
class ProjectileController;

class PlayerBullet : public BulletBase {
  PLATFORM_COMPONENT(PlayerBullet)

 public:
  platform::Ref<EnemyTarget> lastEnemyHit;
  platform::Ref<qv::ProjectileController> projectileController;

  void SetProjectile(const Projectile& shot) override;
  void SetController(qv::ProjectileController* controller) { projectileController.Reset(controller); }

  void OnCollisionEnter(const platform::Collision& collision) override;
  // The contact rule with the object touched: walls are handled, and any
  // contact that is not ignored lets the last enemy be hit again.
  void OnContact(platform::GameObject* other);
  virtual void HandleCollision(platform::GameObject* other);
  virtual void HitEnemy(EnemyTarget* enemy);
  // Halts the bullet and, after its trail has faded, returns it to its pool.
  void StopProjectile();
  // The flight ended (landed, exploded, scattered); later contacts of the
  // same flight are ignored.
  bool Landed() const { return landedGeneration_ == fireGeneration; }

  template <class V>
  void Fields(V& v) {
    BulletBase::Fields(v);
  }

 protected:
  void MarkLanded() { landedGeneration_ = fireGeneration; }
  void Land();  // the controller's landing (modifiers' OnLand, back to the pool)
  void Ricochet(EnemyTarget* from);

 private:
  static platform::Routine StopRoutine(platform::Ref<PlayerBullet> bullet, std::uint32_t generation,
                                       float wait);
  std::uint32_t landedGeneration_ = static_cast<std::uint32_t>(-1);
};

class ExplodingPlayerBullet : public PlayerBullet {
  PLATFORM_COMPONENT(ExplodingPlayerBullet)

 public:
  float explosionRadius = 2;
  ProjectileSetting overrideVisualSettings;

  void HandleCollision(platform::GameObject* other) override;
  void HitEnemy(EnemyTarget* enemy) override;
  void Explode();

  template <class V>
  void Fields(V& v) {
    PlayerBullet::Fields(v);
    v("explosionRadius", explosionRadius);
    v("overrideVisualSettings", overrideVisualSettings);
  }

 protected:
  void OnInitialize() override;
};

class ScatterPlayerBullet : public PlayerBullet {
  PLATFORM_COMPONENT(ScatterPlayerBullet)

 public:
  platform::Ref<ScatterPlayerBullet> scatterShotPrefab;
  MinMaxInt scatterShots{5, 8};  // upper bound excluded: 5, 6 or 7
  float scatterShotDamageMultiplier = 0.5f;
  bool ShouldScatter = true;
  platform::Ref<EnemyTarget> EnemyToIgnore;

  void HandleCollision(platform::GameObject* other) override;
  void HitEnemy(EnemyTarget* enemy) override;
  void HandleImpact(EnemyTarget* ignore);
  void Scatter(EnemyTarget* ignore);
  void FireScatterShot(EnemyTarget* ignore);

  template <class V>
  void Fields(V& v) {
    PlayerBullet::Fields(v);
    v("scatterShotPrefab", scatterShotPrefab);
    v("scatterShots", scatterShots);
    v("scatterShotDamageMultiplier", scatterShotDamageMultiplier);
    v("ShouldScatter", ShouldScatter);
  }
};

}  // namespace qv
