#include "enemies/Registration.h"

#include "enemies/InternalUpgradeManager.h"

namespace qv {

void RegisterEnemiesComponents(platform::ComponentRegistry& registry) {
  registry.Add<InternalUpgradeManager>("InternalUpgradeManager");
}

}  // namespace qv
