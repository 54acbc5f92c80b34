#include "run/LevelLoader.h"

#include <cmath>

#include "platform/nav/NavMeshSurface.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "run/DecorationSpawner.h"
#include "run/NewWorldSettings.h"
#include "run/ShortRun.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::Quaternion;
using platform::Vector3;

namespace {
bool gReuseBorderTiles = true;
}  // namespace

void LevelLoader::SetReuseBorderTiles(bool reuse) { gReuseBorderTiles = reuse; }
bool LevelLoader::ReusesBorderTiles() { return gReuseBorderTiles; }

std::shared_ptr<LevelMetadata> LevelLoader::LoadNewLevel(const ShortRun& run,
                                                         NewWorldSettings& worldSettings,
                                                         int levelIndex,
                                                         const LevelLoadSettings& settings) {
  currentWorldSettings = &worldSettings;
  currentLevelIndex = levelIndex;
  currentRun = &run;
  auto entry = run.GetLevelAt(levelIndex);
  if (!entry) {
    DevLog::LogError(this, "LevelData null: {0}_{1}", worldSettings.name(), levelIndex);
    return nullptr;
  }
  NewWorldSettings::ProcessLevelData(entry);
  if (!entry->loadedLevelData) return nullptr;
  currentLevelData = entry;
  Build(settings);
  return entry;
}

std::shared_ptr<LevelMetadata> LevelLoader::LoadNewLevel(NewWorldSettings& worldSettings,
                                                         int levelIndex,
                                                         const LevelLoadSettings& settings) {
  currentWorldSettings = &worldSettings;
  currentLevelIndex = levelIndex;
  auto entry = worldSettings.GetLevelData(levelIndex);
  if (!entry) {
    DevLog::LogError(this, "LevelData null: {0}_{1}", worldSettings.name(), levelIndex);
    return nullptr;
  }
  if (!entry->loadedLevelData) return nullptr;
  currentLevelData = entry;
  Build(settings);
  return entry;
}

void LevelLoader::Build(const LevelLoadSettings& settings) {
  currentLevelName = currentLevelData->name;
  DevLog::Log(this, "Loading level " + currentLevelName + "...");
  std::vector<LaidTile> standing = TakeStandingTiles();
  ClearSpawnedEntities();
  LevelData& level = *currentLevelData->loadedLevelData;
  for (const LevelEntityReplacement& r : entityReplacements)
    level.ReplaceEntityType(r.original, r.replacement);
  currentLevelBounds = level.CalculateLevelBounds();
  lastBuildComplete = true;

  if (!settings.skipSideTiles) {
    LevelEntityType tile = LevelEntityType::G_Tile;
    if (level.levelType == LevelType::Treasure) tile = LevelEntityType::G_T_Tile;
    if (level.levelType == LevelType::Boss) tile = LevelEntityType::G_Boss_Tile;
    LayBorderTiles(tile, standing);
  }
  // The old tiles the new floor has no place for go as the rest of the old floor went.
  for (LaidTile& t : standing)
    if (LevelEntity* copy = t.copy.get()) copy->gameObject()->scene()->Destroy(copy->gameObject());
  standing.clear();
  if (!settings.skipDarkGradient) {
    const Vector3 c = currentLevelBounds.center, e = currentLevelBounds.extents;
    SpawnLevelEntity(LevelEntityType::U_DarkGradient,
                     Vector3{0, floorHeight, c.z - e.z} + darkGradientOffset,
                     Quaternion::Euler(90, 0, 0), nullptr);
  }
  if (!settings.skipFloor) SpawnGround();
  if (!SpawnEntities()) {
    lastBuildComplete = false;
    return;
  }
  if (!settings.skipDecorations && container && currentWorldSettings) {
    for (DecorationSpawner* spawner :
         container->GetComponentsInChildren<DecorationSpawner>()) {
      spawner->SpawnRandomDecorations(currentWorldSettings->decorationPercentage);
    }
  }
  // Without a ground of its own the floor has no surface to rebuild.
  if (!settings.skipFloor && navmeshSurface) navmeshSurface->BuildNavMesh();
  OnLevelLoaded.Invoke(currentLevelData.get());
  DevLog::Log(this, "Finished level " + currentLevelName + ".");
}

