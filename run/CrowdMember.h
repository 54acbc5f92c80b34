#pragma once
// A crowd member of the floor decorations: now and then it changes its
// animation speed and picks another cheer.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

class Spectator : public platform::Component {
  PLATFORM_COMPONENT(Spectator)

 public:
  MinMaxFloat randomInterval{3, 5};
  MinMaxFloat randomSpeed{0.95f, 1.15f};
  std::string idleTriggerAnim = "Idle";
  std::string actionIntAnim = "Action";
  int actionIntMax = 5;
  platform::Ref<platform::Animator> crowdAnimator;

  void Start() override;
  void RandomizeActions();

  template <class V>
  void Fields(V& v) {
    v("randomInterval", randomInterval);
    v("randomSpeed", randomSpeed);
    v("idleTriggerAnim", idleTriggerAnim);
    v("actionIntAnim", actionIntAnim);
    v("actionIntMax", actionIntMax);
    v("crowdAnimator", crowdAnimator);
  }

 private:
  platform::Routine RandomizeLoop();
};

}  // namespace qv
