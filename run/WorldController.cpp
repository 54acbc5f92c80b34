/*
 * Keeps the persisted world progress in step with the loaded world, the key goal and the end of
 * runs. Startup loads the record, selects the newest playable world, loads it, fills in missing
 * hard-run counts and then waits for the game to start before settling a clear that an earlier
 * session left open. Later, SetWorldAsync switches worlds through LoadWorldData, run ends raise
 * the highscore, and WorldCleared unlocks the next world. Progress lives in State(), and changes
 * to it are followed by SetDirty. The multipliers read the loaded settings, so they stay at 1
 * until a world is loaded.
 */
#include "run/WorldController.h"

#include <algorithm>
#include <string>

#include "core/GameController.h"
#include "platform/assets/Resources.h"
#include "run/IUpgradeCatalogue.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "toolkit/DevLog.h"

namespace qv {

bool WorldController::RepairLoaded(WorldControllerState& record) {
  const int count = WorldCount();
  if (count == 0) return false;  // nothing to measure against (logged at initialisation)
  bool changed = false;
  const std::string worlds = " with " + std::to_string(count) + " worlds authored";
  // The count itself is a legal value here, meaning that all worlds are cleared. With 5 worlds, a
  // stored 7 becomes 5 and a stored -1 becomes 0.
  if (record.unlockedWorld < 0 || record.unlockedWorld > count) {
    const int mended = std::clamp(record.unlockedWorld, 0, count);
    RepairLine("the unlocked world " + std::to_string(record.unlockedWorld) + worlds + "; it is " +
               std::to_string(mended) + " now");
    record.unlockedWorld = mended;
    changed = true;
  }
  // This runs after the unlocked world is mended because it falls back on that value. With 5
  // worlds and 5 unlocked, a bad current world becomes min(5, 4) = 4, the last one that exists.
  if (record.currentWorld < 0 || record.currentWorld >= count) {
    const int mended = std::min(record.unlockedWorld, count - 1);
    RepairLine("the current world " + std::to_string(record.currentWorld) + worlds + "; it is " +
               std::to_string(mended) + " now");
    record.currentWorld = mended;
    changed = true;
  }
  return changed;
}

void WorldController::OnInitialize() {
  LoadData();
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    // Removing the listener first keeps a repeated initialisation from recording each run end
    // twice.
    run->OnRunEnd.RemoveListener(this, &WorldController::OnRunEnd);
    run->OnRunEnd.AddListener(this, &WorldController::OnRunEnd);
  }
  if (WorldCount() == 0) {
    DevLog::LogError(this, "[World] No worlds are authored; world progress stays as stored.");
    return;
  }
  // Whatever world was stored as current, play resumes in the newest unlocked one. With all 5 of 5
  // worlds cleared that is index 4.
  State().currentWorld = std::min(State().unlockedWorld, WorldCount() - 1);
  SetDirty();
  LoadWorldData();
  InitializeHardRuns();
  StartCoroutine(StartupCompletionCheck());
}

// Records the selection without checking its range or loading content; the settings and data of
// the previous world stay in use until LoadWorldData runs.
void WorldController::CurrentWorld(int world) {
  State().currentWorld = world;
  SetDirty();
}

void WorldController::UnlockedWorld(int world) {
  State().unlockedWorld = world;
  SetDirty();
}

void WorldController::LoadWorldData() {
  // The index is -1 before the first load, so assets are unloaded only on a real change of world.
  if (currentlyLoadedWorldIndex >= 0 && currentlyLoadedWorldIndex != State().currentWorld)
    platform::Resources::UnloadUnusedAssets();
  if (State().currentWorld < 0 || State().currentWorld >= WorldCount()) {
    DevLog::LogError(this,
                     "A world that does not exist was loaded into current world. DEFAULTING TO "
                     "WORLD 1. This should not happen ever.");
    CurrentWorld(0);
  }
  // Without worlds there is nothing to index, so the load ends before initialized is set and a
  // waiting callback stays stored.
  if (WorldCount() == 0) return;
  currentlyLoadedWorldIndex = State().currentWorld;
  // This points into the collection's vector, so adding or removing worlds while one is loaded
  // would leave it dangling.
  currentWorldSettings = &worldCollection->worlds[static_cast<size_t>(currentlyLoadedWorldIndex)];
  currentWorldData.Reset(currentWorldSettings->Content());
  if (WaterSettings* water = currentWorldSettings->waterSettings.get()) {
    WaterSettings::current().Reset(water);
    water->SetupPropertyBlock();
  }
  initialized = true;
  if (onWorldLoaded) {
    // The callback is moved out and the member cleared before the call, so a callback that itself
    // selects another world can store a new one without it being wiped afterwards.
    auto callback = std::move(onWorldLoaded);
    onWorldLoaded = nullptr;
    callback();
  }
}

