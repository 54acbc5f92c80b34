#pragma once
// The level file's object graph: the placed entities of one floor, the
// player's spawn point and the floor type.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/serial/Fields.h"
#include "run/LevelEntityType.h"

namespace qv {

enum class LevelType : int {
  Normal = 0,
  Entrance = 1,
  Key = 2,
  Treasure = 3,
  Boss = 4,
  Gauntlet = 5,
  Tutorial = 6
};

struct LevelEntityData {
  LevelEntityData() = default;
  LevelEntityData(LevelEntityType type, platform::Vector3 position, platform::Quaternion rotation)
      : entityType(type), position(position), rotation(rotation) {}
  virtual ~LevelEntityData() = default;

  // Copies another record's position and rotation (not its kind).
  void Load(const LevelEntityData& data) {
    position = data.position;
    rotation = data.rotation;
  }

  LevelEntityType entityType = LevelEntityType::G_Backdoor;
  platform::Vector3 position;
  platform::Quaternion rotation;
};

struct LevelEntitySpawnData {
  LevelEntityType type = LevelEntityType::E_Basic;
  float spawnWeight = 1;
  bool operator==(const LevelEntitySpawnData&) const = default;
};

struct LevelEntitySpawnerData : LevelEntityData {
  using LevelEntityData::LevelEntityData;
  std::vector<LevelEntitySpawnData> spawnData;
};

struct LevelData {
  static constexpr std::string_view FileExtensionData = "txt";
  static constexpr std::string_view FileExtensionWrapper = "asset";
  static constexpr std::string_view TextAssetFolder = "TextAssets";

  // Spawner records are LevelEntitySpawnerData.
  std::vector<std::shared_ptr<LevelEntityData>> levelEntityData;
  platform::Vector3 playerSpawnPoint;
  LevelType levelType = LevelType::Normal;

  // Every record of kind `original` becomes `replacement`.
  void ReplaceEntityType(LevelEntityType original, LevelEntityType replacement) {
    for (const auto& entity : levelEntityData) {
      if (entity && entity->entityType == original) entity->entityType = replacement;
    }
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::LevelType, {Normal, "Normal"}, {Entrance, "Entrance"}, {Key, "Key"},
                   {Treasure, "Treasure"}, {Boss, "Boss"}, {Gauntlet, "Gauntlet"},
                   {Tutorial, "Tutorial"});
