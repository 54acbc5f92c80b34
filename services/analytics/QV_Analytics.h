#pragma once
// The game's analytics component, the hub's `analytics`: the record and the
// fan-out of BaseAnalytics, and the lifetime counters the record keeps:
// play time by whole minutes, launches, the last-seen time on pausing and
// quitting (so the next start can tell a continued session from a new one)
// and the runs played.
#include "services/analytics/BaseAnalytics.h"

namespace qv {

class QV_Analytics : public BaseAnalytics {
  PLATFORM_COMPONENT(QV_Analytics)

 public:
  // Hooks of the game's events; attaching twice registers once.
  void GameSpecificInit();
  // The hub's game-time listener, with the unscaled frame time.
  void HandlePlayTime(float deltaTime);
  // true: records when the player was last seen and stores the record;
  // false (resume): one more launch.
  void OnPause(bool pause);
  void OnExit();

  int RunsPlayed() { return TotalRunsPlayed(); }
  void SetFirst_Session_Minutes(int minutes);
  void SetGame_Time(int minutes);
  void LogEventMinutesPlayed(int minutes);
  void LogRunStart();

 private:
  void OnRunEnd(bool cancelled);
  void LogLastSeenDay();
};

}  // namespace qv
