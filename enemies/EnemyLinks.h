#pragma once
// What an enemy asks of subsystems that are reached through the hub: the
// first-run tutorial, the world's multipliers, the floor number and the
// particle pools. The scene assembly fills these; an unset question
// answers its neutral value (tutorial not completed, multipliers 1, floor 1).
#include <functional>

#include "enemies/MilestoneConfiguration.h"

namespace platform {
class GameObject;
}

namespace qv {

struct EnemyLinks {
  std::function<bool()> FirstRunCompleted;
  std::function<int()> CurrentFloor;
  std::function<float()> WorldHealthMultiplier;
  std::function<float()> CoinMultiplier;
  // The loaded world's curve at a level (1 when it has none).
  std::function<float(InternalUpgradeID, int level)> Difficulty;
  std::function<platform::GameObject*(int particleId)> TakeParticle;
  std::function<void(platform::GameObject*)> ReturnParticle;

  bool Completed() const { return FirstRunCompleted && FirstRunCompleted(); }
  int Floor() const { return CurrentFloor ? CurrentFloor() : 1; }
  float HealthMultiplier() const { return WorldHealthMultiplier ? WorldHealthMultiplier() : 1.0f; }
  float Coins() const { return CoinMultiplier ? CoinMultiplier() : 1.0f; }
  float Curve(InternalUpgradeID id, int level) const {
    return Difficulty ? Difficulty(id, level) : 1.0f;
  }
};

}  // namespace qv
