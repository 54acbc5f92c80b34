#pragma once
// The game from start-up to exit, in a window or headless, with the options
// of the command line; returns the process exit code. The executable and the
// autoplay benchmark both play through it.
#include "app/AppOptions.h"

namespace qv::app {

int PlayGame(AppOptions options);

}  // namespace qv::app