std::vector<LevelLoader::LaidTile> LevelLoader::TakeStandingTiles() {
  std::vector<LaidTile> laid = std::move(laidTiles_);
  laidTiles_.clear();
  std::vector<LaidTile> standing;
  if (!gReuseBorderTiles || laid.empty() || !container) return standing;
  // The tiles are the first spawns of a build. Only when they still are, each
  // still under the container and as its template left it, do they stand
  // for fresh copies; otherwise the floor is made anew.
  if (spawnedEntities.size() < laid.size()) return standing;
  for (size_t i = 0; i < laid.size(); ++i) {
    LevelEntity* copy = laid[i].copy.get();
    LevelEntity* original = laid[i].original.get();
    if (!copy || !original || spawnedEntities[i].get() != copy) return standing;
    const platform::GameObject* go = copy->gameObject();
    if (go->isDestroying() || go->transform().parent() != &container->transform() ||
        go->activeSelf() != original->gameObject()->activeSelf())
      return standing;
  }
  spawnedEntities.erase(spawnedEntities.begin(),
                        spawnedEntities.begin() + static_cast<std::ptrdiff_t>(laid.size()));
  return laid;
}

// Each tile draws its template as a fresh one would; a standing tile copied
// from the same template moves into place instead of a new copy, which saves
// making and destroying a few hundred objects a floor.
void LevelLoader::LayBorderTiles(LevelEntityType tile, std::vector<LaidTile>& standing) {
  const Vector3 c = currentLevelBounds.center, e = currentLevelBounds.extents;
  const Vector3 s = currentLevelBounds.size();
  const float t = gridSize * 10;
  if (t <= 0) return;
  size_t firstStanding = 0;  // every entry before it is taken
  const auto place = [&](Vector3 position) {
    LevelEntity* original =
        currentWorldSettings ? currentWorldSettings->GetRandomEntityOfType(tile) : nullptr;
    LevelEntity* copy = nullptr;
    if (original) {
      for (size_t k = firstStanding; k < standing.size(); ++k) {
        if (!standing[k].copy || standing[k].original.get() != original) continue;
        copy = standing[k].copy.get();
        standing[k].copy.Reset();
        break;
      }
      while (firstStanding < standing.size() && !standing[firstStanding].copy) ++firstStanding;
    }
    if (copy) {
      copy->transform()->SetPosition(position);
      copy->transform()->SetRotation(Quaternion::identity());
      spawnedEntities.emplace_back(copy);
    } else {
      copy = SpawnCopy(original, tile, position, Quaternion::identity());
    }
    if (copy) laidTiles_.push_back({platform::Ref<LevelEntity>(copy), platform::Ref<LevelEntity>(original)});
  };
  const auto block = [&](float x0, float z0, float direction, int columns, int rows) {
    for (int a = 0; a < columns; ++a) {
      for (int i = 0; i < rows; ++i) place(Vector3{x0 + direction * a * t, floorHeight, z0 - i * t});
    }
  };
  const int sideRows = static_cast<int>(std::ceil(s.z / t)) + downTileHeight;
  block(c.x - e.x - t, c.z + e.z, -1, leftRightTileWidth, sideRows);
  block(c.x + e.x + t, c.z + e.z, +1, leftRightTileWidth, sideRows);
  block(c.x - e.x, c.z - e.z - t, +1, static_cast<int>(std::ceil(s.x / t)) + 1, downTileHeight);
}

void LevelLoader::SpawnGround() {
  LevelEntity* ground =
      SpawnLevelEntity(floorType, Vector3::zero(), Quaternion::identity(), nullptr);
  spawnedFloor.Reset(ground);
  // A floor without ground keeps no surface of the previous floor.
  navmeshSurface.Reset();
  if (!ground) {
    DevLog::LogError(this, "Failed to spawn a floor: No level entity.");
    return;
  }
  const Vector3 c = currentLevelBounds.center, e = currentLevelBounds.extents;
  const Vector3 s = currentLevelBounds.size();
  ground->transform()->SetPosition({c.x, floorHeight, c.z});
  ground->transform()->SetLocalScale({e.x * gridSize, gridSize, e.z * gridSize});
  auto* surface = ground->gameObject()->GetComponent<platform::NavMeshSurface>();
  navmeshSurface.Reset(surface);
  if (!surface) return;
  surface->size = {s.x, 0.1f, s.z};
  surface->center = Vector3::zero();
  surface->BuildNavMesh();
}