// Despite the name, a switch loads before this returns and the callback runs inside LoadWorldData.
// If the current world is requested before the first load, the callback is parked until that load.
// A request for the world already loaded, or for an index out of range, changes nothing and calls
// back at once, so the callback alone does not prove that the requested world is current.
void WorldController::SetWorldAsync(int world, std::function<void()> worldLoaded) {
  if (!initialized && world == State().currentWorld) {
    onWorldLoaded = std::move(worldLoaded);
    return;
  }
  if (world != State().currentWorld && world >= 0 && world < WorldCount()) {
    CurrentWorld(world);
    onWorldLoaded = std::move(worldLoaded);
    LoadWorldData();
    SetDirty();
    return;
  }
  if (worldLoaded) worldLoaded();
}

void WorldController::InitializeHardRuns() {
  bool added = false;
  // Worlds below the unlocked one are already cleared, so a missing entry is filled with the full
  // boss count. With 2 unlocked, worlds 0 and 1 are looked at; existing entries are kept, and the
  // newest world gets none.
  for (int k = 0; k < State().unlockedWorld && k < WorldCount(); ++k) {
    if (State().hardRunIndex.ContainsKey(k)) continue;
    State().hardRunIndex.Add(k, worldCollection->worlds[static_cast<size_t>(k)].BossCount());
    DevLog::Log(this, "Added HardRunIndex for world " + std::to_string(k));
    added = true;
  }
  if (added) SetDirty();
}

platform::Routine WorldController::StartupCompletionCheck() {
  // The checks below use the key goal, so they wait until the game controller reports that it has
  // started.
  co_await platform::WaitUntil([this] { return gameController && gameController->IsStarted(); });
  if (!currentWorldSettings) co_return;
  const int unlocked = State().unlockedWorld;
  const int goalsDone = keys.Index();
  if (unlocked < WorldCount() && goalsDone > unlocked) {
    // The newest world's key goal was reached and moved on at a run's end
    // while the key room's key could not be taken: the world is cleared now.
    // The goal has moved on already, so the keys are not reset again.
    DevLog::Log(this, "[World] The key goal of world " + std::to_string(unlocked) +
                          " was reached but the world was never cleared; clearing it now.");
    SetHardrunsCompleted();
    UnlockedWorld(unlocked + 1);
    OnWorldClearedEvent.Invoke(true);
    if (worldSelectWorldCleared) worldSelectWorldCleared();
    co_return;
  }
  // For example, 2 worlds unlocked but a key index of 1.
  if (goalsDone < unlocked) {
    // A first clear whose run never ended (the game closed on its results):
    // the goal still counts toward the cleared world and only moves on.
    if (keys.Collected()) keys.ResetToNextWorld();
    co_return;
  }
  // Here the collected keys belong to a world whose clear was not recorded. With 3 bosses, a
  // hard-run count of 0 or 1 passes and 2 does not. The keys move on last because WorldCleared
  // tests keys.Collected() itself.
  if (GetHardRunIndex() < currentWorldSettings->BossCount() - 1 && keys.Collected()) {
    SetHardrunsCompleted();
    WorldCleared();
    if (worldSelectWorldCleared) worldSelectWorldCleared();
    keys.ResetToNextWorld();
  }
}

// The flag of the event is ignored, so cancelled runs count for the highscore too. For a completed
// run of 10 floors the result is at least 11.
void WorldController::OnRunEnd(bool) {
  const LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  const RunController* run = gameController ? gameController->runController.Get() : nullptr;
  if (!level || !run || !run->CurrentRun()) return;
  // A key room completes its run without its gateway being entered.
  const int floor = run->RunWasCompleted() ? std::max(level->currentLevel, run->CurrentRun()->runLength() + 1)
                                           : level->currentLevel;
  RecordFloorReached(floor);
}

void WorldController::RecordFloorReached(int floor) {
  const int world = State().currentWorld;
  if (world < 0 || world >= WorldCount()) return;
  const int shown = worldCollection->worlds[static_cast<size_t>(world)].finalRoomNumber;
  // A map that shows 10 floors caps the score at 11, while 0 shown floors means no cap.
  if (shown > 0) floor = std::min(floor, shown + 1);
  std::vector<int>& scores = State().highscores;
  // The list grows on demand, with 0 for worlds skipped on the way: a first score in world 3 makes
  // it four entries long.
  if (static_cast<int>(scores.size()) <= world) scores.resize(static_cast<size_t>(world) + 1, 0);
  // Scores only rise here; an equal or lower floor leaves the record unchanged and not marked
  // dirty.
  if (floor <= scores[static_cast<size_t>(world)]) return;
  scores[static_cast<size_t>(world)] = floor;
  SetDirty();
}

void WorldController::SetHardrunsCompleted() {
  if (!currentWorldSettings) return;
  State().hardRunIndex[State().currentWorld] = currentWorldSettings->BossCount();
  SetDirty();
}

