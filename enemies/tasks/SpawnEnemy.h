#pragma once
// The tree action that makes one enemy from a template at a point, hands the
// new enemy's tree this task's own "Target" variable, and enters it in the
// floor's registry.
#include "enemies/tasks/GameAction.h"
#include "platform/bt/Task.h"

namespace qv {

class SpawnEnemy : public GameAction {
 public:
  platform::bt::Var<SharedEnemy> enemyPrefab;
  platform::bt::Var<platform::bt::SharedVector3> spawnPosition;
  platform::bt::Var<platform::bt::SharedGameObject> target;
  platform::bt::Var<SharedEnemy> storeEnemy;

  // Always success; without a template nothing is made.
  platform::bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("enemyPrefab", enemyPrefab);
    v("spawnPosition", spawnPosition);
    v("target", target);
    v("storeEnemy", storeEnemy);
  }
};

}  // namespace qv
