#pragma once
// Date-times in saved records and JSON: the round-trip text ("O"), which
// keeps the kind; a text that does not parse is refused and the field keeps
// its value.
#include <pugixml.hpp>

#include "platform/serial/Json.h"
#include "platform/time/DateTime.h"

namespace platform {

inline void ToXml(const DateTime& value, pugi::xml_node& node) {
  node.text().set(value.ToString("O").c_str());
}
inline bool FromXml(const pugi::xml_node& node, DateTime& value, serial::ReadContext& ctx) {
  const std::optional<DateTime> read = DateTime::TryParseRoundTrip(node.text().as_string());
  if (!read) {
    ctx.Error(std::string("not a round-trip date-time: \"") + node.text().as_string() + "\"");
    return false;
  }
  value = *read;
  return true;
}
inline void ToJson(const DateTime& value, serial::Json& j) { j = value.ToString("O"); }
inline bool FromJson(const serial::Json& j, DateTime& value, serial::ReadContext& ctx) {
  const std::optional<DateTime> read =
      j.is_string() ? DateTime::TryParseRoundTrip(j.get<std::string>()) : std::nullopt;
  if (!read) {
    ctx.Error("not a round-trip date-time: " + j.dump());
    return false;
  }
  value = *read;
  return true;
}

}  // namespace platform
