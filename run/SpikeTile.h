#pragma once
// Spikes that arm when stepped on, strike after spikeDelay, stay up for
// spikeHang and re-arm at once while the hero still stands on them.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "run/DamageTileBase.h"

namespace qv {

class SpikeTile : public DamageTileBase {
  PLATFORM_COMPONENT(SpikeTile)

 public:
  float spikeDelay = 0.5f;
  float spikeHang = 1.0f;
  std::string activeAnimString = "Active";
  std::string armAnimString = "Arm";
  platform::Ref<platform::ParticleSystem> onTriggerParticle;
  platform::Ref<platform::Animator> myAnimator;

  bool isShowing() const { return _isShowing; }
  bool isArmed() const { return _isArmed; }

  // Kept in the engine's set of its kind while enabled, so the hazards lying
  // on a floor are found without scanning the scene.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  template <class V>
  void Fields(V& v) {
    DamageTileBase::Fields(v);
    v("spikeDelay", spikeDelay);
    v("spikeHang", spikeHang);
    v("activeAnimString", activeAnimString);
    v("armAnimString", armAnimString);
    v("onTriggerParticle", onTriggerParticle);
    v("myAnimator", myAnimator);
  }

 protected:
  void OnPlayerEnter(HeroRef player) override;
  void OnPlayerExit(HeroRef player) override;
  void OnPlayerStillOnTile(HeroRef player) override;

 private:
  void Arm();
  platform::Routine StrikeAfterDelay();
  platform::Routine LowerAfterHang();
  void Lower();

  bool _isShowing = false;
  bool _isArmed = false;
};

}  // namespace qv
