#include "services/analytics/QV_Analytics.h"

#include <cmath>

#include "core/GameController.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
constexpr AnalyticPlatforms kFirebaseAmplitude = AnalyticPlatforms::FB_AMP;
}  // namespace

void QV_Analytics::GameSpecificInit() {
  if (!gameController) return;
  if (RunController* run = gameController->runController.Get())
    EventExtensions::AddLazyListener(run->OnRunEnd, this, &QV_Analytics::OnRunEnd);
}

void QV_Analytics::OnRunEnd(bool /*cancelled*/) {
  TotalRunsPlayed(TotalRunsPlayed() + 1);
  SetUserProperty("total_runs_played", TotalRunsPlayed(), kFirebaseAmplitude);
}

void QV_Analytics::HandlePlayTime(float deltaTime) {
  SecondsPlayed(SecondsPlayed() + deltaTime);
  const int minutes = static_cast<int>(std::floor(SecondsPlayed() / 60.0));
  if (minutes < NextLoggedMinute()) return;
  NextLoggedMinute(minutes + 1);
  SetFirst_Session_Minutes(minutes);
  SetGame_Time(minutes);
  LogEventMinutesPlayed(minutes);
}

void QV_Analytics::SetFirst_Session_Minutes(int minutes) {
  if (IsFirstSession() && AnalyticsSettings::ShouldTrackFirstSession(minutes))
    SetUserProperty("minutes_played", minutes, kFirebaseAmplitude);
}

void QV_Analytics::SetGame_Time(int minutes) {
  SetUserProperty("game_time", minutes, kFirebaseAmplitude);
}

void QV_Analytics::LogEventMinutesPlayed(int minutes) {
  if (!AnalyticsSettings::ShouldTrackMinutesPlayed(minutes)) {
    DevLog::Log(this, "Minute '{0}' is not logged for MinutesPlayed user event.", minutes);
    return;
  }
  const Dic parameters{{"Minutes", minutes}};
  SendEvent("minutes_played", &parameters, kFirebaseAmplitude);
}

void QV_Analytics::LogRunStart() {
  int world = 0;
  if (gameController)
    if (WorldController* worlds = gameController->worldController.Get()) world = worlds->CurrentWorld();
  const Dic parameters{{"world", world + 1}};
  SendEvent("run_started", &parameters, kFirebaseAmplitude);
}

void QV_Analytics::LogLastSeenDay() {
  const platform::DateTime now = Now();
  if (LastSeen().Date() != now.Date())
    SetUserProperty("Last_Seen", now.ToString("yyyy-MM-dd"), AnalyticPlatforms::NONE);
  LastSeen(now);
}

void QV_Analytics::OnPause(bool pause) {
  if (pause) {
    LogLastSeenDay();
    SaveData();
    return;
  }
  LaunchCount(LaunchCount() + 1);
  const Dic parameters{{"Count", LaunchCount()}};
  SendEvent("Launch", &parameters, AnalyticPlatforms::NONE);
}

void QV_Analytics::OnExit() {
  LogLastSeenDay();
  SaveData();
}

}  // namespace qv
