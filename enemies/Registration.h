#pragma once
// Every component type the enemies layer offers to templates, listed in
// enemies/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterEnemiesComponents(platform::ComponentRegistry& registry);

}  // namespace qv
