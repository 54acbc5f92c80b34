#pragma once
// The level file's object graph: the placed entities of one floor, the
// player's spawn point and the floor type.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Bounds.h"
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
  // A copy of the same kind of record.
  virtual std::shared_ptr<LevelEntityData> Clone() const {
    return std::make_shared<LevelEntityData>(*this);
  }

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

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("spawnWeight", spawnWeight);
  }
};

struct LevelEntitySpawnerData : LevelEntityData {
  using LevelEntityData::LevelEntityData;
  std::shared_ptr<LevelEntityData> Clone() const override {
    return std::make_shared<LevelEntitySpawnerData>(*this);
  }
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

  // A copy that shares no record with this one.
  std::shared_ptr<LevelData> DeepCopy() const {
    auto copy = std::make_shared<LevelData>();
    copy->levelEntityData.reserve(levelEntityData.size());
    for (const auto& entity : levelEntityData)
      copy->levelEntityData.push_back(entity ? entity->Clone() : nullptr);
    copy->playerSpawnPoint = playerSpawnPoint;
    copy->levelType = levelType;
    return copy;
  }

  // Every record of kind `original` becomes `replacement`.
  void ReplaceEntityType(LevelEntityType original, LevelEntityType replacement) {
    for (const auto& entity : levelEntityData) {
      if (entity && entity->entityType == original) entity->entityType = replacement;
    }
  }

  // The smallest box holding the origin and every record's position (the
  // spawn point is not part of it).
  platform::Bounds CalculateLevelBounds() const {
    platform::Bounds bounds;
    for (const auto& entity : levelEntityData) {
      if (entity) bounds.Encapsulate(entity->position);
    }
    return bounds;
  }

  // Content tools: forward slashes, and a path inside the data folder
  // becomes "Assets" plus the rest.
  static std::string GetLocalPath(std::string filePath, const std::string& dataFolder) {
    for (char& c : filePath) {
      if (c == '\\') c = '/';
    }
    if (!dataFolder.empty()) {
      if (const auto at = filePath.find(dataFolder); at != std::string::npos) {
        filePath.erase(at, dataFolder.size());
        return "Assets" + filePath;
      }
    }
    return filePath;
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::LevelType, {Normal, "Normal"}, {Entrance, "Entrance"}, {Key, "Key"},
                   {Treasure, "Treasure"}, {Boss, "Boss"}, {Gauntlet, "Gauntlet"},
                   {Tutorial, "Tutorial"});