bool LevelLoader::SpawnEntities() {
  const LevelData& level = *currentLevelData->loadedLevelData;
  for (const auto& record : level.levelEntityData) {
    if (!record || record->entityType == floorType) continue;
    if (IsGatewayType(record->entityType)) {
      std::shared_ptr<LevelMetadata> next =
          currentRun ? currentRun->GetLevelAt(currentLevelIndex + 1) : nullptr;
      if (!next) next = currentLevelData;
      switch (next->levelType) {
        case LevelType::Normal:
        case LevelType::Entrance:
        case LevelType::Key:
        case LevelType::Tutorial:
          record->entityType = normalGatewayType;
          break;
        case LevelType::Treasure:
          record->entityType = treasureGatewayType;
          break;
        case LevelType::Boss:
          record->entityType = bossGatewayType;
          break;
        case LevelType::Gauntlet:
          record->entityType = gauntletGatewayType;
          break;
        default:
          DevLog::LogError(this, "Argument out of range: nextLevelType ({0})",
                           static_cast<int>(next->levelType));
          return false;
      }
    }
    SpawnLevelEntity(*record, nullptr);
  }
  return true;
}

LevelEntity* LevelLoader::SpawnLevelEntity(LevelEntityType type, Vector3 position,
                                           Quaternion rotation, LevelEntity* overrideLevelEntity) {
  LevelEntity* original = overrideLevelEntity;
  if (!original && currentWorldSettings) original = currentWorldSettings->GetRandomEntityOfType(type);
  return SpawnCopy(original, type, position, rotation);
}

LevelEntity* LevelLoader::SpawnCopy(LevelEntity* original, LevelEntityType type, Vector3 position,
                                    Quaternion rotation) {
  if (!original) {
    DevLog::LogWarning(this, "Could not find a suitable prefab for type {0} in {1}",
                       std::string(platform::serial::EnumToName(type)),
                       currentWorldSettings ? currentWorldSettings->name() : std::string());
    return nullptr;
  }
  platform::Scene* scene = gameObject()->scene();
  platform::GameObject* copy = scene->Instantiate(
      *original->gameObject(), position, rotation, container ? &container->transform() : nullptr);
  auto* entity = copy->GetComponent<LevelEntity>();
  if (entity) spawnedEntities.emplace_back(entity);
  return entity;
}

LevelEntity* LevelLoader::SpawnLevelEntity(const LevelEntityData& data,
                                           LevelEntity* overrideLevelEntity) {
  LevelEntity* entity =
      SpawnLevelEntity(data.entityType, data.position, data.rotation, overrideLevelEntity);
  if (entity) entity->ApplyLevelEntityData(data);
  return entity;
}

void LevelLoader::ClearSpawnedEntities() {
  for (auto& entity : spawnedEntities) {
    if (entity && entity->gameObject()) entity->gameObject()->scene()->Destroy(entity->gameObject());
  }
  spawnedEntities.clear();
  laidTiles_.clear();
}

bool LevelLoader::IsGatewayType(LevelEntityType type) const {
  return type == normalGatewayType || type == bossGatewayType || type == treasureGatewayType ||
         type == gauntletGatewayType;
}

Vector3 LevelLoader::ClampPositionToLevelBounds(Vector3 input, Vector3 margin) const {
  const Vector3 mn = currentLevelBounds.min(), mx = currentLevelBounds.max();
  // A margin wider than the floor crosses the range: its centre is the one
  // point that keeps the margin on both sides alike, and it stays on the floor.
  const auto clamp = [](float v, float lo, float hi) {
    if (lo > hi) return (lo + hi) * 0.5f;
    return v < lo ? lo : (v > hi ? hi : v);
  };
  input.x = clamp(input.x, mn.x + margin.x, mx.x - margin.x);
  input.z = clamp(input.z, mn.z + margin.z, mx.z - margin.z);
  return input;
}

void LevelLoader::RecaluculateLevelBounds() {
  platform::Bounds bounds;
  for (LevelEntity* entity : gameObject()->scene()->FindObjectsOfType<LevelEntity>())
    bounds.Encapsulate(entity->transform()->position());
  currentLevelBounds = bounds;
}

}  // namespace qv
