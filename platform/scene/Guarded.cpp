/*
 * Turns the exception being handled into one error line naming the callback and, when given, its
 * owner.
 */
#include "platform/scene/Guarded.h"

#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"

namespace platform {

void LogCallbackThrow(std::string_view what, const Object* owner) {
  std::string reason = "an unknown exception";
  try {
    // Rethrows the current exception to find its type; one not derived from std::exception keeps
    // the default reason.
    throw;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  std::string line(what);
  if (owner) {
    if (auto* c = dynamic_cast<const Component*>(owner))
      line += " of '" + std::string(c->TypeName()) + "' on '" + c->objectName() + "'";
    else
      line += " on '" + owner->name() + "'";
  }
  log::Write(LogLevel::Error, line + " threw: " + reason);
}

}  // namespace platform
