#include "enemies/EnemySpawner.h"

#include <algorithm>

#include "core/GameController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/InternalUpgradeManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"

namespace qv {

void EnemySpawner::OnInitialize() {
  if (!registry && gameController)
    if (LevelController* level = gameController->levelController.Get()) registry.Reset(level->enemyController.get());
  if (registry && enemyDummy) {
    registry->OnlyAddEnemy(enemyDummy.get());
    registry->OnlyInitializeEnemy(enemyDummy.get());
  }
  if (gameController)
    if (InternalUpgradeManager* difficulty = gameController->internalUpgradeManager.Get())
      if (const MilestoneConfiguration* curve = difficulty->GetUpgrade(InternalUpgradeID::EnemySpawnRate))
        multiplier = *curve;
  CustomSpawner::OnInitialize();
  // The listener leaves with the spawner (its owner's liveness is checked).
  if (registry) registry->OnEnemyDied.AddListener(this, &EnemySpawner::ProgressWave);
}

int EnemySpawner::CurrentFloor() const { return registry ? registry->links.Floor() : 1; }

void EnemySpawner::SpawnObject() {
  const size_t before = spawnedObjects.size();
  CustomSpawner::SpawnObject();
  if (spawnedObjects.size() == before || !spawnedObjects.back()) return;
  auto* enemy = spawnedObjects.back()->GetComponent<Enemy>();
  if (!enemy) {
    DevLog::LogWarning(this, "Spawner {0} made {1}, which is not a classic enemy", gameObject()->name(),
                       spawnedObjects.back()->name());
    return;
  }
  if (registry) registry->AddAndInitializeEnemy(enemy);
}

void EnemySpawner::ProgressWave(EnemyBase* corpse) {
  platform::GameObject* body = corpse ? corpse->gameObject() : nullptr;
  std::erase_if(spawnedObjects, [body](const auto& o) { return !o || o.get() == body; });
  if (spawnedObjects.empty()) EndWave();
}

void EnemySpawner::DummyDied() {
  StopAllCoroutines();
  gameObject()->scene()->Destroy(gameObject());
}

void EnemySpawner::OnDestroy() {
  if (registry) registry->OnEnemyDied.RemoveListener(this, &EnemySpawner::ProgressWave);
}

}  // namespace qv
