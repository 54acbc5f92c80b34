#pragma once
// Every component type the progression layer offers to templates, listed in
// progression/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterProgressionComponents(platform::ComponentRegistry& registry);

}  // namespace qv
