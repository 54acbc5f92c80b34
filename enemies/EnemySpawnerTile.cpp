#include "enemies/EnemySpawnerTile.h"

#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "run/LevelController.h"
#include "run/ObstacleController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
constexpr float kWakeCheck = 0.2f;
}

void EnemySpawnerTile::OnInitialize() {
  DamageTileBase::OnInitialize();
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (!registry && level) registry.Reset(level->enemyController.get());
  if (level && level->obstacleController)
    level->obstacleController->RegisterEnemySpawner(
        [self = platform::Ref<EnemySpawnerTile>(this)] { return self && self->StillActive(); });
  _spawnCount = maxSpawnCount;
  if (enemyToSpawnList.empty()) {
    DevLog::LogWarning(this, "Spawner tile {0} has no kinds to spawn; it spawns nothing", gameObject()->name());
    _spawnCount = 0;
    return;
  }
  StartCoroutine(TileRoutine());
}

platform::Routine EnemySpawnerTile::TileRoutine() {
  while (!registry || !registry->EnemiesEnabled()) co_await platform::Wait(kWakeCheck);
  while (_spawnCount > 0) {
    co_await platform::Wait(spawnInterval);
    --_spawnCount;
    SpawnNewEnemy();
  }
}

void EnemySpawnerTile::SpawnNewEnemy() {
  platform::Vector3 point = transform()->position();
  const LevelLinks& links = Links();
  if (const auto hero = links.Hero()) {
    platform::Vector3 toHero = *hero - point;
    toHero.y = 0;
    // A hero standing on the tile gives no direction: the tile's own point.
    if (toHero.sqrMagnitude() > 1e-8f) point = point + toHero.normalized() * randomPosAround;
  }
  if (enemiesPerSpawn <= 0) return;
  for (int i = 0; i < enemiesPerSpawn; ++i) {
    const EnemyType kind =
        enemyToSpawnList[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(enemyToSpawnList.size())))];
    EnemyBase* source = EnemyController::GetEnemyFromType(kind);
    if (!source) continue;
    platform::GameObject* copy = gameObject()->scene()->Instantiate(
        *source->gameObject(), point, platform::Quaternion::identity(), transform()->parent());
    if (registry)
      if (auto* enemy = copy->GetComponent<EnemyBase>()) registry->AddAndInitializeEnemy(enemy);
  }
}

}  // namespace qv
