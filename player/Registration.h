#pragma once
// Every component type the player layer offers to templates, listed in
// player/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterPlayerComponents(platform::ComponentRegistry& registry);

}  // namespace qv
