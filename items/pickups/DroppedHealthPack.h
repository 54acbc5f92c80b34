#pragma once
// A health pack: jumps out of the enemy, stops in the air after a delay,
// then flies to the hero and heals a share of its maximum health once its
// trigger touches the hero's pickup range.
#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "toolkit/TriggerEvents.h"

namespace qv {

class DroppedHealthPack : public GameBehaviour {
  PLATFORM_COMPONENT(DroppedHealthPack)

 public:
  float explosionForce = 5;
  platform::Ref<TriggerEvents> myTrigger;
  float flySpeed = 5;
  float flyTimer = 0;
  platform::Vector3 velocity;

  void TriggerHealOnPlayer();
  void OnEnterTrigger(platform::Collider* other);
  void Step(float dt);
  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("explosionForce", explosionForce);
    v("myTrigger", myTrigger);
  }

 protected:
  void OnInitialize() override;

 private:
  bool stopped_ = false;
  bool healed_ = false;
};

}  // namespace qv
