#include "platform/nav/NavMeshObstacle.h"

#include "platform/nav/NavWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

void NavMeshObstacle::OnEnable() {
  Scene* s = gameObject()->scene();
  if (!*world_ && s && s->engine()) *world_ = s->engine()->GetSystem<NavWorld>();
  if (*world_) (*world_)->ObstacleSwitched(this, true);
}

void NavMeshObstacle::OnDisable() {
  if (*world_) (*world_)->ObstacleSwitched(this, false);
}

}  // namespace platform
