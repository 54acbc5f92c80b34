#include "platform/nav/NavMeshSurface.h"

#include <cmath>

#include "platform/nav/NavWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {
NavWorld* WorldOf(Component& c) {
  Scene* s = c.gameObject() ? c.gameObject()->scene() : nullptr;
  return s && s->engine() ? s->engine()->GetSystem<NavWorld>() : nullptr;
}
}  // namespace

Bounds NavMeshSurface::worldVolume() const {
  const Transform* t = transform();
  Quaternion r = t->rotation();
  Vector3 c = t->position() + r * center;
  Vector3 he = size * 0.5f;
  Vector3 ax = r * Vector3(he.x, 0, 0), ay = r * Vector3(0, he.y, 0), az = r * Vector3(0, 0, he.z);
  Vector3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
            std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
            std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
  return Bounds(c, e * 2.0f);
}

bool NavMeshSurface::BuildNavMesh() {
  if (!*world_) *world_ = WorldOf(*this);
  return *world_ && (*world_)->Build(this);
}

void NavMeshSurface::RemoveData() {
  if (*world_) (*world_)->Remove(this);
}

bool NavMeshSurface::hasData() const { return *world_ && (*world_)->HasData(this); }

void NavMeshSurface::OnEnable() {
  if (!*world_) *world_ = WorldOf(*this);
}

// A switched-off surface keeps its mesh but takes no part until switched on.
void NavMeshSurface::OnDisable() {}

void NavMeshSurface::OnDestroy() {
  RemoveData();
  *world_ = nullptr;
}

}  // namespace platform
