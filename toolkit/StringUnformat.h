#pragma once
// The reverse of composite formatting: recovers the texts that filled the
// {0}, {1}, ... placeholders of a format.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class StringUnformat {
 public:
  StringUnformat() = delete;

  // Unformat("Level 3 of 10", "Level {0} of {1}") is {"3", "10"}. Each
  // placeholder takes one or more characters of one line, the earlier ones as
  // many as the rest allows; everything else in the format must match
  // literally, up to the input's end or a final line feed. Values come out
  // for {0}, {1}, ... up to the first index the format lacks; an input that
  // does not match gives an empty list.
  static std::vector<std::string> Unformat(std::string_view input, std::string_view formatString);
};

}  // namespace qv
