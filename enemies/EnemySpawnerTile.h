#pragma once
// A floor tile that, once the floor's enemies are awake, makes a fixed number
// of enemies of random kinds beside itself, on the hero's side. It never
// hurts the hero.
#include <vector>

#include "player/EnemyType.h"
#include "run/DamageTileBase.h"

namespace qv {

class EnemyController;

class EnemySpawnerTile : public DamageTileBase {
  PLATFORM_COMPONENT(EnemySpawnerTile)

 public:
  std::vector<EnemyType> enemyToSpawnList;
  float spawnInterval = 0.2f;
  int maxSpawnCount = 5;
  int enemiesPerSpawn = 1;
  float randomPosAround = 2;
  int _spawnCount = 0;
  platform::Ref<EnemyController> registry;

  bool StillActive() const { return _spawnCount > 0; }
  void SpawnNewEnemy();

  template <class V>
  void Fields(V& v) {
    DamageTileBase::Fields(v);
    v("enemyToSpawnList", enemyToSpawnList);
    v("spawnInterval", spawnInterval);
    v("maxSpawnCount", maxSpawnCount);
    v("enemiesPerSpawn", enemiesPerSpawn);
    v("randomPosAround", randomPosAround);
  }

 protected:
  void OnInitialize() override;
  void OnPlayerEnter(HeroRef) override {}
  void OnPlayerExit(HeroRef) override {}
  void OnPlayerStillOnTile(HeroRef) override {}

 private:
  platform::Routine TileRoutine();
};

}  // namespace qv
