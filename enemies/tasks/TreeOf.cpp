/*
 * Lookups from a tree task into its surroundings. Each follows a chain of pointers and gives null
 * at the first missing link, so a caller tests only the final result.
 */
#include "enemies/tasks/TreeOf.h"

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/NewEnemy.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/scene/GameObject.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"

namespace qv {

// The cast tells the kinds apart: an enemy that is no NewEnemy ends here with null.
platform::bt::Tree* TreeOf(EnemyBase& enemy) {
  auto* tree = dynamic_cast<NewEnemy*>(&enemy);
  platform::BehaviorTree* component = tree ? tree->BehaviorTree() : nullptr;
  return component ? component->GetTree() : nullptr;
}

EnemyBase* EnemyOn(platform::GameObject* holder) {
  return holder ? holder->GetComponent<EnemyBase>() : nullptr;
}

const platform::Bounds* CurrentFloorBounds() {
  GameController* hub = BaseGameController::gameController;
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  LevelLoader* loader = level ? level->levelLoader.get() : nullptr;
  // Points at the loader's own bounds; no copy is made.
  return loader ? &loader->CurrentLevelBounds() : nullptr;
}

}  // namespace qv
