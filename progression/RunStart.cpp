/*
 * Pays for a run with energy and starts it, returning false with nothing spent when it cannot.
 */
#include "progression/RunStart.h"

#include "core/GameController.h"
#include "progression/EnergyController.h"
#include "progression/PermanentUpgradeController.h"
#include "run/RunController.h"

namespace qv {

bool StartRunWithEnergy(GameController& hub) {
  RunController* run = hub.runController.Get();
  if (!run) return false;
  EnergyController* energy = hub.energyController.Get();
  if (energy && !energy->HasEnergyAvailable()) return false;
  if (energy) energy->RemoveEnergy();
  run->StartRun();
  // The upgrades are refreshed after StartRun and before AfterRunStart; a missing upgrade
  // controller does not stop the run.
  if (PermanentUpgradeController* upgrades = hub.permanentUpgradeController.Get()) upgrades->ForceUpdate();
  run->AfterRunStart();
  return true;
}

}  // namespace qv
