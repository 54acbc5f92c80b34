#pragma once
// The game-independent part of analytics: the player's analytics record
// (launches, sessions, play time, lifetime counters), the session rule, and
// the fan-out of every event and user property to the destinations, each of
// which is isolated from the others' failures.
#include <array>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/LaunchCounter.h"
#include "core/PersistedGameBehaviour.h"
#include "services/analytics/AnalyticsSaveData.h"
#include "services/analytics/AnalyticsSettings.h"
#include "services/analytics/IAnalyticsPlatform.h"

namespace qv {

class BaseAnalytics : public PersistedGameBehaviour<AnalyticsSaveData>, public LaunchCounter {
 public:
  static constexpr const char* EVENTS_TWO_PARTS = "{0}_{1}";
  static constexpr const char* SAVE_Analytics = "AnalyticData";

  // Which destinations are built: Firebase, Amplitude and AppsFlyer.
  static inline AnalyticPlatforms initialize =
      AnalyticPlatforms::Firebase | AnalyticPlatforms::Amplitude | AnalyticPlatforms::AppsFlyer;
  static inline std::string APP_SIG;

  std::string PersistedFieldName() const override { return SAVE_Analytics; }
  void TestSaveLoad() override;

  int LaunchCount() override { return State().launchCount; }
  void LaunchCount(int value) { Set(State().launchCount, value); }
  platform::DateTime SessionStart() { return State().sessionStart; }
  void SessionStart(platform::DateTime value) { Set(State().sessionStart, value); }
  platform::DateTime FirstSeen() { return State().firstSeen; }
  platform::DateTime LastSeen() { return State().lastSeen; }
  void LastSeen(platform::DateTime value) { Set(State().lastSeen, value); }
  double SecondsPlayed() { return State().secondsPlayed; }
  void SecondsPlayed(double value) { Set(State().secondsPlayed, value); }
  int NextLoggedMinute() { return State().nextLoggedMinute; }
  void NextLoggedMinute(int value) { Set(State().nextLoggedMinute, value); }
  // The lifetime counters the game's hooks keep.
  int TotalRunsPlayed() { return State().totalRunsPlayed; }
  void TotalRunsPlayed(int value) { Set(State().totalRunsPlayed, value); }
  int TotalFloorsCleared() { return State().totalFloorsCleared; }
  void TotalFloorsCleared(int value) { Set(State().totalFloorsCleared, value); }
  int CurrencySpent() { return State().currencySpent; }
  void CurrencySpent(int value) { Set(State().currencySpent, value); }
  int TotalRVsWatched() { return State().totalRVsWatched; }
  void TotalRVsWatched(int value) { Set(State().totalRVsWatched, value); }

  static bool IsFirstSession() { return isFirstSession; }
  const AnalyticsSettings* Settings() const;

  void CheckSession();
  static void SendEvent(const std::string& name, const Dic* data, AnalyticPlatforms sendTo);
  static void SetUserProperty(const std::string& property, const DicValue& value,
                              AnalyticPlatforms sendTo);
  void SendEventState(const std::string& thing, EventState state, const Dic* parameters,
                      AnalyticPlatforms sendTo);
  static void HandlePlatformException(const std::exception& exception, IAnalyticsPlatform* platform);
  // Runs one call into a destination: whatever it throws is logged as above
  // and the caller goes on with the next destination.
  static void CallIsolated(IAnalyticsPlatform* platform, const std::function<void()>& call);

  // The destinations' single instances, set by their adapters; the list is
  // built from them in the order Amplitude, Firebase, AppsFlyer.
  static void SetDestination(AnalyticPlatforms which, IAnalyticsPlatform* platform);
  static const std::vector<IAnalyticsPlatform*>& Platforms() { return platforms; }
  // A destination that takes every call after the others (the local outbox).
  static void SetLocalOutbox(IAnalyticsPlatform* platform) { localOutbox = platform; }
  static IAnalyticsPlatform* LocalOutbox() { return localOutbox; }

  // The trusted clock unless a test gives its own.
  static inline std::function<platform::DateTime()> clockForTesting;
  static platform::DateTime Now();
  static void ResetForTesting();

 protected:
  void OnInitialize() override;
  void InitializeData() override;

  template <class F>
  void Set(F& field, const F& value) {
    field = value;
    SetDirty();
  }

 private:
  static inline bool isFirstSession = true;
  static inline std::vector<IAnalyticsPlatform*> platforms;
  static inline std::array<IAnalyticsPlatform*, 3> destinations{};  // Amplitude, Firebase, AppsFlyer
  static inline IAnalyticsPlatform* localOutbox = nullptr;
};

}  // namespace qv
