#include "toolkit/AutoEnum.h"

#include <algorithm>

namespace qv {

void AutoEnum::RebuildFrom(const std::vector<std::string>& rebuild) {
  std::erase_if(entries, [&rebuild](const EnumEntry& e) {
    return std::find(rebuild.begin(), rebuild.end(), e.name) == rebuild.end();
  });
  for (std::size_t i = 0; i < rebuild.size(); ++i) {
    const int id = static_cast<int>(i);
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const EnumEntry& e) { return e.name == rebuild[i]; });
    if (it != entries.end()) {
      it->ID = id;
    } else {
      entries.emplace_back(rebuild[i], id, true);
    }
  }
}

}  // namespace qv
