/*
 * Tracks what still stands on the current floor and answers aiming and clearance questions from
 * it. Walls arrive one by one or in bulk, leave when reported destroyed, and are dropped together
 * on level exit or run end. Spawners are kept as callbacks that are asked afresh at each query, so
 * they need no report when they die. Spawned objects hang under one holder object, whose children
 * are destroyed at clean-up and at run end.
 */
#include "run/ObstacleController.h"

#include <algorithm>

#include "core/GameController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "run/DamageTileBase.h"
#include "run/DestructibleWallScript.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "toolkit/Distance.h"
#include "toolkit/DevLog.h"

namespace qv {

void ObstacleController::OnInitialize() {
  // The flag keeps a second initialisation from adding the listeners twice. Without a game
  // controller it stays false, so a later call can still subscribe.
  if (listening_ || !gameController) return;
  if (RunController* run = gameController->runController.Get())
    run->OnRunEnd.AddListener(this, &ObstacleController::OnRunEnd);
  if (LevelController* level = gameController->levelController.Get())
    level->OnLevelExit.AddListener(this, &ObstacleController::OnLevelExit);
  listening_ = true;
}

void ObstacleController::InitializeTiles(const std::vector<DamageTileBase*>& tiles) {
  for (DamageTileBase* tile : tiles) {
    if (tile) tile->Initialize(gameController);
  }
}

void ObstacleController::AddDestructibles(const std::vector<DestructibleWallScript*>& walls) {
  for (DestructibleWallScript* wall : walls) RegisterDestructibleWall(wall);
}

void ObstacleController::RegisterDestructibleWall(DestructibleWallScript* wall) {
  // The list holds plain pointers and owns nothing: a wall must be reported destroyed, or the list
  // cleared, before its object goes away, since GetClosestTargetable calls into each entry.
  if (wall) curFloorDestructibles.push_back(wall);
}

void ObstacleController::ReportDestroyedWall(ITargetable* target) {
  // The pointer is only compared, so an unknown target changes nothing, and a wall registered
  // twice loses both entries.
  std::erase(curFloorDestructibles, target);
}

void ObstacleController::RegisterEnemySpawner(std::function<bool()> stillActive) {
  curFloorSpawners.push_back(std::move(stillActive));
}

bool ObstacleController::IsAllSpawnersDead() const {
  // An empty callback counts as dead, and a floor without spawners gives true.
  return std::none_of(curFloorSpawners.begin(), curFloorSpawners.end(),
                      [](const auto& stillActive) { return stillActive && stillActive(); });
}

ITargetable* ObstacleController::GetClosestTargetable(platform::Vector3 position) const {
  if (curFloorDestructibles.empty()) return nullptr;
  const LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  const bool haveRange = level && level->links.HeroHaveRange && level->links.HeroHaveRange();
  // The range matters only when the hero has one; otherwise walls at every distance the cast
  // reaches are candidates.
  const float range = haveRange && level->links.HeroRange ? level->links.HeroRange() : 0;
  ITargetable* best = nullptr;
  float bestDistance = 0;
  const int mask = platform::LayerMask::GetMask({kWallLayer, kDestructibleWallLayer});
  for (ITargetable* wall : curFloorDestructibles) {
    if (!wall || !wall->IsTargetable()) continue;
    const platform::Vector3 target = wall->GetPosition();
    platform::RaycastHit hit;
    // A thin sphere is cast towards the wall against both wall layers. The wall is skipped when
    // nothing is hit within 1000 units or when the first hit is a solid wall, which means the line
    // of fire is blocked.
    if (!platform::Physics::SphereCast(position, 0.05f, (target - position).normalized(), hit,
                                       1000, mask) ||
        !hit.collider || !hit.collider->gameObject() ||
        hit.collider->gameObject()->layer() == kWallLayer)
      continue;
    if (haveRange && !Distance::IsInRange(position, target, range)) continue;
    // Squared distances order the same way as real ones (3 and 4 become 9 and 16) and save the
    // root. The strict comparison keeps the earlier registered wall on a tie.
    const float d = (target - position).sqrMagnitude();
    if (!best || d < bestDistance) {
      best = wall;
      bestDistance = d;
    }
  }
  return best;
}

void ObstacleController::CleanupLevelObstacles(platform::GameObject* levelParent) {
  // The holder is made on first need, under the level parent, and reused for as long as the
  // reference holds.
  if (!_spawnedStuffHolder && levelParent && levelParent->scene()) {
    platform::GameObject* holder =
        levelParent->scene()->CreateGameObject("SpawnedStuffHolder", &levelParent->transform());
    holder->transform().SetPosition(platform::Vector3::zero());
    _spawnedStuffHolder.Reset(holder);
  }
  if (_spawnedStuffHolder) {
    platform::Transform& holder = _spawnedStuffHolder->transform();
    // Children go from last to first, so the indices still to come stay valid even if a destroyed
    // child leaves the list at once.
    for (int i = holder.childCount(); i-- > 0;)
      _spawnedStuffHolder->scene()->Destroy(holder.GetChild(i)->gameObject());
  }
  // The destructible walls are not touched here; OnLevelExit and OnRunEnd clear those.
  curFloorSpawners.clear();
  spawners.clear();
}

void ObstacleController::OnLevelExit() {
  curFloorDestructibles.clear();
  curFloorSpawners.clear();
}

void ObstacleController::OnRunEnd(bool) {
  // Done before the holder check, so the walls are forgotten even when nothing was ever spawned.
  curFloorDestructibles.clear();
  if (!_spawnedStuffHolder) {
    DevLog::Log(this, "Behaviour null, cannot release children");
    return;
  }
  platform::Transform& holder = _spawnedStuffHolder->transform();
  for (int i = holder.childCount(); i-- > 0;)
    _spawnedStuffHolder->scene()->Destroy(holder.GetChild(i)->gameObject());
}

}  // namespace qv
