#include "run/LevelEntity.h"

#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "run/NewWorldSettings.h"
#include "toolkit/DevLog.h"

namespace qv {

float LevelEntity::RoundFloatToNearestMultitude(float input, float multitude) {
  const double v = static_cast<double>(input) * multitude;
  double whole = std::floor(v);
  const double fraction = v - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<float>(whole / multitude);
}

std::shared_ptr<LevelEntityData> LevelEntity::GenerateLevelEntityData() {
  return std::make_shared<LevelEntityData>(type, transform()->position(), transform()->rotation());
}

void LevelEntity::ApplyLevelEntityData(const LevelEntityData& data) {
  const float m = PositionRoundingMultitude;
  transform()->SetPosition({RoundFloatToNearestMultitude(data.position.x, m),
                            RoundFloatToNearestMultitude(data.position.y, m),
                            RoundFloatToNearestMultitude(data.position.z, m)});
  transform()->SetRotation(data.rotation);
}

std::shared_ptr<LevelEntityData> LevelEntitySpawner::GenerateLevelEntityData() {
  auto data = std::make_shared<LevelEntitySpawnerData>(type, transform()->position(),
                                                       transform()->rotation());
  data->spawnData = spawnData;
  return data;
}

void LevelEntitySpawner::ApplyLevelEntityData(const LevelEntityData& data) {
  LevelEntity::ApplyLevelEntityData(data);
  if (const auto* spawner = dynamic_cast<const LevelEntitySpawnerData*>(&data)) {
    spawnData = spawner->spawnData;
  } else {
    DevLog::LogError(this, "Spawner {0} was given a record without spawn data", objectName());
  }
}

LevelEntity* LevelEntitySpawner::SpawnEntity(LevelEntityType type,
                                             const NewWorldSettings& worldSettings) {
  LevelEntity* original = worldSettings.GetRandomEntityOfType(type);
  if (!original) {
    DevLog::LogError(this, "Could not spawn entity of type {0}: No entity found in {1}",
                     std::string(platform::serial::EnumToName(type)), worldSettings.name());
    return nullptr;
  }
  platform::GameObject* copy = gameObject()->scene()->Instantiate(
      *original->gameObject(), transform()->position(), transform()->rotation());
  return copy->GetComponent<LevelEntity>();
}

}  // namespace qv
