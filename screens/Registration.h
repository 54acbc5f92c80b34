#pragma once
// Every component type the screens offer to templates, listed in
// screens/Registration.cpp. A new screen component is added there.
#include "platform/assets/ComponentRegistry.h"

namespace qv {

void RegisterScreensComponents(platform::ComponentRegistry& registry);

}  // namespace qv