// Listeners are told of every clear, but with true only when the newest world is cleared with its
// keys collected. Once all worlds are cleared, the unlocked index equals the world count, which no
// playable world matches, so replays report false. The current world is not advanced here.
void WorldController::WorldCleared() {
  if (keys.Collected() && State().currentWorld < WorldCount() &&
      State().currentWorld == State().unlockedWorld) {
    SetHardrunsCompleted();
    UnlockedWorld(State().unlockedWorld + 1);
    OnWorldClearedEvent.Invoke(true);
    return;
  }
  OnWorldClearedEvent.Invoke(false);
}

int WorldController::GetNormalRunIndex(int world) {
  // Find is used so that asking about a world without an entry answers 0.
  const int* found = State().normalRunIndex.Find(world);
  return found ? *found : 0;
}

int WorldController::GetHardRunIndex(int world) {
  const int* found = State().hardRunIndex.Find(world);
  return found ? *found : 0;
}

void WorldController::UpdateNormalRunIndex() {
  State().normalRunIndex[State().currentWorld] += 1;
  SetDirty();
}

void WorldController::UpdateHardRunIndex() {
  State().hardRunIndex[State().currentWorld] += 1;
  SetDirty();
}

void WorldController::NormalRunIndex(SerializableDictionary<int, int> value) {
  State().normalRunIndex = std::move(value);
  SetDirty();
}

void WorldController::HardRunIndex(SerializableDictionary<int, int> value) {
  State().hardRunIndex = std::move(value);
  SetDirty();
}

void WorldController::Highscores(std::vector<int> value) {
  State().highscores = std::move(value);
  SetDirty();
}

int WorldController::GetHighscore(int world) {
  const auto& scores = State().highscores;
  return world >= 0 && world < static_cast<int>(scores.size()) ? scores[static_cast<size_t>(world)]
                                                               : 0;
}

void WorldController::AppendUpgradesOf(int world, std::vector<UpgradePtr>& out) {
  if (world < 0 || world >= WorldCount()) return;
  const UpgradeSettings* offered = worldCollection->worlds[static_cast<size_t>(world)].upgradeSettings.get();
  if (!offered) {
    DevLog::LogWarning(this, "[World] World {0} offers no upgrade list.", world);
    return;
  }
  // A dynamic_cast of null gives null, so a missing controller and one that is no catalogue both
  // end at the check below.
  const auto* upgrades =
      dynamic_cast<const IUpgradeCatalogue*>(gameController ? gameController->upgradeController.Behaviour() : nullptr);
  if (!upgrades) return;
  for (UpgradeType type : offered->Upgrades()) {
    UpgradePtr u = upgrades->TypeToUpgrade(type);
    // A type without a definition would be an empty card; it stays out.
    if (!u) {
      DevLog::LogError(this, "[World] World {0} offers the upgrade {1}, which has no definition; left out.", world,
                       static_cast<int>(type));
      continue;
    }
    out.push_back(std::move(u));
  }
}

std::vector<UpgradePtr> WorldController::GetUpgradesInCurrentWorld() {
  std::vector<UpgradePtr> out;
  AppendUpgradesOf(State().currentWorld, out);
  return out;
}

std::vector<UpgradePtr> WorldController::GetUnlockedUpgrades() {
  std::vector<UpgradePtr> out;
  // The unlocked world is included because it is playable, and the second bound covers the case
  // where all worlds are cleared. Lists are appended in world order without merging, so a type
  // offered by two worlds appears twice.
  for (int w = 0; w <= State().unlockedWorld && w < WorldCount(); ++w) AppendUpgradesOf(w, out);
  return out;
}

float WorldController::GetWorldBasedDamageMultiplier() const {
  if (!currentWorldSettings) return 1;
  // The key bonus is added to the base, not multiplied with it: a base of 2 with 0.1 percent per
  // key and 50 keys gives 2 + 0.001 * 50 = 2.05.
  return currentWorldSettings->levelDamageMultiplier +
         currentWorldSettings->keyDamagePercentage / 100.0f * static_cast<float>(keys.Keys());
}

float WorldController::GetWorldBasedHealthMultiplier() const {
  if (!currentWorldSettings) return 1;
  return currentWorldSettings->levelHealthMultiplier +
         currentWorldSettings->keyHealthPercentage / 100.0f * static_cast<float>(keys.Keys());
}

bool WorldController::defeatedFirstBoss() {
  const int* beaten = State().hardRunIndex.Find(State().currentWorld);
  // Holds only while exactly one hard run is recorded and the marker lies below the current world.
  // The marker starts at -1, so world 0 qualifies; setting it to the current world ends the
  // condition there and in all earlier worlds.
  return State().lastWorldShownRateUs < State().currentWorld && beaten && *beaten == 1;
}

void WorldController::LastWorldShownRateUs(int world) {
  State().lastWorldShownRateUs = world;
  SetDirty();
}

void WorldController::RateUsLaterClicked() { LastWorldShownRateUs(State().currentWorld); }

}  // namespace qv
