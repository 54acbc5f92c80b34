#pragma once
// The player's world progress: the world being played, the newest unlocked
// world, the normal and hard runs completed per world and the rate-us
// marker. Loads the selected world's content, answers the key-scaled
// difficulty multipliers and unlocks the next world on a first clear.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "core/SerializableDictionary.h"
#include "platform/routine/Routine.h"
#include "run/KeyLinks.h"
#include "run/WorldCollection.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class UpgradeSetting;
enum class EnemyType : int;  // player/EnemyType.h

struct WorldControllerState {
  static constexpr std::string_view kXmlName = "WorldControllerState";
  int currentWorld = 0;
  int unlockedWorld = 0;
  int lastWorldShownRateUs = -1;
  std::vector<int> highscores;
  SerializableDictionary<int, int> normalRunIndex;  // world -> normal runs completed
  SerializableDictionary<int, int> hardRunIndex;    // world -> hard runs completed (bosses beaten)

  template <class V>
  void Fields(V& v) {
    v("currentWorld", currentWorld);
    v("unlockedWorld", unlockedWorld);
    v("lastWorldShownRateUs", lastWorldShownRateUs);
    v("highscores", highscores);
    v("normalRunIndex", normalRunIndex);
    v("hardRunIndex", hardRunIndex);
  }
};

class WorldController : public PersistedGameBehaviour<WorldControllerState> {
  PLATFORM_COMPONENT(WorldController)

 public:
  static constexpr const char* persistedFieldName = "WorldControllerState";

  platform::Ref<WorldCollection> worldCollection;
  // True when a world was cleared for the first time.
  BoolEvent OnWorldClearedEvent;
  KeyLinks keys;
  // The world-select map's clear animation (screens are not built yet).
  std::function<void()> worldSelectWorldCleared;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  int WorldCount() const { return worldCollection ? worldCollection->Count() : 0; }

  int CurrentWorld() { return State().currentWorld; }
  void CurrentWorld(int world);
  int UnlockedWorld() { return State().unlockedWorld; }
  void UnlockedWorld(int world);
  bool WorldCompleted() { return State().currentWorld < State().unlockedWorld; }
  WorldData* worldData() const { return currentWorldData.get(); }
  WorldSettings* CurrentWorldSettings() const { return currentWorldSettings; }
  bool IsInitialized() const { return initialized; }

  // Selects a world and calls back once its content is loaded.
  void SetWorldAsync(int world, std::function<void()> worldLoaded);

  int GetNormalRunIndex() { return GetNormalRunIndex(State().currentWorld); }
  int GetNormalRunIndex(int world);
  int GetHardRunIndex() { return GetHardRunIndex(State().currentWorld); }
  int GetHardRunIndex(int world);
  void UpdateNormalRunIndex();
  void UpdateHardRunIndex();
  const SerializableDictionary<int, int>& NormalRunIndex() { return State().normalRunIndex; }
  void NormalRunIndex(SerializableDictionary<int, int> value);
  const SerializableDictionary<int, int>& HardRunIndex() { return State().hardRunIndex; }
  void HardRunIndex(SerializableDictionary<int, int> value);
  const std::vector<int>& Highscores() { return State().highscores; }
  void Highscores(std::vector<int> value);
  int GetHighscore(int world);
  // The best floor of the current world: the floor a run ended on, or one
  // past the last floor of a completed run; counted at most one past the
  // floors the map shows for the world.
  void RecordFloorReached(int floor);

  // Unlocks the next world when the current one is cleared for the first time.
  void WorldCleared();

  // The current world's drop table; without one no enemy drops an item.
  // Compiled with the tables (items/WorldDropTables.cpp).
  bool IsEnemyExemptedFromDropping(EnemyType type) const;
  int GetDropChance(bool isBoss) const;
  bool CheckIfEnemyDropsItem(bool isBoss) const;

  // The run upgrades of the current world, and of worlds 0 up to the
  // unlocked one, each type as its definition.
  std::vector<std::shared_ptr<const UpgradeSetting>> GetUpgradesInCurrentWorld();
  std::vector<std::shared_ptr<const UpgradeSetting>> GetUnlockedUpgrades();

  float GetWorldBasedDamageMultiplier() const;
  float GetWorldBasedHealthMultiplier() const;

  bool defeatedFirstBoss();
  int LastWorldShownRateUs() { return State().lastWorldShownRateUs; }
  void LastWorldShownRateUs(int world);
  void RateUsLaterClicked();

 protected:
  void OnInitialize() override;
  // Worlds outside the collection: the unlocked world goes from 0 up to the
  // world count (every world cleared), the current one to a world that exists.
  bool RepairLoaded(WorldControllerState& record) override;

 private:
  void LoadWorldData();
  void InitializeHardRuns();
  void SetHardrunsCompleted();
  platform::Routine StartupCompletionCheck();
  void OnRunEnd(bool cancelled);
  void AppendUpgradesOf(int world, std::vector<std::shared_ptr<const UpgradeSetting>>& out);

  platform::Ref<WorldData> currentWorldData;
  WorldSettings* currentWorldSettings = nullptr;
  int currentlyLoadedWorldIndex = -1;
  bool initialized = false;
  std::function<void()> onWorldLoaded;
};

}  // namespace qv
