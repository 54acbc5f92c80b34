/*
 * Holds back until the hub has started and its world controller is initialised, then starts one
 * run; started_ is set before the call, so later updates return early.
 */
#include "app/FloorStage.h"

#include "core/GameController.h"
#include "progression/RunStart.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv::app {

void FloorStage::Update() {
  if (!hub || !level) return;
  if (started_ || !hub->IsStarted()) return;
  RunController* run = hub->runController.Get();
  WorldController* world = hub->worldController.Get();
  if (!run || !world || !world->IsInitialized()) return;
  started_ = true;
  StartRunWithEnergy(*hub);
}

}  // namespace qv::app
