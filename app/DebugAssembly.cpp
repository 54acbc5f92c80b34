#include "app/DebugAssembly.h"

#include "core/GameController.h"
#include "platform/debug/DebugConsole.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "services/debug/CheatToolLinks.h"
#include "services/debug/DebugOptions.h"

namespace qv::app {

void BuildDebugTools(platform::Scene& scene, GameController& hub) {
  // Joins the hub itself as it is made.
  scene.CreateGameObject("CheatToolLinks", &hub.gameObject()->transform())->AddComponent<CheatToolLinks>();
  // The options reach the hub of the moment, so a restarted scene only puts
  // the same entries in again.
  DebugOptions::Instance().AddTo(platform::DebugConsole::Main());
}

}  // namespace qv::app
