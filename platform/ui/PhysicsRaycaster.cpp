/*
 * Finds the 3D object under a screen point by casting rays through the cameras of the enabled
 * raycasters. Components join the engine's active list when enabled and leave it when disabled,
 * and both static queries work from that list. RaycastWorld does the search; WorldStamp gives a
 * number to compare with an earlier one, so a kept answer can be reused while nothing has moved.
 */
#include "platform/ui/PhysicsRaycaster.h"

#include <algorithm>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PhysicsInputs.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneStructure.h"

namespace platform {

Camera* PhysicsRaycaster::eventCamera() const {
  auto* cam = gameObject() ? gameObject()->GetComponent<Camera>() : nullptr;
  return cam && cam->enabled() ? cam : nullptr;
}

void PhysicsRaycaster::OnEnable() {
  if (Engine* e = engine()) e->Active<PhysicsRaycaster>().Add(this);
}

void PhysicsRaycaster::OnDisable() {
  if (Engine* e = engine()) e->Active<PhysicsRaycaster>().Remove(this);
}

GameObject* PhysicsRaycaster::RaycastWorld(Vector2 screen) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  std::vector<PhysicsRaycaster*> casters;
  for (PhysicsRaycaster* r : e->Active<PhysicsRaycaster>().Items())
    if (r->eventCamera()) casters.push_back(r);
  // Stable, so cameras of equal depth keep their order in the active list.
  std::stable_sort(casters.begin(), casters.end(), [](PhysicsRaycaster* a, PhysicsRaycaster* b) {
    return a->eventCamera()->depth > b->eventCamera()->depth;
  });
  for (PhysicsRaycaster* r : casters) {
    Camera* cam = r->eventCamera();
    Vector3 vp = cam->ScreenToViewportPoint({screen.x, screen.y, 0});
    if (vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) continue;  // outside this camera's rect
    Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    RaycastHit hit;
    float reach = cam->farClipPlane - cam->nearClipPlane;
    // A layer must be in both masks to be hit. The first camera with a hit ends the search, so a
    // closer object seen by a camera of lower depth is not considered.
    if (Physics::Raycast(ray, hit, reach, r->eventMask & cam->cullingMask,
                         QueryTriggerInteraction::UseGlobal))
      return hit.collider ? hit.gameObject() : nullptr;
  }
  return nullptr;
}

uint64_t PhysicsRaycaster::WorldStamp() {
  Engine* e = Engine::Current();
  if (!e) return 0;
  // Counts that only grow: their sum stands still exactly while each does.
  uint64_t stamp = 0;
  bool any = false;
  static thread_local std::vector<PhysicsRaycaster*> casters;  // kept: asked every frame
  e->Active<PhysicsRaycaster>().ItemsInto(casters);
  for (PhysicsRaycaster* r : casters)
    if (Camera* cam = r->eventCamera()) {
      any = true;
      stamp += cam->transform()->worldChangeCount();
    }
  // Without this the two global versions would give a nonzero stamp even with no usable raycaster.
  if (!any) return 0;
  return stamp + PhysicsInputs::version() + SceneStructure::version();
}

}  // namespace platform
