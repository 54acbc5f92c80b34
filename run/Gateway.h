#pragma once
// The exit door of a floor and the trigger behind it.
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/routine/Routine.h"
#include "toolkit/TypedEvents.h"

namespace qv {

// Inactive until its gateway opens; fires once when the hero walks in.
class LevelEnd : public platform::Component {
  PLATFORM_COMPONENT(LevelEnd)

 public:
  static constexpr int kPlayerLayer = 11;
  ActionEvent LevelEndEvent;
  bool done = false;

  void OnTriggerEnter(platform::Collider& other) override;
};

class Gateway : public GameBehaviour {
  PLATFORM_COMPONENT(Gateway)

 public:
  platform::Ref<platform::Animator> animator;
  std::string openAnimationParam = "Open";
  platform::Ref<platform::Collider> doorCollider;
  std::vector<platform::Ref<platform::Collider>> individualDoorColliders;
  platform::Ref<LevelEnd> levelEnd;

  void Open();
  void Close();

  template <class V>
  void Fields(V& v) {
    v("animator", animator);
    v("openAnimationParam", openAnimationParam);
    v("doorCollider", doorCollider);
    v("individualDoorColliders", individualDoorColliders);
    v("levelEnd", levelEnd);
  }

 protected:
  void OnInitialize() override {}

 private:
  platform::Routine DisableDoorAfterOpening();
};

}  // namespace qv
