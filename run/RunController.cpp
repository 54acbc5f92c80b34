/*
 * Picks the floors of the next run and moves the run through its states, telling other systems by
 * events. StartRun generates the floors before it raises OnRunStart; EndRun, CancelRun and
 * RunCompleted each raise their own closing events. RunCompleted is called directly, or through
 * HandleWorldCleared when the world reports its first clear. The type chosen at generation decides
 * which world index a completion updates, and completedThisRun_ lets one completion through per
 * start.
 */
#include "run/RunController.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ISaveController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

// A stored HighestFloor above 0 marks a player with earlier progress, whose count starts at 10;
// otherwise it starts at 1, also when there is no save controller.
void RunController::InitializeData() {
  PersistedGameBehaviour<RunState>::InitializeData();
  ISaveController* store = SaveGame();
  const int highestFloor = store ? store->GetInt("HighestFloor", 0) : 0;
  State().currentRunCount = highestFloor > 0 ? existingBuildRunCount : startingRunCount;
  SetDirty();
}

void RunController::OnInitialize() {
  LoadData();
  if (randomRunGenerator) {
    // The generator gets the key links before its Initialize, so they have to be filled in on this
    // controller before OnInitialize runs.
    randomRunGenerator->keys = keys;
    randomRunGenerator->Initialize(this);
  }
  if (WorldController* world = gameController ? gameController->worldController.Get() : nullptr) {
    // Removing the listener first keeps a single subscription if this runs again.
    world->OnWorldClearedEvent.RemoveListener(this, &RunController::HandleWorldCleared);
    world->OnWorldClearedEvent.AddListener(this, &RunController::HandleWorldCleared);
  }
}

void RunController::HandleWorldCleared(bool firstClear) {
  if (firstClear) RunCompleted();
}

// Inside the class this method hides the type of the same name, hence the qv:: in front of the
// type here and in the callers.
qv::LevelController* RunController::LevelController() const {
  return gameController ? gameController->levelController.Get() : nullptr;
}

void RunController::CurrentRunCount(int count) {
  State().currentRunCount = count;
  SetDirty();
}

// The order is part of the contract: listeners of OnRunStart can already read the new floors and
// run type, but still see the old run count. LogRunStart comes last and sees the raised count. A
// tutorial run is not counted.
void RunController::StartRun() {
  completedThisRun_ = false;
  GenerateNewRun();
  OnRunStart.Invoke();
  canPause = true;
  const qv::LevelController* level = LevelController();
  if (!(level && level->IsTutorialMode())) CurrentRunCount(CurrentRunCount() + 1);
  if (links.LogRunStart) links.LogRunStart();
}

void RunController::AfterRunStart() { OnRunStarted.Invoke(); }

void RunController::EndRun() {
  canPause = false;
  OnRunEnd.Invoke(false);
}

void RunController::CancelRun() {
  OnRunCancelled.Invoke();
  OnRunEnd.Invoke(true);
}

void RunController::RunCompleted() {
  // A key room's clear completes its run at once; its gateway, entered
  // afterwards, must not count the run, its keys and experience twice.
  if (completedThisRun_) {
    DevLog::LogWarning(this, "[Run] The run is already completed; a second completion is ignored.");
    return;
  }
  // Set before the event below, so a listener that calls RunCompleted again is turned away.
  completedThisRun_ = true;
  if (WorldController* world = gameController ? gameController->worldController.Get() : nullptr) {
    if (currentRunType == RunType::Hard)
      world->UpdateHardRunIndex();
    else
      world->UpdateNormalRunIndex();
  }
  canPause = false;
  OnRunCompleted.Invoke();
}

// Example: goal 100, 4 bosses, hard-run index 1 and 55 keys. perBoss is 25, done is 1, and the
// next boss needs 50 keys, so surplus is 5. With both percentages at 50 the interval is 12.5, and
// the chance is 50 + 50 * (5 / 12.5) = 70. The result is not capped: a surplus of 15 gives 110.
RunController::HardRunOdds RunController::ComputeHardRunOdds(int keyGoal, int keys, int bosses,
                                                             int hardRunIndex, bool worldCompleted,
                                                             const ShortRunSettings& settings) {
  HardRunOdds odds;
  odds.bosses = bosses;
  // A world without bosses never gets a hard run; keep the division defined.
  odds.perBoss = bosses > 0 ? keyGoal / bosses : 0;
  odds.done = std::min(hardRunIndex, bosses);
  odds.surplus = keys - odds.perBoss * (odds.done + 1);
  if (odds.surplus >= 0 && odds.done < bosses && !worldCompleted) {
    const float interval =
        settings.hardRunMaxTrophiesIntervalPercentage / 100.0f * static_cast<float>(odds.perBoss);
    // An interval of 0 leaves no slope to climb, so the chance is 100 as soon as the surplus
    // reaches 0, and the division is skipped.
    odds.chance = 100;
    if (interval > 0) {
      const float start = settings.hardRunStartChancePercentage;
      odds.chance = start + (100 - start) * (static_cast<float>(odds.surplus) / interval);
    }
  }
  return odds;
}

