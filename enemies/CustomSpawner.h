#pragma once
// A spawner of template copies at a point: continuously, all at once, or in
// waves that follow each other when the previous wave's copies are gone. Its
// speed follows the floor's spawn-rate curve.
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/serial/Fields.h"
#include "run/MilestoneConfiguration.h"
#include "toolkit/TypedEvents.h"

namespace qv {

enum class SpawnType : int { Continuous = 0, OneOff = 1, waves = 2 };

struct CustomSpawnSettings {
  struct SpawnOptions {
    platform::Ref<platform::GameObject> prefab;
    template <class V>
    void Fields(V& v) {
      v("prefab", prefab);
    }
  };
  struct Wave {
    int spawnAmount = 1;
    float spawnSpeed = 1;  // spawns per second before the curve
    std::vector<SpawnOptions> objects;
    template <class V>
    void Fields(V& v) {
      v("spawnAmount", spawnAmount);
      v("spawnSpeed", spawnSpeed);
      v("objects", objects);
    }
  };

  bool startSpawningImmediately = true;
  SpawnType spawnType = SpawnType::Continuous;
  Wave spawnSettings;
  std::vector<Wave> waves;

  const Wave* GetWave(int index) const {
    return index >= 0 && index < static_cast<int>(waves.size()) ? &waves[static_cast<size_t>(index)] : nullptr;
  }

  template <class V>
  void Fields(V& v) {
    v("startSpawningImmediately", startSpawningImmediately);
    v("spawnType", spawnType);
    v("spawnSettings", spawnSettings);
    v("waves", waves);
  }
};

class CustomSpawner : public GameBehaviour {
 public:
  CustomSpawnSettings settings;
  MilestoneConfiguration multiplier;
  CustomSpawnSettings::Wave waveSettings;
  platform::Ref<platform::Transform> spawnPoint;
  platform::Ref<platform::Transform> spawnParent;
  IntEvent WaveStarted;
  IntEvent WaveEnded;  // no spawner raises it
  int currentWave = -1;
  int remaining = 0;
  std::vector<platform::Ref<platform::GameObject>> spawnedObjects;

  void StartSpawning();
  void SetSpawnParent(platform::Transform* parent) {
    if (!spawnParent) spawnParent.Reset(parent);
  }
  void StartNewWave();
  void EndWave();
  float CalculateSpawnSpeed(const CustomSpawnSettings::Wave& wave) const;
  virtual void SpawnObjects(int amount);
  virtual void SpawnObject();
  // The floor number the spawn-rate curve is read at; unset: 1.
  virtual int CurrentFloor() const { return 1; }

  template <class V>
  void Fields(V& v) {
    v("settings", settings);
    v("spawnPoint", spawnPoint);
    v("spawnParent", spawnParent);
  }

 protected:
  void OnInitialize() override;
  platform::Routine SpawnRoutine();
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::SpawnType, {Continuous, "Continuous"}, {OneOff, "OneOff"}, {waves, "waves"});
