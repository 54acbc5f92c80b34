#pragma once
// The hero's tuning held by the game settings, and how the payloads
// (player/PlayerRemoteConfig.h) replace it at start-up.
#include <algorithm>
#include <chrono>

#include "platform/random/Random.h"
#include "platform/time/DateTime.h"
#include "player/JoyStickStyle.h"
#include "player/PlayerRemoteConfig.h"

namespace qv {

// How a lethal hit may be survived now and then.
struct BarelySurviveSettings {
  float minDamage = 0;
  float maxDamage = 0;
  float minSurvivalHealth = 0;
  float maxSurvivalHealth = 0;
  int survivalCooldown = 150;

  // The health left after the hit; a save moves lastSurvivalTime to now.
  int CalculateDamage(int damage, int health, int maxHealth, platform::DateTime& lastSurvivalTime,
                      platform::DateTime now) const {
    if (damage < health) return health - damage;
    if (maxHealth <= 0) return 0;
    const float ratio = static_cast<float>(damage) / static_cast<float>(maxHealth);
    if (ratio < minDamage / 100.0f || ratio > maxDamage / 100.0f) return 0;
    if (lastSurvivalTime + std::chrono::seconds(survivalCooldown) > now) return 0;
    lastSurvivalTime = now;
    const float p = static_cast<float>(health) / static_cast<float>(maxHealth) * 100.0f;
    const float lo = std::min(minSurvivalHealth, p), hi = std::min(maxSurvivalHealth, p);
    return static_cast<int>(platform::Random::Range(lo, hi) / 100.0f * maxHealth);
  }

  template <class V>
  void Fields(V& v) {
    v("minDamage", minDamage);
    v("maxDamage", maxDamage);
    v("minSurvivalHealth", minSurvivalHealth);
    v("maxSurvivalHealth", maxSurvivalHealth);
    v("survivalCooldown", survivalCooldown);
  }
};

struct PlayerInstanceSettings {
  BarelySurviveSettings barelySurviveSettings;
  float lifestealBase = 0;
  float moveSpeedBase = 0;
  bool haveRange = false;
  float playerRange = 10;
  int buyReviveCost = 100;
  float invincibleAfterReviveDuration = 1;
  float lowHpPercentage = 25;

  template <class Holder, class Remote>
  void HandlePlayerRemoteConfig(Holder* config, Remote* remote) {
    if (!config || config->IgnoreRemoteData()) return;
    ApplyRemotePayload(config, remote, PlayerRemoteConfig::kFieldName,
                       [this](const PlayerRemoteConfig& c) { moveSpeedBase = c.baseMoveSpeed; });
  }

  template <class V>
  void Fields(V& v) {
    v("barelySurviveSettings", barelySurviveSettings);
    v("lifestealBase", lifestealBase);
    v("moveSpeedBase", moveSpeedBase);
    v("haveRange", haveRange);
    v("playerRange", playerRange);
    v("buyReviveCost", buyReviveCost);
    v("invincibleAfterReviveDuration", invincibleAfterReviveDuration);
    v("lowHpPercentage", lowHpPercentage);
  }
};

struct StopToShootSettings {
  bool enabled = false;
  float minSpeed = 0.1f;

  template <class Holder, class Remote>
  void HandleStopToShootRemoteConfig(Holder* config, Remote* remote) {
    ApplyRemotePayload(config, remote, StopToShootRemoteConfig::kFieldName,
                       [this](const StopToShootRemoteConfig& c) {
                         enabled = c.enabled;
                         minSpeed = c.minSpeed;
                       });
  }
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("minSpeed", minSpeed);
  }
};

struct JoystickSettings {
  JoyStickStyle joystickStyle = JoyStickStyle::MIRTHAVOLEN;

  template <class Holder, class Remote>
  void HandleJoystickSettings(Holder* config, Remote* remote) {
    ApplyRemotePayload(config, remote, JoystickRemoteConfig::kFieldName,
                       [this](const JoystickRemoteConfig& c) {
                         joystickStyle = static_cast<JoyStickStyle>(c.joystickStyle);
                       });
  }
  template <class V>
  void Fields(V& v) {
    v("joystickStyle", joystickStyle);
  }
};

}  // namespace qv
