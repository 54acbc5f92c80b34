#include "platform/serial/Json.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform::serial {

bool ParseJsonText(std::string_view text, Json& out, ReadContext& ctx) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::parse_error& e) {
    // what() is "[json.exception.parse_error.101] parse error at line 3, column 7: ...".
    std::string_view message = e.what();
    if (const auto tagEnd = message.find("] "); message.starts_with("[json.exception") && tagEnd != message.npos) {
      message.remove_prefix(tagEnd + 2);
    }
    ctx.Error(std::string(message));
    return false;
  }
}

bool LoadJsonFile(const std::filesystem::path& file, Json& out, ReadContext& ctx) {
  if (ctx.Source().empty()) ctx.SetSource(file.generic_string());
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    ctx.Error("cannot open " + file.generic_string());
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (stream.bad()) {
    ctx.Error("cannot read " + file.generic_string());
    return false;
  }
  return ParseJsonText(text, out, ctx);
}

double ShortestFloat(float value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return value;
  *end = '\0';
  const double widened = std::strtod(buffer, nullptr);
  // Guard against double rounding ever landing on the neighbouring float.
  return static_cast<float>(widened) == value ? widened : static_cast<double>(value);
}

std::string DescribeJson(const Json& j) {
  constexpr std::size_t kMaxShown = 40;
  switch (j.type()) {
    case Json::value_t::string:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    case Json::value_t::boolean: {
      std::string shown = j.dump(-1, ' ', false, Json::error_handler_t::replace);
      if (shown.size() > kMaxShown) shown = shown.substr(0, kMaxShown) + "...";
      return std::string(j.type_name()) + " " + shown;
    }
    default:
      return j.type_name();
  }
}

}  // namespace platform::serial
