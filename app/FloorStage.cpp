#include "app/FloorStage.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "platform/scene/Transform.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv::app {

void FloorStage::Update() {
  if (!hub || !level) return;
  if (!listening_) {
    level->OnLevelStart.AddListener(this, &FloorStage::FrameFloor);
    listening_ = true;
  }
  if (started_ || !hub->IsStarted()) return;
  RunController* run = hub->runController.Get();
  WorldController* world = hub->worldController.Get();
  if (!run || !world || !world->IsInitialized()) return;
  started_ = true;
  run->StartRun();
  run->AfterRunStart();
}

// The whole floor in a portrait view, seen from behind its bottom edge at
// a steep angle, far enough back for its length and its width.
void FloorStage::FrameFloor() {
  if (!camera || !level || !level->levelLoader) return;
  const platform::Bounds& bounds = level->levelLoader->CurrentLevelBounds();
  const platform::Vector3 c = bounds.center, e = bounds.extents;
  const float halfFov = camera->fieldOfView * 0.5f * 3.14159265f / 180.0f;
  const float aspect = camera->aspect() > 0 ? camera->aspect() : 9.0f / 16.0f;
  const float distance = std::max((e.z + 3) / std::tan(halfFov),
                                  (e.x + 3) / (std::tan(halfFov) * aspect));
  const float pitch = 60 * 3.14159265f / 180.0f;
  platform::Transform* t = camera->transform();
  t->SetPosition(platform::Vector3{c.x, 0, c.z} +
                 platform::Vector3{0, std::sin(pitch), -std::cos(pitch)} * distance);
  t->LookAt({c.x, 0, c.z});
}

}  // namespace qv::app
