#pragma once
// Turns one level entry into the objects of a floor: border tiles, the dark
// gradient, the ground with its navigation mesh, every placed entity (the
// gateway's kind chosen from the floor that follows) and the decorations.
// Everything goes under the container and is removed by the next load.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "run/LevelEntity.h"
#include "run/LevelMetadataExtension.h"

namespace platform {
class NavMeshSurface;
}

namespace qv {

class NewWorldSettings;
class ShortRun;

struct LevelLoadSettings {
  bool skipFloor = false;
  bool skipDecorations = false;
  bool skipSideTiles = false;
  bool skipDarkGradient = false;

  template <class V>
  void Fields(V& v) {
    v("skipFloor", skipFloor);
    v("skipDecorations", skipDecorations);
    v("skipSideTiles", skipSideTiles);
    v("skipDarkGradient", skipDarkGradient);
  }
};

struct LevelEntityReplacement {
  LevelEntityType original = LevelEntityType::G_Backdoor;
  LevelEntityType replacement = LevelEntityType::G_Backdoor;

  template <class V>
  void Fields(V& v) {
    v("original", original);
    v("replacement", replacement);
  }
};

class LevelLoader : public platform::Component {
  PLATFORM_COMPONENT(LevelLoader)

 public:
  LevelEntityType normalGatewayType = LevelEntityType::G_GatewayNormal;
  LevelEntityType bossGatewayType = LevelEntityType::G_GatewayBoss;
  LevelEntityType treasureGatewayType = LevelEntityType::G_GatewayTreasure;
  LevelEntityType gauntletGatewayType = LevelEntityType::G_GatewayGauntlet;
  LevelEntityType floorType = LevelEntityType::G_GenericFloor;
  platform::Ref<platform::GameObject> container;
  float floorHeight = 0;
  float gridSize = 0.2f;
  int leftRightTileWidth = 4;
  int downTileHeight = 6;
  platform::Vector3 darkGradientOffset;
  std::vector<LevelEntityReplacement> entityReplacements;

  std::vector<platform::Ref<LevelEntity>> spawnedEntities;
  platform::Bounds currentLevelBounds;
  NewWorldSettings* currentWorldSettings = nullptr;
  int currentLevelIndex = 0;
  const ShortRun* currentRun = nullptr;
  std::shared_ptr<LevelMetadata> currentLevelData;
  std::string currentLevelName;
  platform::Ref<LevelEntity> spawnedFloor;
  platform::Ref<platform::NavMeshSurface> navmeshSurface;
  LevelDataEvent OnLevelLoaded;
  Event<std::string> OnLevelPathChanged;

  // The run's floor at levelIndex; none (logged) when the run has no entry there.
  std::shared_ptr<LevelMetadata> LoadNewLevel(const ShortRun& run, NewWorldSettings& worldSettings,
                                              int levelIndex, const LevelLoadSettings& settings);
  // The catalogue's taggedLevels[levelIndex] (tutorial floors).
  std::shared_ptr<LevelMetadata> LoadNewLevel(NewWorldSettings& worldSettings, int levelIndex,
                                              const LevelLoadSettings& settings);
  LevelEntity* SpawnLevelEntity(LevelEntityType type, platform::Vector3 position,
                                platform::Quaternion rotation, LevelEntity* overrideLevelEntity);
  LevelEntity* SpawnLevelEntity(const LevelEntityData& data, LevelEntity* overrideLevelEntity);
  void ClearSpawnedEntities();
  bool IsGatewayType(LevelEntityType type) const;
  bool IsFloorType(LevelEntityType type) const { return type == floorType; }
  const platform::Bounds& CurrentLevelBounds() const { return currentLevelBounds; }
  platform::Vector3 ClampPositionToLevelBounds(platform::Vector3 input,
                                               platform::Vector3 margin) const;
  LevelMetadata* CurrentLevelData() const { return currentLevelData.get(); }
  const std::string& CurrentLevelName() const { return currentLevelName; }
  void OverrideContainer(platform::GameObject* newContainer) { container.Reset(newContainer); }
  // Content tools: the box around the origin and every level entity present.
  void RecaluculateLevelBounds();
  void RecalculateLevelBoundsInScene() { RecaluculateLevelBounds(); }

  // False when a gateway's next floor type is out of range (the build stopped).
  bool lastBuildComplete = true;

  // Off: every floor makes its border tiles afresh instead of moving the last
  // floor's (for the replay tests).
  static void SetReuseBorderTiles(bool reuse);
  static bool ReusesBorderTiles();

  template <class V>
  void Fields(V& v) {
    v("normalGatewayType", normalGatewayType);
    v("bossGatewayType", bossGatewayType);
    v("treasureGatewayType", treasureGatewayType);
    v("gauntletGatewayType", gauntletGatewayType);
    v("floorType", floorType);
    v("floorHeight", floorHeight);
    v("gridSize", gridSize);
    v("leftRightTileWidth", leftRightTileWidth);
    v("downTileHeight", downTileHeight);
    v("darkGradientOffset", darkGradientOffset);
    v("entityReplacements", entityReplacements);
  }

 private:
  void Build(const LevelLoadSettings& settings);
  // A border tile and the template it was copied from.
  struct LaidTile {
    platform::Ref<LevelEntity> copy;
    platform::Ref<LevelEntity> original;
  };
  // The last floor's border tiles that still stand, taken out of
  // spawnedEntities so the clear leaves them.
  std::vector<LaidTile> TakeStandingTiles();
  void LayBorderTiles(LevelEntityType tile, std::vector<LaidTile>& standing);
  LevelEntity* SpawnCopy(LevelEntity* original, LevelEntityType type, platform::Vector3 position,
                         platform::Quaternion rotation);
  void SpawnGround();
  bool SpawnEntities();

  std::vector<LaidTile> laidTiles_;
};

}  // namespace qv
