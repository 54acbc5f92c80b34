/*
 * Turns a sound's enum value into display text and then into an audio id; digits pass the
 * underscore swap unchanged.
 */
#include "enemies/tasks/TreeEnums.h"

#include <algorithm>

namespace qv {

std::string EnumText(SFXID id) {
  std::string_view name = platform::serial::EnumToName(id);
  return name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
}

std::string SFXAudioId(SFXID id) {
  std::string text = EnumText(id);
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

}  // namespace qv
