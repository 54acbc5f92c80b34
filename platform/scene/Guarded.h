#pragma once
// Runs a component callback; a throwing callback is logged and the frame goes
// on, as the engine does.
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"

namespace platform::detail {

template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::Write(LogLevel::Error, std::string(what) + " of '" + std::string(c->TypeName()) +
                                    "' on '" + c->objectName() + "' threw: " + e.what());
  }
}

}  // namespace platform::detail
