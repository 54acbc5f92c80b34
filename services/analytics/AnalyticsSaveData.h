/*
 * Holds the player's running analytics totals and session times as plain data, and lists them once
 * in Fields() so that a visitor can process them all by name.
 */
#pragma once
// The player's analytics record: one entry "AnalyticData" of the save-game store.
#include <string_view>

#include "platform/time/DateTime.h"
#include "platform/time/DateTimeSerial.h"

namespace qv {

struct AnalyticsSaveData {
  static constexpr std::string_view kXmlName = "AnalyticsSaveData";

  // Counts start at zero, which is what a record holds before anything is loaded or added.
  int launchCount = 0;
  platform::DateTime sessionStart;
  platform::DateTime firstSeen;
  platform::DateTime lastSeen;
  double secondsPlayed = 0;
  int nextLoggedMinute = 0;
  int totalFloorsCleared = 0;
  int currencySpent = 0;
  int totalRunsPlayed = 0;
  int totalEventsPlayed = 0;
  int totalRVsWatched = 0;

  template <class V>
  void Fields(V& v) {
    // The visitor gets each member by reference under an explicit name, so a new member needs its
    // own line here to be visited.
    v("launchCount", launchCount);
    v("sessionStart", sessionStart);
    v("firstSeen", firstSeen);
    v("lastSeen", lastSeen);
    v("secondsPlayed", secondsPlayed);
    v("nextLoggedMinute", nextLoggedMinute);
    v("totalFloorsCleared", totalFloorsCleared);
    v("currencySpent", currencySpent);
    v("totalRunsPlayed", totalRunsPlayed);
    v("totalEventsPlayed", totalEventsPlayed);
    v("totalRVsWatched", totalRVsWatched);
  }
};

}  // namespace qv
