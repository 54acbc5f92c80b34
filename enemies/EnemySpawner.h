#pragma once
// A wave spawner of classic enemies on a floor; each copy joins the registry.
// A dummy enemy of its own keeps the floor uncleared while it lives.
#include "enemies/CustomSpawner.h"

namespace qv {

class EnemyBase;
class EnemyController;

class EnemySpawner : public CustomSpawner {
  PLATFORM_COMPONENT(EnemySpawner)

 public:
  platform::Ref<EnemyBase> enemyDummy;
  platform::Ref<EnemyController> registry;

  void SpawnObject() override;
  void ProgressWave(EnemyBase* corpse);
  void DummyDied();
  int CurrentFloor() const override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    CustomSpawner::Fields(v);
    v("enemyDummy", enemyDummy);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
