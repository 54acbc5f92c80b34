#pragma once
// Relays solid contacts of this object (or of the colliders of its rigid body)
// as events. Contact callbacks reach a relay even while it is disabled, as
// they do every component.
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class CollisionEvents : public platform::Component {
  PLATFORM_COMPONENT(CollisionEvents)
 public:
  CollisionEvent onCollisionEnter;
  CollisionEvent onCollisionExit;

  void OnCollisionEnter(const platform::Collision& c) override { onCollisionEnter.Invoke(c); }
  void OnCollisionExit(const platform::Collision& c) override { onCollisionExit.Invoke(c); }

  template <class V>
  void Fields(V& v) {
    v("onCollisionEnter", onCollisionEnter);
    v("onCollisionExit", onCollisionExit);
  }
};

class CollisionEventsWithStay : public CollisionEvents {
  PLATFORM_COMPONENT(CollisionEventsWithStay)
 public:
  CollisionEvent onCollisionStay;

  void OnCollisionStay(const platform::Collision& c) override { onCollisionStay.Invoke(c); }

  template <class V>
  void Fields(V& v) {
    CollisionEvents::Fields(v);
    v("onCollisionStay", onCollisionStay);
  }
};

}  // namespace qv
