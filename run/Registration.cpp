#include "run/Registration.h"

#include "run/LevelEntity.h"

namespace qv {

void RegisterRunComponents(platform::ComponentRegistry& registry) {
  registry.Add<LevelEntity>("LevelEntity");
  registry.Add<LevelEntitySpawner>("LevelEntitySpawner");
  registry.Add<LevelSaver>("LevelSaver");
}

}  // namespace qv
