#pragma once
// The hero's three payloads: "player_config", "joystick_config" and
// "stop_to_shoot_config" (their fields and checks live with the settings).
#include "core/BaseRemoteConfig.h"
#include "player/PlayerRemoteConfig.h"

namespace qv {

class PlayerRemoteConfigSettings : public BaseRemoteConfig<PlayerRemoteConfig> {};
class JoystickRemoteConfigSettings : public BaseRemoteConfig<JoystickRemoteConfig> {};
class StopToShootRemoteConfigSettings : public BaseRemoteConfig<StopToShootRemoteConfig> {};

}  // namespace qv
