#pragma once
// Every component type the run layer offers to templates, listed in
// run/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterRunComponents(platform::ComponentRegistry& registry);

}  // namespace qv
