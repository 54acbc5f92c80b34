#include "run/WorldController.h"

#include <algorithm>
#include <string>

#include "core/GameController.h"
#include "platform/assets/Resources.h"
#include "toolkit/DevLog.h"

namespace qv {

void WorldController::OnInitialize() {
  LoadData();
  if (WorldCount() == 0) {
    DevLog::LogError(this, "[World] No worlds are authored; world progress stays as stored.");
    return;
  }
  State().currentWorld = std::min(State().unlockedWorld, WorldCount() - 1);
  SetDirty();
  LoadWorldData();
  InitializeHardRuns();
  StartCoroutine(StartupCompletionCheck());
}

void WorldController::CurrentWorld(int world) {
  State().currentWorld = world;
  SetDirty();
}

void WorldController::UnlockedWorld(int world) {
  State().unlockedWorld = world;
  SetDirty();
}

void WorldController::LoadWorldData() {
  if (currentlyLoadedWorldIndex >= 0 && currentlyLoadedWorldIndex != State().currentWorld)
    platform::Resources::UnloadUnusedAssets();
  if (State().currentWorld < 0 || State().currentWorld >= WorldCount()) {
    DevLog::LogError(this,
                     "A world that does not exist was loaded into current world. DEFAULTING TO "
                     "WORLD 1. This should not happen ever.");
    CurrentWorld(0);
  }
  if (WorldCount() == 0) return;
  currentlyLoadedWorldIndex = State().currentWorld;
  currentWorldSettings = &worldCollection->worlds[static_cast<size_t>(currentlyLoadedWorldIndex)];
  currentWorldData.Reset(currentWorldSettings->Content());
  if (WaterSettings* water = currentWorldSettings->waterSettings.get()) {
    WaterSettings::current().Reset(water);
    water->SetupPropertyBlock();
  }
  initialized = true;
  if (onWorldLoaded) {
    auto callback = std::move(onWorldLoaded);
    onWorldLoaded = nullptr;
    callback();
  }
}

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
  for (int k = 0; k < State().unlockedWorld && k < WorldCount(); ++k) {
    if (State().hardRunIndex.ContainsKey(k)) continue;
    State().hardRunIndex.Add(k, worldCollection->worlds[static_cast<size_t>(k)].BossCount());
    DevLog::Log(this, "Added HardRunIndex for world " + std::to_string(k));
    added = true;
  }
  if (added) SetDirty();
}

platform::Routine WorldController::StartupCompletionCheck() {
  co_await platform::WaitUntil([this] { return gameController && gameController->IsStarted(); });
  if (!currentWorldSettings) co_return;
  if (GetHardRunIndex() < currentWorldSettings->BossCount() - 1 && keys.Collected()) {
    SetHardrunsCompleted();
    WorldCleared();
    if (worldSelectWorldCleared) worldSelectWorldCleared();
    keys.ResetToNextWorld();
  }
}

void WorldController::SetHardrunsCompleted() {
  if (!currentWorldSettings) return;
  State().hardRunIndex[State().currentWorld] = currentWorldSettings->BossCount();
  SetDirty();
}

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

float WorldController::GetWorldBasedDamageMultiplier() const {
  if (!currentWorldSettings) return 1;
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
  return State().lastWorldShownRateUs < State().currentWorld && beaten && *beaten == 1;
}

void WorldController::LastWorldShownRateUs(int world) {
  State().lastWorldShownRateUs = world;
  SetDirty();
}

void WorldController::RateUsLaterClicked() { LastWorldShownRateUs(State().currentWorld); }

bool WorldController::IsEnemyExemptedFromDropping(EnemyType type) const {
  return !currentWorldSettings || currentWorldSettings->dropTableSettings.IsPartOfExemptList(type);
}

int WorldController::GetDropChance(bool isBoss) const {
  return currentWorldSettings ? currentWorldSettings->dropTableSettings.GetDropChance(isBoss) : 0;
}

bool WorldController::CheckIfEnemyDropsItem(bool isBoss) const {
  return currentWorldSettings && currentWorldSettings->dropTableSettings.CanDropItem(isBoss);
}

}  // namespace qv
