#pragma once
// Every component type the core layer offers to templates, listed in
// core/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterCoreComponents(platform::ComponentRegistry& registry);

}  // namespace qv
