#pragma once
// The in-run upgrade definitions by type, as the worlds' lists name them.
// The upgrade controller above implements it; the world controller maps a
// world's list through it.
#include <memory>

#include "run/UpgradeType.h"

namespace qv {

class UpgradeSetting;
using UpgradePtr = std::shared_ptr<const UpgradeSetting>;

class IUpgradeCatalogue {
 public:
  virtual ~IUpgradeCatalogue() = default;
  // The definition of a type; none when the type has none.
  virtual UpgradePtr TypeToUpgrade(UpgradeType type) const = 0;
};

}  // namespace qv
