#pragma once
// Every component type the engine layer offers to templates, listed in
// platform/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace platform {

void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace platform
