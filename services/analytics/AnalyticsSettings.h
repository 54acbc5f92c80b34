#pragma once
// The tracking rules of analytics (the settings root's "analytics" block).
#include <string>

namespace qv {

struct AnalyticsSettings {
  // Authored for the content tools; the session rule uses a fixed 3 minutes.
  int sessionTimeout = 3;
  std::string progressionType = "Level";
  int tutorialVersion = 1;

  template <class V>
  void Fields(V& v) {
    v("sessionTimeout", sessionTimeout);
    v("progressionType", progressionType);
    v("tutorialVersion", tutorialVersion);
  }

  // Minutes 1 to 10, then every 5th to 30, every 10th to 60, every 20th to 120.
  static bool ShouldTrackMinutesPlayed(int minute) {
    if (minute <= 0 || minute > 120) return false;
    if (minute <= 10) return true;
    if (minute <= 30) return minute % 5 == 0;
    if (minute <= 60) return minute % 10 == 0;
    return minute % 20 == 0;
  }
  static bool ShouldTrackFirstSession(int minutes) { return minutes <= 10; }
  static bool ShouldTrackRVCount(unsigned counter) { return counter == 25; }
};

}  // namespace qv
