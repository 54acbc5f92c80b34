#pragma once
// The upgrade pickup that drops in front of the gateway of an upgrade floor.
// Touching it pauses the run and opens the upgrade choice; once the run goes
// on it bursts in the rarity of the card taken, clears away, and the end of
// that clear-away opens the gateway.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"
#include "player/UpgradeRarity.h"

namespace qv {

class UpgradeArrow : public GameBehaviour {
  PLATFORM_COMPONENT(UpgradeArrow)

 public:
  static constexpr int kPlayerLayer = 11;

  float distanceFromGate = 4;
  std::string clearArrowAnimation = "ClearArrow_Scale";
  float delayUntilDoorsOpen = 0.5f;
  float spawnHeight = 5;
  platform::Ease dropEase = platform::Ease::OutExpo;
  float fallDuration = 0.2f;
  float squishScale = 0.2f;
  platform::Ease squishEase = platform::Ease::InOutQuad;
  float squishDuration = 0.2f;
  float squishDelay = 0.2f;
  platform::Ref<platform::GameObject> arrow;
  platform::Ref<platform::Collider> collider;
  platform::Ref<platform::ParticleSystem> upgradeIdleParticles;
  platform::Ref<platform::ParticleSystem> upgradeImpactPrtCommon;
  platform::Ref<platform::ParticleSystem> upgradeImpactPrtRare;
  platform::Ref<platform::ParticleSystem> upgradeImpactPrtEpic;
  platform::Ref<platform::ParticleSystem> upgradeImpactPrtLegend;
  UpgradeRarity lastPickedRarity = UpgradeRarity::Common;
  // Beyond the clear-away's own length, how long its end may be late before
  // the gateway is opened without it.
  float clearAwayGrace = 1;

  template <class V>
  void Fields(V& v) {
    v("distanceFromGate", distanceFromGate);
    v("clearArrowAnimation", clearArrowAnimation);
    v("delayUntilDoorsOpen", delayUntilDoorsOpen);
    v("spawnHeight", spawnHeight);
    v("dropEase", dropEase);
    v("fallDuration", fallDuration);
    v("squishScale", squishScale);
    v("squishEase", squishEase);
    v("squishDuration", squishDuration);
    v("squishDelay", squishDelay);
    v("arrow", arrow);
    v("collider", collider);
    v("upgradeIdleParticles", upgradeIdleParticles);
    v("upgradeImpactPrtCommon", upgradeImpactPrtCommon);
    v("upgradeImpactPrtRare", upgradeImpactPrtRare);
    v("upgradeImpactPrtEpic", upgradeImpactPrtEpic);
    v("upgradeImpactPrtLegend", upgradeImpactPrtLegend);
    v("clearAwayGrace", clearAwayGrace);
  }

  void ShowUpgradeArrow(platform::Vector3 gatePos);
  // Bound to the end of the clear-away: hides the pickup and opens the gateway.
  void HideUpgradeArrow();
  void ForceHideArrowAndParticles();

  void OnTriggerEnter(platform::Collider& other) override;

  // Whether a pickup is down that has not yet opened its gateway.
  bool IsWaitingForChoice() const { return pending_; }

 protected:
  void OnInitialize() override;

 private:
  void StopTweens();
  platform::Routine PickedUp();
  platform::ParticleSystem* ImpactOf(UpgradeRarity rarity) const;

  bool listening_ = false;
  bool pending_ = false;
  int shown_ = 0;  // which showing the clear-away belongs to
};

}  // namespace qv
