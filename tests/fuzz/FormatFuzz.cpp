// The formatter: any composite format with a few arguments of each kind
// formats or throws FormatError, and its text stays within the caps (width
// and precision), never a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // The first eight bytes are the number arguments; the rest is the format.
  std::int64_t integer = 0;
  std::memcpy(&integer, data, sizeof integer);
  double real = 0;
  std::memcpy(&real, data, sizeof real);
  const std::string_view format(reinterpret_cast<const char*>(data + 8), size - 8);
  const platform::FormatArg args[] = {integer,
                                      real,
                                      static_cast<float>(real),
                                      static_cast<std::uint32_t>(integer),
                                      std::string("text"),
                                      true,
                                      nullptr,
                                      static_cast<std::int16_t>(integer)};
  try {
    const std::string out = platform::Format(format, std::span(args));
    // Each item can give at most the width cap or a few hundred characters of number.
    if (out.size() > format.size() * 1'001'000 + 1024) __builtin_trap();
  } catch (const platform::FormatError&) {
  }
  return 0;
}
