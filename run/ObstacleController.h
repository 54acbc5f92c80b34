#pragma once
// The floor's registry of obstacles: initialises the hazard tiles of each new
// floor, keeps its destructible walls as targets for the hero's aiming, and
// forgets them when the floor is left or the run ends.
#include <functional>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/scene/GameObject.h"
#include "run/ITargetable.h"

namespace qv {

class DamageTileBase;
class DestructibleWallScript;

class ObstacleController : public GameBehaviour {
  PLATFORM_COMPONENT(ObstacleController)

 public:
  static constexpr int kWallLayer = 10;
  static constexpr int kDestructibleWallLayer = 27;

  std::vector<ITargetable*> curFloorDestructibles;
  // The floor's enemy spawner tiles, each asked whether it is still active.
  std::vector<std::function<bool()>> curFloorSpawners;
  std::vector<platform::Ref<platform::Component>> spawners;  // custom spawners; never added

  void InitializeTiles(const std::vector<DamageTileBase*>& tiles);
  void AddDestructibles(const std::vector<DestructibleWallScript*>& walls);
  void RegisterDestructibleWall(DestructibleWallScript* wall);
  void ReportDestroyedWall(ITargetable* target);
  void RegisterEnemySpawner(std::function<bool()> stillActive);
  bool IsAllSpawnersDead() const;
  bool DestructiblesCleared() const { return curFloorDestructibles.empty(); }
  bool SpawnersCleared() const { return spawners.empty(); }
  bool ObstaclesCleared() const { return DestructiblesCleared() && SpawnersCleared(); }
  // The nearest wall the hero may aim at from `position`, or none.
  ITargetable* GetClosestTargetable(platform::Vector3 position) const;
  void CleanupLevelObstacles(platform::GameObject* levelParent);
  platform::GameObject* SpawnedStuffHolder() const { return _spawnedStuffHolder.get(); }

 protected:
  void OnInitialize() override;

 private:
  void OnLevelExit();
  void OnRunEnd(bool cancelled);

  platform::Ref<platform::GameObject> _spawnedStuffHolder;
  bool listening_ = false;
};

}  // namespace qv
