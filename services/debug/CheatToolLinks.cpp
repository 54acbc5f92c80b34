#include "services/debug/CheatToolLinks.h"

#include "core/GameController.h"
#include "services/debug/DebugOptions.h"

namespace qv {

void CheatToolLinks::Awake() {
  GameController* hub = BaseGameController::gameController;
  if (!hub) return;
  hub->cheatLinks = this;
  hub->AddRestartListener(this);
}

void CheatToolLinks::OnDestroy() {
  // The hub holds a plain pointer; it must not outlive this.
  if (GameController* hub = BaseGameController::gameController; hub && hub->cheatLinks == this)
    hub->cheatLinks = nullptr;
}

void CheatToolLinks::ResetSavegame() {
  DestroySaveGameGuarded(gameController ? gameController : BaseGameController::gameController, true);
}

}  // namespace qv
