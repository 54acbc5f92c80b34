#pragma once
// Relays other colliders entering and leaving this object's trigger volume.
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class TriggerEvents : public platform::Component {
  PLATFORM_COMPONENT(TriggerEvents)
 public:
  ColliderEvent onTriggerEnter;
  ColliderEvent onTriggerExit;

  void OnTriggerEnter(platform::Collider& other) override { onTriggerEnter.Invoke(&other); }
  void OnTriggerExit(platform::Collider& other) override { onTriggerExit.Invoke(&other); }

  template <class V>
  void Fields(V& v) {
    v("onTriggerEnter", onTriggerEnter);
    v("onTriggerExit", onTriggerExit);
  }
};

}  // namespace qv
