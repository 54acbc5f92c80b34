/*
 * Binds the run layer's component types to the names they are registered under, and instantiates
 * the settings sections whose content types belong to this layer. It includes the headers of all
 * these types, so that other code can register the whole layer through one function without
 * knowing them.
 */
#include "run/Registration.h"

#include "core/SettingsSectionImpl.h"
#include "run/CameraController.h"
#include "run/CrowdMember.h"
#include "run/DamageTileBase.h"
#include "run/DecorationSpawner.h"
#include "run/DestructibleWallScript.h"
#include "run/FTUESettings.h"
#include "run/Gateway.h"
#include "run/LevelController.h"
#include "run/LevelEntity.h"
#include "run/LevelLoader.h"
#include "run/ObstacleController.h"
#include "run/ProgressController.h"
#include "run/ProximityMineTrap.h"
#include "run/RandomRunGenerator.h"
#include "run/RunController.h"
#include "run/RunEndBanner.h"
#include "run/ShortRunSettings.h"
#include "run/SpikeTile.h"
#include "run/WaterSettings.h"
#include "run/WorldController.h"
#include "run/WorldKey.h"

namespace qv {

// This subsystem's parts of the settings roots (core/GameSettings.h, core/ArtSettings.h).
template class SettingsSection<FTUESettings>;
// Explicit instantiation generates the section's members in this translation unit, which is why
// the full definition of ShortRunSettings and the section's implementation header are both
// included above.
template class SettingsSection<ShortRunSettings>;

// Pairs each type with a name spelled like the class. The compiler does not compare the two, so
// renaming a class leaves its string as it was. Some types, such as LavaTile, LevelEnd and
// Spectator, come from a header named after something else.
void RegisterRunComponents(platform::ComponentRegistry& registry) {
  registry.Add<CameraController>("CameraController");
  registry.Add<DecorationSpawner>("DecorationSpawner");
  registry.Add<DestructibleEnemySpawner>("DestructibleEnemySpawner");
  registry.Add<DestructibleWallScript>("DestructibleWallScript");
  registry.Add<Gateway>("Gateway");
  registry.Add<LavaTile>("LavaTile");
  registry.Add<LevelController>("LevelController");
  registry.Add<LevelEnd>("LevelEnd");
  registry.Add<LevelEntity>("LevelEntity");
  registry.Add<LevelLoader>("LevelLoader");
  registry.Add<ObstacleController>("ObstacleController");
  registry.Add<ProximityMineTrap>("ProximityMineTrap");
  registry.Add<SpikeTile>("SpikeTile");
  registry.Add<Spectator>("Spectator");
  registry.Add<WaterArea>("WaterArea");
  registry.Add<WaterPropertyGetter>("WaterPropertyGetter");
  registry.Add<LevelEntitySpawner>("LevelEntitySpawner");
  registry.Add<LevelSaver>("LevelSaver");
  registry.Add<ProgressController>("ProgressController");
  registry.Add<RandomRunGenerator>("RandomRunGenerator");
  registry.Add<RunController>("RunController");
  registry.Add<RunEndBanner>("RunEndBanner");
  registry.Add<WorldController>("WorldController");
  registry.Add<WorldKey>("WorldKey");
}

}  // namespace qv
