#pragma once
// Every component type the toolkit layer offers to templates, listed in
// toolkit/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterToolkitComponents(platform::ComponentRegistry& registry);

}  // namespace qv
