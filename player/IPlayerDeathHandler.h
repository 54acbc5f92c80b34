#pragma once
// A controller above the hero's that settles what a death costs (the world
// keys at stake, the run's experience). The hero's controller attaches each
// to its death event, so the costs are settled in its order, also when a
// revive follows.
namespace qv {

class IPlayerDeathHandler {
 public:
  virtual ~IPlayerDeathHandler() = default;
  virtual void HandlePlayerDeath() = 0;
};

}  // namespace qv
