#pragma once
// The game's analytics component, the hub's `analytics`: the record and the
// fan-out of BaseAnalytics, and the last-seen time kept on pausing and quitting
// so the next start can tell a continued session from a new one.
#include "services/analytics/BaseAnalytics.h"

namespace qv {

class QV_Analytics : public BaseAnalytics {
  PLATFORM_COMPONENT(QV_Analytics)

 public:
  // Pausing records when the player was last seen and stores the record
  // before the hub's own save.
  void OnPause(bool pause);
  void OnExit();
};

}  // namespace qv
