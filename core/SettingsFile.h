#pragma once
// Reads a settings object from its JSON file under the content folder
// through its field description: a missing file or key keeps the built-in
// defaults, every problem is logged with the file and the key.
#include <filesystem>
#include <string>

#include "platform/assets/ContentRoot.h"
#include "platform/serial/Json.h"
#include "toolkit/DevLog.h"

namespace qv {

// relative: "settings/GameSettings.json". False when the file is missing or
// held errors (the fields that read well are kept).
template <class T>
bool ReadSettingsFile(T& settings, const std::string& relative) {
  const std::filesystem::path file = platform::content::Path(relative);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    DevLog::LogError(nullptr, "[Core] Settings file {0} is missing; the built-in defaults are used",
                     file.string());
    return false;
  }
  platform::serial::ReadContext ctx(file.string());
  return platform::serial::ReadJsonFile(file, settings, ctx);
}

}  // namespace qv
