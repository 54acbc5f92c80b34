#include "app/AppModes.h"

namespace qv::app {

ModeRunner& WindowModeRunner() {
  static ModeRunner runner;
  return runner;
}

std::function<bool()>& DisplayAvailable() {
  static std::function<bool()> probe;
  return probe;
}

}  // namespace qv::app
