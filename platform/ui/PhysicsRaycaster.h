#pragma once
// Lets pointer presses reach 3D objects: put on a camera's object, it casts the
// pointer's ray through that camera into the physics world when no UI element
// is under the pointer, and the collider hit takes the press, release and click
// like a UI element (handlers on it or up its parents).
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

class Camera;
class GameObject;

class PhysicsRaycaster : public Component {
  PLATFORM_COMPONENT(PhysicsRaycaster)
 public:
  // Layers the ray can hit (also limited to the camera's culling mask).
  int eventMask = -1;

  Camera* eventCamera() const;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  // The object of the nearest collider under a screen point, asking the
  // raycasters' cameras from the highest depth down; null when none is hit.
  static GameObject* RaycastWorld(Vector2 screen);
  // A count that stands still while RaycastWorld at a point would answer the
  // same: no collider moved, nothing was added or removed and no raycasting
  // camera moved. 0 when no raycaster is on (nothing in the world is hit).
  static uint64_t WorldStamp();

  template <class V>
  void Fields(V& v) {
    v("eventMask", eventMask);
  }
};

}  // namespace platform
