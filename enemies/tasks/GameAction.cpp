#include "enemies/tasks/GameAction.h"

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "platform/bt/Tree.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "run/LevelController.h"

namespace qv {

void GameAction::OnAwake() {
  gameController = BaseGameController::gameController;
  platform::bt::Tree& tree = Owner();
  std::shared_ptr<platform::bt::Variable> found = tree.GetVariable("selfEnemy");
  if (found && !std::dynamic_pointer_cast<SharedEnemy>(found)) {
    // Of another type: the task has no enemy to act for and answers failure.
    selfEnemy.Set(nullptr);
    platform::log::Write(platform::LogLevel::Error,
                         "[BehaviorTree] " + tree.Name() + ": \"selfEnemy\" is a " +
                             std::string(found->TypeName()) + ", not a SharedEnemy; " + std::string(TypeName()) +
                             " has no enemy");
    return;
  }
  // Bound by name, so a later replacement of the variable reaches this task.
  tree.Bind(selfEnemy, "selfEnemy");
  if (!selfEnemy.Value()) {
    platform::GameObject* holder = Holder();
    selfEnemy.SetValue(platform::Ref<EnemyBase>(holder ? holder->GetComponent<EnemyBase>() : nullptr));
  }
}

LevelController* GameAction::GetLevelController() const {
  return gameController ? gameController->levelController.Get() : nullptr;
}

EnemyController* GameAction::GetEnemyController() const {
  LevelController* level = GetLevelController();
  return level ? level->enemyController.get() : nullptr;
}

void GameConditional::OnAwake() { gameController = BaseGameController::gameController; }

}  // namespace qv
