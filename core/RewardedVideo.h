#pragma once
// The rewarded video a run's offers ask for (a revive, a reroll of the
// cards). The ad controller implements it; the folders below the services
// reach the ads through it alone.
#include <functional>

#include "core/AdTypes.h"

namespace qv {

class RewardedVideo {
 public:
  // The active ad controller, set when it wakes; none without one.
  static inline RewardedVideo* Instance = nullptr;

  virtual ~RewardedVideo() = default;
  // False (and nothing else) when no rewarded video is available; else
  // `callback` runs once the video closed (true only with the reward), and
  // `failback` with false when it failed to show.
  virtual bool ShowIncentivized(AdPlacement placement, std::function<void(bool)> callback,
                                std::function<void(bool)> failback) = 0;
};

}  // namespace qv
