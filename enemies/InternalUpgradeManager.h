#pragma once
// The hub's difficulty component: the loaded world's difficulty curves.
#include <vector>

#include "core/GameBehaviour.h"
#include "enemies/MilestoneConfiguration.h"
#include "platform/scene/Component.h"

namespace qv {

class InternalUpgradeManager : public GameBehaviour {
  PLATFORM_COMPONENT(InternalUpgradeManager)

 public:
  InternalUpgradeSettings settings;
  std::vector<InternalUpgradeID> upgradeIDCache;

  // The loaded world's curve of that id; none when no world is loaded or its
  // list lacks the position.
  const MilestoneConfiguration* GetUpgrade(InternalUpgradeID id) const;
  // The curve's multiplier at a level; 1 with a log line when the curve is
  // missing or answers a number that is not finite.
  float MultiplierAt(InternalUpgradeID id, int level) const;

  template <class V>
  void Fields(V& /*v*/) {}

 protected:
  void OnInitialize() override;
};

// The same lookups for code that holds a curve list (a world's settings).
const MilestoneConfiguration* CurveOf(const std::vector<MilestoneConfiguration>& curves,
                                      InternalUpgradeID id);
float SafeMultiplier(const MilestoneConfiguration* curve, InternalUpgradeID id, int level);

}  // namespace qv
