#pragma once
// Runs a callback the engine does not control (component callbacks, tween and
// UI handlers, event listeners); a throwing callback is logged once, naming the
// object it ran for, and the frame goes on.
#include <string_view>

#include "platform/scene/Object.h"

namespace platform {

// Call inside a catch block: logs the exception being handled, with what threw
// and the object (or component's object) it belongs to; owner is live or null.
void LogCallbackThrow(std::string_view what, const Object* owner);

namespace detail {

// Answers false when the callback threw.
template <class F>
bool Guarded(const Object* owner, std::string_view what, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    LogCallbackThrow(what, owner);
    return false;
  }
}

}  // namespace detail
}  // namespace platform
