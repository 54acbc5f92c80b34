#pragma once
// Haptic presets by id and the two fixed haptic events, part of the art
// settings. An id indexes the preset table.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial/Fields.h"
#include "toolkit/AutoEnum.h"

namespace qv {

enum class Haptic : int { none = -1, Light = 0, Medium = 1, Heavy = 2, ShootPreset = 3, KillPreset = 4 };
enum class HapticType : int { OneShot = 0, WaveForm = 1 };
// Only Null matters here: it switches a preset off.
enum class IOSVibrationType : int {
  Null = 0,
  Light = 1,
  Medium = 2,
  Heavy = 3,
  Warning = 4,
  Error = 5,
  Success = 6,
  SelectionChange = 7
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::Haptic, {none, "none"}, {Light, "Light"}, {Medium, "Medium"},
                   {Heavy, "Heavy"}, {ShootPreset, "ShootPreset"}, {KillPreset, "KillPreset"});
GATERUN_ENUM_NAMES(qv::HapticType, {OneShot, "OneShot"}, {WaveForm, "WaveForm"});
GATERUN_ENUM_NAMES(qv::IOSVibrationType, {Null, "Null"}, {Light, "Light"}, {Medium, "Medium"},
                   {Heavy, "Heavy"}, {Warning, "Warning"}, {Error, "Error"},
                   {Success, "Success"}, {SelectionChange, "SelectionChange"});

namespace qv {

struct HapticPreset {
  std::string name = "New Haptic Preset";
  HapticType type = HapticType::OneShot;
  std::int64_t duration = 0;  // ms, one-shot
  int amplitude = 0;          // one-shot
  std::vector<std::int64_t> durations;  // ms, waveform
  std::vector<int> amplitudes;          // waveform
  IOSVibrationType iosVibration = IOSVibrationType::Light;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("duration", duration);
    v("amplitude", amplitude);
    v("durations", durations);
    v("amplitudes", amplitudes);
    v("iosVibration", iosVibration);
  }
};

struct HapticSettings {
  Haptic bossLanding = Haptic::Heavy;
  Haptic gateOpen = Haptic::Medium;
  bool enableHapticByDefault = true;
  bool logHapticEvents = true;
  std::vector<HapticPreset> hapticPresets;
  AutoEnum haptics;

  // None for `none` and for an id beyond the table (a content error).
  const HapticPreset* GetHaptic(Haptic id) const {
    const int index = static_cast<int>(id);
    if (index < 0 || index >= static_cast<int>(hapticPresets.size())) return nullptr;
    return &hapticPresets[static_cast<std::size_t>(index)];
  }

  template <class V>
  void Fields(V& v) {
    v("bossLanding", bossLanding);
    v("gateOpen", gateOpen);
    v("enableHapticByDefault", enableHapticByDefault);
    v("logHapticEvents", logHapticEvents);
    v("hapticPresets", hapticPresets);
    v("haptics", haptics);
  }
};

}  // namespace qv
