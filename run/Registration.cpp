#include "run/Registration.h"

#include "run/LevelEntity.h"
#include "run/ProgressController.h"
#include "run/RandomRunGenerator.h"
#include "run/RunEndBanner.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv {

void RegisterRunComponents(platform::ComponentRegistry& registry) {
  registry.Add<LevelEntity>("LevelEntity");
  registry.Add<LevelEntitySpawner>("LevelEntitySpawner");
  registry.Add<LevelSaver>("LevelSaver");
  registry.Add<ProgressController>("ProgressController");
  registry.Add<RandomRunGenerator>("RandomRunGenerator");
  registry.Add<RunController>("RunController");
  registry.Add<RunEndBanner>("RunEndBanner");
  registry.Add<WorldController>("WorldController");
}

}  // namespace qv
