#pragma once
// Root of the scene's hub: the single instance, the two stores the scene
// wires into it, and the game clock. GameController completes it.
#include "platform/scene/Component.h"

namespace qv {

class ISaveController;

class AbstractGameController : public platform::Component {
 public:
  AbstractGameController() { instance = this; }
  AbstractGameController(const AbstractGameController& other) : platform::Component(other) {}
  ~AbstractGameController() override {
    if (instance == this) instance = nullptr;
  }

  static AbstractGameController* AbstractGC() { return instance; }

  virtual float GameTime() const = 0;
  virtual void SetGameTime(float seconds) = 0;
  virtual void HandleUpdate() = 0;
  // True while the game state is missing, not started or paused.
  virtual bool IsNotRunning() const = 0;

  ISaveController* preferences = nullptr;
  ISaveController* saveGame = nullptr;

 protected:
  static inline AbstractGameController* instance = nullptr;
};

}  // namespace qv
