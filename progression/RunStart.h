#pragma once
// The play tap's road into a run once its world is loaded: energy checked
// and spent (infinite energy spends nothing), the run started, the
// permanent upgrades re-applied to the hero, the run announced as started.
namespace qv {

class GameController;

// False (and nothing starts) when the energy does not cover a run.
bool StartRunWithEnergy(GameController& hub);

}  // namespace qv
