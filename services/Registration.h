#pragma once
// Every component type the services layer offers to templates, listed in
// services/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterServicesComponents(platform::ComponentRegistry& registry);

}  // namespace qv
