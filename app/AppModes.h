#pragma once
// The ways the game can run. Window mode is provided by the windowing code;
// while it is absent, or when no display is reachable, the game plays headless.
#include <functional>
#include <string>

#include "app/AppOptions.h"

namespace platform {
class Engine;
}

namespace qv::app {

// Returns the process exit code. The engine is already set up with the game.
using ModeRunner = std::function<int(platform::Engine&, const AppOptions&)>;

// Set by the window-mode source file at start-up; empty when not built in.
ModeRunner& WindowModeRunner();
// Answers whether a display can be opened (checked before choosing window mode).
std::function<bool(std::string* reason)>& DisplayAvailable();

}  // namespace qv::app
