#pragma once
// The bases of the game's tree tasks that need the game: the hub, and for
// actions the enemy the tree runs on ("selfEnemy", shared by every action of
// the tree).
#include "enemies/tasks/SharedVariables.h"
#include "platform/bt/Task.h"

namespace qv {

class GameController;
class LevelController;
class EnemyController;

class GameAction : public platform::bt::Action {
 public:
  GameController* gameController = nullptr;
  platform::bt::Var<SharedEnemy> selfEnemy;

  // Takes the hub, then finds or makes the tree's "selfEnemy".
  void OnAwake() override;

  LevelController* GetLevelController() const;
  EnemyController* GetEnemyController() const;
  // The enemy the tree runs on; null when "selfEnemy" was of another type
  // (logged at wake) or the enemy is gone.
  EnemyBase* Self() const { return selfEnemy ? selfEnemy.Value().get() : nullptr; }
  // False (the task should answer failure) when there is no enemy to act for.
  bool HasSelf() const { return Self() != nullptr; }

  template <class V>
  void Fields(V&) {}
};

class GameConditional : public platform::bt::Conditional {
 public:
  GameController* gameController = nullptr;
  void OnAwake() override;
  template <class V>
  void Fields(V&) {}
};

}  // namespace qv
