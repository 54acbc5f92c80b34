#pragma once
// The upgrade types one world offers; each world's settings hold one.
#include <vector>

#include "platform/scene/Object.h"
#include "run/UpgradeType.h"

namespace qv {

class UpgradeSettings : public platform::Object {
 public:
  std::vector<UpgradeType> upgrades;
  const std::vector<UpgradeType>& Upgrades() const { return upgrades; }

  template <class V>
  void Fields(V& v) {
    v("upgrades", upgrades);
  }
};

}  // namespace qv
