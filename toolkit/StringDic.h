#pragma once
// Text-to-text parameters, as the attribution service takes them.
#include <map>
#include <string>

#include "platform/text/Format.h"

namespace qv {

class StringDic : public std::map<std::string, std::string> {
 public:
  StringDic() = default;
  // Copies a text-to-value map, storing each value's text form (null as empty).
  template <class Map>
  requires platform::FormatArgument<typename Map::mapped_type>
  explicit StringDic(const Map& dic) {
    for (const auto& [key, value] : dic) {
      insert_or_assign(std::string(key), platform::FormatValue(platform::FormatArg(value), ""));
    }
  }
};

}  // namespace qv
