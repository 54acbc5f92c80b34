#pragma once
// A health pack: jumps out of the enemy, stops in the air after a delay,
// then flies to the hero and heals a share of its maximum health.
#include <optional>

#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"

namespace qv {

class DroppedHealthPack : public GameBehaviour {
  PLATFORM_COMPONENT(DroppedHealthPack)

 public:
  float explosionForce = 5;
  float pickupRange = 1.6f;
  float flySpeed = 5;
  float flyTimer = 0;
  platform::Vector3 velocity;

  void TriggerHealOnPlayer();
  void Step(float dt);
  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("explosionForce", explosionForce);
    v("pickupRange", pickupRange);
  }

 protected:
  void OnInitialize() override;

 private:
  bool stopped_ = false;
  bool healed_ = false;
};

}  // namespace qv
