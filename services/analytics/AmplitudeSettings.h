#pragma once
// The product-analytics destination's settings (the settings root's
// "amplitude" block): on which platforms it tracks, and its key.
#include <optional>
#include <string>

namespace qv {

// The platform the game runs on, as the destinations' settings name them.
enum class RunningPlatform { Android, IOS };

struct AmplitudeSettings {
  bool ios = true;
  bool android = false;
  bool trackSessions = true;
  bool logging = false;
  std::string keyRelease;
  std::string keyDebug;  // authored beside the release key; nothing reads it

  template <class V>
  void Fields(V& v) {
    v("ios", ios);
    v("android", android);
    v("trackSessions", trackSessions);
    v("logging", logging);
    v("keyRelease", keyRelease);
    v("keyDebug", keyDebug);
  }

  // Whether the settings let the destination track on that platform.
  bool TracksOn(RunningPlatform platform) const {
    return platform == RunningPlatform::Android ? android : ios;
  }
  // The key on that platform: none when it does not track there or no key
  // is authored. (Read from the android flag alone, an iOS build with its
  // own flag set would never find a key.)
  std::optional<std::string> ApiKey(RunningPlatform platform) const {
    if (!TracksOn(platform) || keyRelease.empty()) return std::nullopt;
    return keyRelease;
  }
};

}  // namespace qv