void RunController::GenerateNewRun() {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  qv::GameSettings* gameSettings = GameSettings();
  const LevelList* firstRun = gameSettings ? &gameSettings->FTUESettings->firstRunLevels : nullptr;
  // A missing world controller counts as no normal run played yet.
  const bool noNormalRunInWorld0 = !world || !world->NormalRunIndex().ContainsKey(0);
  if (noNormalRunInWorld0 && firstRun && !firstRun->empty()) {
    DevLog::Log(this, "Generating FTUE first run");
    const int length = gameSettings->shortRunSettings->GetRunLength(0) + 1;
    // A run length of 10 takes up to 11 floors, or the whole list if it is shorter. The max keeps
    // a negative length from turning into a huge unsigned count.
    const auto count = std::min<size_t>(static_cast<size_t>(std::max(length, 0)), firstRun->size());
    currentRun = ShortRun(LevelList(firstRun->begin(), firstRun->begin() + count));
    currentRunType = RunType::Normal;
    return;
  }
  const NewWorldSettings* catalogue =
      world && world->worldData() ? world->worldData()->worldSettings.get() : nullptr;
  if (!catalogue || !gameSettings || !randomRunGenerator) {
    DevLog::LogError(this, "[Run] No level catalogue for the current world; the run is empty");
    // An empty run is stored rather than none, so CurrentRun() is not null and its length is 0.
    currentRun = ShortRun{};
    currentRunType = RunType::Normal;
    return;
  }
  const HardRunOdds odds = ComputeHardRunOdds(
      keys.Goal(), keys.Keys(), static_cast<int>(catalogue->bossLevels.size()),
      world->GetHardRunIndex(), world->WorldCompleted(), gameSettings->shortRunSettings);
  const bool reach = keys.GoalWithinReach();
  // A goal within reach forces a hard run while bosses remain, even at a chance of -1. Otherwise a
  // draw decides, and it is made only for a chance above 0. The last test makes a chance of 100
  // certain whatever was drawn.
  const bool hard =
      (odds.done < odds.bosses && reach) ||
      (odds.chance > 0 && platform::Random::Range(0.0f, 100.0f) < odds.chance) ||
      std::fabs(odds.chance - 100.0f) <= 100.0f * 1e-6f;
  if (hard) {
    currentRunType = RunType::Hard;
    currentRun = randomRunGenerator->GenerateHardRunForWorld(*catalogue);
  } else {
    currentRunType = RunType::Normal;
    currentRun = randomRunGenerator->GenerateNormalRunForWorld(*catalogue);
  }
}

void RunController::KeyRoomCompleted() {
  if (links.UnfreezeCurrency) links.UnfreezeCurrency();
  StartCoroutine(WorldCompleteAnimation());
}

// Movement stays off for the length of the cheer, which is 0 when PlayerCelebrate is unset.
// OnKeyGrabbed is raised before the world is told that it is cleared.
platform::Routine RunController::WorldCompleteAnimation() {
  PlaySFX(links.WorldKeyGrabbedSound ? links.WorldKeyGrabbedSound() : std::string("No Sound"));
  if (links.SetPlayerMove) links.SetPlayerMove(false);
  const float cheer = links.PlayerCelebrate ? links.PlayerCelebrate() : 0.0f;
  co_await platform::Wait(cheer);
  if (links.SetPlayerMove) links.SetPlayerMove(true);
  OnKeyGrabbed.Invoke();
  if (WorldController* world = gameController ? gameController->worldController.Get() : nullptr)
    world->WorldCleared();
}

namespace {
void ForEachMutedCategory(const RunController::Links& links, bool pause) {
  if (!links.MuteCategoriesOnPause) return;
  platform::AudioSystem* sounds = platform::Engine::CurrentSystem<platform::AudioSystem>();
  if (!sounds) return;
  platform::AudioSystem& audio = *sounds;
  // The list is asked for on pause and again on resume, so it must name the same categories both
  // times for each paused one to resume.
  for (const std::string& category : links.MuteCategoriesOnPause()) {
    if (pause)
      audio.PauseCategory(category);
    else
      audio.ResumeCategory(category);
  }
}
}  // namespace

void RunController::Pause() {
  if (paused) return;
  paused = true;
  platform::Time::SetTimeScale(0);
  ForEachMutedCategory(links, true);
}

void RunController::Unpause() {
  if (!paused) return;
  paused = false;
  // The scale returns to 1, not to its value before the pause.
  platform::Time::SetTimeScale(1);
  ForEachMutedCategory(links, false);
}

// An unset link answers false, so without InGameScreenActive or PlayerIsAlive the menu stays shut,
// while the other unset questions do not block it.
void RunController::OnApplicationPause(bool pause) {
  if (!pause) return;
  if (!Ask(links.InGameScreenActive)) return;
  if (!Ask(links.PlayerIsAlive)) return;
  if (Ask(links.RevivePopupActive)) return;
  if (Ask(links.GameOverScreenActive)) return;
  if (Ask(links.FadeScreenActive)) return;
  if (Ask(links.UpgradeChoiceActive)) return;
  if (!canPause) return;
  if (gameController && gameController->IsPaused()) return;
  // The tutorial floors hide their pause button: a pause menu there would let
  // a new player quit to the menu with the tutorial still running.
  if (const qv::LevelController* level = LevelController(); level && level->IsTutorialMode()) return;
  if (links.OpenPauseMenu) links.OpenPauseMenu();
}

void RunController::OnApplicationQuit() {
  const qv::LevelController* level = LevelController();
  if (level && level->CurrentLevelData()) OnAppQuit.Invoke();
}

}  // namespace qv
