#pragma once
// The ground marker of the hero's current target: a ring at the target's
// foot and an arrow above it.
#include "core/GameBehaviour.h"
#include "platform/scene/Ref.h"
#include "run/ITargetable.h"

namespace qv {

class PlayerTargeting : public GameBehaviour {
  PLATFORM_COMPONENT(PlayerTargeting)

 public:
  platform::Ref<platform::Transform> ringTransform;
  platform::Ref<platform::Transform> arrowTransform;

  // Every target is a component; held by handle, so a destroyed one reads none.
  ITargetable* StoredTarget() const;
  void SetUpTargetIndicator(ITargetable* target);
  void SetActive(bool state);
  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("ringTransform", ringTransform);
    v("arrowTransform", arrowTransform);
  }

 protected:
  void OnInitialize() override;

 private:
  platform::Ref<platform::Component> _storedTarget;
  bool listening_ = false;
};

}  // namespace qv
