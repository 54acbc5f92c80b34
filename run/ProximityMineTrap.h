#pragma once
// A mine that pings while the hero is inside its ping sphere and explodes
// once when the hero comes within explosionRadius.
#include "platform/physics/SphereCollider.h"
#include "run/DamageTileBase.h"

namespace qv {

class ProximityMineTrap : public DamageTileBase {
  PLATFORM_COMPONENT(ProximityMineTrap)

 public:
  float pingRadius = 5;
  float explosionRadius = 2;
  float pingParticleScale = 0.015f;
  int explosionPizzazz = -1;  // effect id; -1 none
  int pingParticle = -1;      // pooled particle kind; -1 none
  platform::Ref<platform::SphereCollider> pingCollider;
  platform::Ref<platform::GameObject> pingParticleParent;

  bool exploded() const { return _exploded; }
  bool pinging() const { return static_cast<bool>(_pingRoutine); }

  // Kept in the engine's set of its kind while enabled, so the hazards lying
  // on a floor are found without scanning the scene.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  template <class V>
  void Fields(V& v) {
    DamageTileBase::Fields(v);
    v("pingRadius", pingRadius);
    v("explosionRadius", explosionRadius);
    v("pingParticleScale", pingParticleScale);
    v("explosionPizzazz", explosionPizzazz);
    v("pingParticle", pingParticle);
    v("pingCollider", pingCollider);
    v("pingParticleParent", pingParticleParent);
  }

 protected:
  void OnInitialize() override;
  void OnPlayerEnter(HeroRef player) override;
  void OnPlayerExit(HeroRef player) override;
  void OnPlayerStillOnTile(HeroRef) override {}

 private:
  platform::Routine PingRoutine();
  void StopPing();
  void Explode();

  HeroRef _player = nullptr;
  bool _exploded = false;
  platform::RoutineHandle _pingRoutine;
  platform::Ref<platform::GameObject> _activePingParticle;
};

}  // namespace qv
