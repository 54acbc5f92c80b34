#pragma once
// The game's component types: every layer's registration file, called once
// at start-up by the game and by content-check, so both read content with the
// same types. A game folder's first component brings its own
// <folder>/Registration.cpp, called from here.
#include "platform/assets/ComponentRegistry.h"

namespace qv::app {

void RegisterGameComponents(platform::ComponentRegistry& registry);

}  // namespace qv::app
