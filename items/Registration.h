#pragma once
// Every component type the items layer offers to templates, listed in
// items/Registration.cpp. A new component of this layer is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {
void RegisterItemsComponents(platform::ComponentRegistry& registry);
}
