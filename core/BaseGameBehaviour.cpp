#include "core/BaseGameBehaviour.h"

#include "core/AbstractGameController.h"
#include "core/ArtSettings.h"
#include "core/GameBehaviour.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/scene/Transform.h"
#include "toolkit/DevLog.h"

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

namespace {
// Logs and answers none for a component whose owner never initialised it.
GameController* HubFor(const BaseGameBehaviour& component, const char* what) {
  if (component.gameController) return component.gameController;
  DevLog::LogError(&component, "[Core] {0} read on {1} before it was initialised: no hub",
                   std::string(what), component.objectName());
  return nullptr;
}
}  // namespace

qv::GameSettings* BaseGameBehaviour::GameSettings() const {
  GameController* hub = HubFor(*this, "GameSettings");
  return hub ? hub->gameSettings.get() : nullptr;
}

qv::ArtSettings* BaseGameBehaviour::ArtSettings() const {
  GameController* hub = HubFor(*this, "ArtSettings");
  return hub ? hub->artSettings.get() : nullptr;
}

RemoteController* BaseGameBehaviour::RemoteSettings() const {
  GameController* hub = HubFor(*this, "RemoteSettings");
  return hub ? hub->remoteSettings.get() : nullptr;
}

QV_Analytics* BaseGameBehaviour::Analytics() const {
  GameController* hub = HubFor(*this, "Analytics");
  return hub ? hub->analytics.Get() : nullptr;
}

void BaseGameBehaviour::Initialize(GameController* controller) {
  gameController = controller;
  OnInitialize();
}

}  // namespace qv
