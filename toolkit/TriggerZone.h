#pragma once
// Keeps the set of colliders inside its trigger volume. Colliders that are
// destroyed inside report no exit; `isEmpty` forgets them.
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class TriggerZone : public platform::Component {
  PLATFORM_COMPONENT(TriggerZone)
 public:
  ColliderEvent onEnter;
  ColliderEvent onExit;
  std::vector<platform::Ref<platform::Collider>> targets;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  bool isEmpty();

  template <class V>
  void Fields(V& v) {
    v("onEnter", onEnter);
    v("onExit", onExit);
  }
};

}  // namespace qv
