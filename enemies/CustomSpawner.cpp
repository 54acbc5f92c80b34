#include "enemies/CustomSpawner.h"

#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

void CustomSpawner::OnInitialize() {
  if (settings.startSpawningImmediately) StartSpawning();
}

void CustomSpawner::StartSpawning() {
  switch (settings.spawnType) {
    case SpawnType::Continuous:
      waveSettings = settings.spawnSettings;
      StartCoroutine(SpawnRoutine());
      break;
    case SpawnType::OneOff:
      waveSettings = settings.spawnSettings;
      SpawnObjects(settings.spawnSettings.spawnAmount);
      break;
    case SpawnType::waves:
      if (settings.waves.empty()) {
        DevLog::LogWarning(this, "Spawner {0} has no waves; it spawns nothing", gameObject()->name());
        return;
      }
      StartNewWave();
      break;
  }
}

void CustomSpawner::StartNewWave() {
  const CustomSpawnSettings::Wave* wave = settings.GetWave(currentWave + 1);
  // Past the last wave there is nothing to start.
  if (!wave) return;
  ++currentWave;
  waveSettings = *wave;
  remaining = wave->spawnAmount;
  StartCoroutine(SpawnRoutine());
  WaveStarted.Invoke(currentWave);
}

void CustomSpawner::EndWave() {
  if (currentWave + 1 < static_cast<int>(settings.waves.size())) StartNewWave();
}

float CustomSpawner::CalculateSpawnSpeed(const CustomSpawnSettings::Wave& wave) const {
  const float m = multiplier.GetMultiplierAtLevel(CurrentFloor());
  // A curve that gives no number counts as 1.
  return wave.spawnSpeed * (std::isfinite(m) ? m : 1.0f);
}

platform::Routine CustomSpawner::SpawnRoutine() {
  const bool waves = settings.spawnType == SpawnType::waves;
  const CustomSpawnSettings::Wave wave = waves ? waveSettings : settings.spawnSettings;
  while (remaining > 0 || settings.spawnType == SpawnType::Continuous) {
    while (platform::Time::timeScale() <= 0) co_await platform::NextFrame{};
    SpawnObject();
    const float speed = CalculateSpawnSpeed(wave);
    if (!(speed > 0)) {
      DevLog::LogWarning(this, "Spawner {0} has no spawn speed; it stops", gameObject()->name());
      co_return;
    }
    co_await platform::Wait(1 / speed);
  }
}

void CustomSpawner::SpawnObjects(int amount) {
  for (int i = 0; i < amount; ++i) SpawnObject();
}

void CustomSpawner::SpawnObject() {
  if (!gameObject()) return;
  if (waveSettings.objects.empty()) {
    DevLog::LogWarning(this, "Spawner {0} has nothing to spawn", gameObject()->name());
    remaining = 0;
    return;
  }
  const auto& pick = waveSettings.objects[static_cast<size_t>(
      platform::Random::Range(0, static_cast<int>(waveSettings.objects.size())))];
  if (!pick.prefab) {
    DevLog::LogWarning(this, "Spawner {0} has an empty entry", gameObject()->name());
    --remaining;
    return;
  }
  const platform::Vector3 at = spawnPoint ? spawnPoint->position() : transform()->position();
  platform::GameObject* copy =
      gameObject()->scene()->Instantiate(*pick.prefab, at, platform::Quaternion::identity(), spawnParent.get());
  copy->SetActive(true);
  spawnedObjects.emplace_back(copy);
  --remaining;
}

}  // namespace qv
