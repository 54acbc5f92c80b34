#pragma once
// A pooled straight bullet carrying its shot, and the pool it lives in.
#include <cstdint>
#include <vector>

#include "core/PrefabPool.h"
#include "platform/render/Renderer.h"
#include "player/ProjectileBase.h"

namespace qv {

class BulletPool;

class BulletBase : public ProjectileBase {
 public:
  Projectile projectile;
  platform::Ref<qv::BulletPool> BulletPool;
  bool bouncedThisFrame = false;
  std::vector<platform::Ref<platform::TrailRenderer>> trailRenderers;
  const ProjectileSetting* visualSettings = nullptr;
  // Counts the flights of this bullet, so a routine of an earlier flight can
  // tell that the bullet has been fired anew and leave it alone.
  std::uint32_t fireGeneration = 0;

  virtual void SetProjectile(const Projectile& shot);
  void FixedUpdate() override { bouncedThisFrame = false; }
  void ResetTrailRenderers();
  // The muzzle or impact effect of its kind, when it has one.
  void PlayMuzzle();
  void PlayImpact(int layer);

  template <class V>
  void Fields(V& v) {
    ProjectileBase::Fields(v);
    v("trailRenderers", trailRenderers);
  }

 protected:
  void OnInitialize() override;
};

class BulletPool : public PrefabPool<BulletBase> {
  PLATFORM_COMPONENT(BulletPool)

 public:
  // A spare bullet moved to the position, or a new one; the caller shows it.
  BulletBase* ActivateAtPosition(platform::Vector3 position);
  virtual BulletBase* InstantiatePrefabAtPosition(platform::Vector3 position);

  template <class V>
  void Fields(V& v) {
    v("prefab", prefab);
  }
};

}  // namespace qv
