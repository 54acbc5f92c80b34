#pragma once
// The hero's three payloads as they arrive ("player_config",
// "joystick_config", "stop_to_shoot_config"), apart from the settings they
// replace (player/PlayerInstanceSettings.h), so the remote data holds them
// without the hero's tuning.
#include <string>

#include "toolkit/DevLog.h"

namespace qv {

struct PlayerRemoteConfig {
  static constexpr const char* kFieldName = "player_config";
  float baseMoveSpeed = 9.25f;
  std::string FieldName() const { return kFieldName; }
  bool SanityCheck() const {
    if (baseMoveSpeed >= 5 && baseMoveSpeed <= 25) return true;
    DevLog::Log(nullptr,
                "[Firebase] Player Remote Configuration: Movement speed has an incorrect value");
    return false;
  }
  template <class V>
  void Fields(V& v) {
    v("baseMoveSpeed", baseMoveSpeed);
  }
};

struct StopToShootRemoteConfig {
  static constexpr const char* kFieldName = "stop_to_shoot_config";
  bool enabled = false;
  float minSpeed = 0.1f;
  std::string FieldName() const { return kFieldName; }
  bool SanityCheck() const { return minSpeed >= 0; }
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("minSpeed", minSpeed);
  }
};

struct JoystickRemoteConfig {
  static constexpr const char* kFieldName = "joystick_config";
  int joystickStyle = 2;
  std::string FieldName() const { return kFieldName; }
  bool SanityCheck() const { return joystickStyle >= 0 && joystickStyle <= 3; }
  template <class V>
  void Fields(V& v) {
    v("joystickStyle", joystickStyle);
  }
};

// Shared form of the three handlers: a missing holder does nothing, a payload
// that is not new and sane keeps the settings and says so.
template <class Holder, class Remote, class Apply>
void ApplyRemotePayload(Holder* config, Remote* remote, const char* key, Apply apply) {
  if (!config) return;
  if (!config->ReadRemoteSettings(remote)) {
    DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") + key + ".");
    return;
  }
  apply(config->data);
}

}  // namespace qv
