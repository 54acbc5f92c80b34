/*
 * Decides whether the first-run tutorial can be played, puts the level controller into tutorial
 * mode and out again, and records completion. The tutorial controller's state says whether it is
 * over, while the level controller tells when its floors have been played. ChangeToActive attaches
 * the per-floor analytics before it starts a run, and ChangeToDone detaches them and restores the
 * HUD. Save is separate from both: it marks the completion, spends the energy and notifies
 * listeners.
 */
#include "screens/FTUETutorial.h"

#include "core/GameController.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "progression/EnergyController.h"
#include "run/LevelController.h"
#include "run/NewWorldSettings.h"
#include "run/RunController.h"
#include "screens/SplashScreenFade.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "services/analytics/QV_Analytics.h"
#include "toolkit/DevLog.h"

namespace qv {

LevelController* FTUETutorial::Level() const {
  return gameController ? gameController->levelController.Get() : nullptr;
}

// Only the state is set here; ChangeToDone is not run, so a tutorial finished earlier does not
// reset health or touch the HUD on load.
void FTUETutorial::CheckStateOnLoad() {
  if (controller && controller->FTUETutorial() == TutorialState::Completed) currentState = State::Done;
}

// More than a query: when there is nothing to play it marks the tutorial completed. A later Save
// then returns early, so a skipped tutorial costs no energy and does not raise OnTutorialComplete
// there.
bool FTUETutorial::CanStart() {
  if (!controller || controller->FTUETutorial() == TutorialState::Completed) return false;
  const LevelController* level = Level();
  const NewWorldSettings* world = level ? level->tutorialWorldSettings() : nullptr;
  bool playable = world && !world->taggedLevels.empty();
  // One missing floor rules out the whole world: with three entries and the second null, the
  // tutorial is skipped rather than cut short.
  if (playable)
    for (const auto& floor : world->taggedLevels) playable = playable && floor != nullptr;
  if (playable) return true;
  // Nothing to play: the player skips the tutorial.
  DevLog::Log(this, "[Tutorial] -> The tutorial world has no playable floors; the first run tutorial is skipped");
  controller->FTUETutorial(TutorialState::Completed);
  return false;
}

// The saved state counts as well, so a tutorial that CanStart skipped can also be completed.
bool FTUETutorial::CanComplete() {
  const LevelController* level = Level();
  return (level && level->CompletedTutorialLevels()) ||
         (controller && controller->FTUETutorial() == TutorialState::Completed);
}

void FTUETutorial::ChangeToActive() {
  DevLog::Log(this, "[Tutorial] -> First run tutorial started");
  LevelController* level = Level();
  // Listeners and tutorial mode come before the run starts below, so the first floor is already
  // covered by both.
  if (level) {
    level->OnLevelStart.AddListener(this, &FTUETutorial::SendTutorialStepStarted);
    level->OnLevelExit.AddListener(this, &FTUETutorial::SendTutorialStepEnded);
    level->SetTutorialMode();
  }
  if (links.ShowFloorIndicator) links.ShowFloorIndicator(false);
  if (links.ShowPauseButton) links.ShowPauseButton(false);
  SplashScreenFade::FadeOutScreen();

  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  WorldSelect* map = ui && ui->worldSelect ? ui->worldSelect->activeWorldSelect.get() : nullptr;
  if (map) {
    // Returning here keeps the direct start below from launching a second run.
    map->StartNewGameNoEnergy();
    return;
  }
  // Without the map the run still starts, so the tutorial never holds the clock for nothing.
  DevLog::LogError(this, "[Tutorial] -> No world map to start the first run from; starting it directly");
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    run->StartRun();
    run->AfterRunStart();
  }
}

void FTUETutorial::ChangeToDone() {
  if (LevelController* level = Level()) {
    // Removes the same pairs that ChangeToActive added, so floors played after the tutorial no
    // longer reach the step handlers.
    level->OnLevelStart.RemoveListener(this, &FTUETutorial::SendTutorialStepStarted);
    level->OnLevelExit.RemoveListener(this, &FTUETutorial::SendTutorialStepEnded);
    level->EndTutorialMode();
  }
  PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
  // The run carries on past the tutorial, so damage taken in it is not carried over.
  if (PlayerInstance* hero = players ? players->Player() : nullptr) hero->ResetHealth();
  if (links.ShowFloorIndicator) links.ShowFloorIndicator(true);
  if (links.ShowPauseButton) links.ShowPauseButton(true);
  DevLog::Log(this, "[Tutorial] -> First run tutorial completed");
}

void FTUETutorial::Save() {
  if (!controller) return;
  // Saved once: a second save would spend a second run's energy and report again.
  if (controller->FTUETutorial() == TutorialState::Completed) return;
  // Set before the energy is spent and the listeners run, so a listener that calls Save again
  // meets the check above.
  controller->FTUETutorial(TutorialState::Completed);
  if (EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr)
    energy->RemoveEnergy();
  controller->OnTutorialComplete.Invoke();
}

std::string FTUETutorial::TutorialFloorName(int number) const {
  const LevelController* level = Level();
  const NewWorldSettings* world = level ? level->tutorialWorldSettings() : nullptr;
  // Floors are numbered from 1 but stored from 0: with three floors, 1 to 3 map to indices 0 to 2,
  // while 0 and 4 give an empty name.
  if (!world || number < 1 || number > static_cast<int>(world->taggedLevels.size())) return {};
  const auto& floor = world->taggedLevels[static_cast<size_t>(number - 1)];
  return floor ? floor->name : std::string();
}

void FTUETutorial::SendTutorialStepStarted() {
  const LevelController* level = Level();
  const std::string name = level ? TutorialFloorName(level->tutorialLevel) : std::string();
  QV_Analytics* analytics = gameController ? gameController->analytics.Get() : nullptr;
  // An empty name means no such floor, and nothing is reported for it.
  if (analytics && !name.empty()) analytics->LogTutorialStepStarted(name);
}

void FTUETutorial::SendTutorialStepEnded() {
  // The counter has moved on to the next floor already.
  const LevelController* level = Level();
  // Leaving floor 2 finds tutorialLevel at 3, so 3 - 1 names the floor just left. A counter of 1
  // gives 0, which has no name and is not reported.
  const std::string name = level ? TutorialFloorName(level->tutorialLevel - 1) : std::string();
  QV_Analytics* analytics = gameController ? gameController->analytics.Get() : nullptr;
  if (analytics && !name.empty()) analytics->LogTutorialStepCompleted(name);
}

}  // namespace qv
