#pragma once
// What runs and worlds ask of the world-key controller, whose subsystem is
// not built yet. The scene assembly fills these from the hub's key
// controller; an unset question answers 0 or false and an unset call does
// nothing.
#include <functional>

namespace qv {

struct KeyLinks {
  std::function<int()> CurrentKeys;
  std::function<int()> CurrentKeyGoal;
  std::function<bool()> IsGoalWithinReach;
  std::function<bool()> keysCollected;
  std::function<void()> Reset;
  // How many key goals have been completed (the key index).
  std::function<int()> CurrentIndex;

  int Keys() const { return CurrentKeys ? CurrentKeys() : 0; }
  int Goal() const { return CurrentKeyGoal ? CurrentKeyGoal() : 0; }
  bool GoalWithinReach() const { return IsGoalWithinReach && IsGoalWithinReach(); }
  bool Collected() const { return keysCollected && keysCollected(); }
  int Index() const { return CurrentIndex ? CurrentIndex() : 0; }
  void ResetToNextWorld() const {
    if (Reset) Reset();
  }
};

}  // namespace qv
