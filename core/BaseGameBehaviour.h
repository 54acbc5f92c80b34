#pragma once
// A game component with a hub: owners bring it to life explicitly with
// Initialize, in their fixed order, instead of relying on creation order.
#include "core/AbstractGameBehaviour.h"

namespace qv {

class GameController;
class GameBehaviour;
class GameSettings;
class ArtSettings;
class RemoteController;
class QV_Analytics;

class BaseGameBehaviour : public AbstractGameBehaviour {
 public:
  // The hub's stores; none while no hub is set.
  ISaveController* Preferences() const override;
  ISaveController* SaveGame() const override;
  bool IsNotRunning() const override;

  virtual void Initialize(GameBehaviour* parent);
  // Stores the hub, then runs OnInitialize (again on every call).
  virtual void Initialize(GameController* controller);
  // Per-frame hook; only an owner calls it.
  virtual void HandleUpdate() {}

  // Reached through the hub. On a component nobody initialised they answer
  // none and log an error instead of failing.
  qv::GameSettings* GameSettings() const;
  qv::ArtSettings* ArtSettings() const;
  RemoteController* RemoteSettings() const;
  QV_Analytics* Analytics() const;

  GameController* gameController = nullptr;
};

}  // namespace qv
