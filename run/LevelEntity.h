#pragma once
// The component on every spawnable template: it knows its kind and applies a
// level file's record to itself, snapping the position to quarter units.
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "run/LevelData.h"

namespace qv {

class NewWorldSettings;

class LevelEntity : public platform::Component {
  PLATFORM_COMPONENT(LevelEntity)

 public:
  static constexpr int PositionRoundingMultitude = 4;

  LevelEntityType type = LevelEntityType::G_Backdoor;

  // A record with this kind, the world position and the rotation.
  virtual std::shared_ptr<LevelEntityData> GenerateLevelEntityData();
  // Position rounded to quarter units (ties to even), rotation copied.
  virtual void ApplyLevelEntityData(const LevelEntityData& data);

  // input × multitude rounded to the nearest integer, halves to the even one,
  // divided by multitude again.
  static float RoundFloatToNearestMultitude(float input, float multitude);

  template <class V>
  void Fields(V& v) {
    v("type", type);
  }
};

class LevelEntitySpawner : public LevelEntity {
  PLATFORM_COMPONENT(LevelEntitySpawner)

 public:
  std::vector<LevelEntitySpawnData> spawnData;

  // Carries the spawner's kind too, so the floor builder can spawn it again.
  std::shared_ptr<LevelEntityData> GenerateLevelEntityData() override;
  // A record that is not spawner data keeps the spawn list and is logged.
  void ApplyLevelEntityData(const LevelEntityData& data) override;
  // A copy of one of the catalogue's templates of that kind at the
  // spawner's pose; none (logged) without one.
  LevelEntity* SpawnEntity(LevelEntityType type, const NewWorldSettings& worldSettings);

  template <class V>
  void Fields(V& v) {
    LevelEntity::Fields(v);
    v("spawnData", spawnData);
  }
};

// Used by the content tools only.
class LevelSaver : public platform::Component {
  PLATFORM_COMPONENT(LevelSaver)
};

}  // namespace qv
