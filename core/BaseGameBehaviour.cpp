#include "core/BaseGameBehaviour.h"

#include "core/AbstractGameController.h"
#include "core/GameBehaviour.h"
#include "platform/scene/Transform.h"

namespace qv {

platform::Vector3 AbstractGameBehaviour::Position() const {
  return transform() ? transform()->position() : platform::Vector3{};
}

void AbstractGameBehaviour::SetPosition(platform::Vector3 position) {
  if (transform()) transform()->SetPosition(position);
}

// The hub registers itself as the single AbstractGameController, so the
// stores are reached through that instance once a hub has been given.
ISaveController* BaseGameBehaviour::Preferences() const {
  AbstractGameController* hub = gameController ? AbstractGameController::AbstractGC() : nullptr;
  return hub ? hub->preferences : nullptr;
}

ISaveController* BaseGameBehaviour::SaveGame() const {
  AbstractGameController* hub = gameController ? AbstractGameController::AbstractGC() : nullptr;
  return hub ? hub->saveGame : nullptr;
}

bool BaseGameBehaviour::IsNotRunning() const {
  AbstractGameController* hub = gameController ? AbstractGameController::AbstractGC() : nullptr;
  return hub == nullptr || hub->IsNotRunning();
}

void BaseGameBehaviour::Initialize(GameBehaviour* parent) {
  Initialize(parent ? parent->gameController : nullptr);
}

void BaseGameBehaviour::Initialize(GameController* controller) {
  gameController = controller;
  OnInitialize();
}

}  // namespace qv
