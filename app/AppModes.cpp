/*
 * Holds both hooks in function-local statics, built on first use, before any start-up assignment.
 */
#include "app/AppModes.h"

namespace qv::app {

ModeRunner& WindowModeRunner() {
  static ModeRunner runner;
  return runner;
}

std::function<bool(std::string* reason)>& DisplayAvailable() {
  static std::function<bool(std::string* reason)> probe;
  return probe;
}

}  // namespace qv::app
