/*
 * Decides whether a haptic request reaches the device and sends it as a single pulse or a
 * waveform. An id is turned into a preset from the art settings, and the preset must then pass the
 * device, switch and type checks. The switch is read from the save-game store on first use and
 * cached from then on.
 */
#include "services/effects/HapticController.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/ISaveController.h"
#include "platform/input/Haptics.h"
#include "platform/scene/Engine.h"
#include "toolkit/DevLog.h"

namespace qv {

bool HapticController::HasHaptic() { return platform::Haptics::HasVibrator(); }

const HapticSettings* HapticController::Settings() const {
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  return art ? &art->hapticSettings : nullptr;
}

void HapticController::InitializeEnabledState() {
  SetupFeedback();
  const HapticSettings* settings = Settings();
  const bool byDefault = settings ? settings->enableHapticByDefault : true;
  ISaveController* store = SaveGame();
  const int stored = store ? store->GetInt(kEnabledKey, -1) : -1;
  // A stored 1 or 0 wins; anything else, including the -1 used for a missing store, falls back to
  // the default. Without settings that default is on.
  isEnabled = stored == 1 ? true : stored == 0 ? false : byDefault;
  isInitialized = true;
}

bool HapticController::IsEnabled() {
  if (!isInitialized) InitializeEnabledState();
  return isEnabled;
}

void HapticController::IsEnabled(bool value) {
  // Marking the state as initialised keeps a later read from replacing this value with the stored
  // or default one.
  isInitialized = true;
  isEnabled = value;
  if (ISaveController* store = SaveGame()) store->SetInt(kEnabledKey, value ? 1 : 0);
}

// The two event names resolve through the settings, so content can retune them. Other names must
// match a Haptic value, and an unknown one gives none, which Vibrate ignores.
Haptic HapticController::HapticNamed(const std::string& name) const {
  const HapticSettings* settings = Settings();
  if (name == "gateOpen") return settings ? settings->gateOpen : HapticSettings{}.gateOpen;
  if (name == "bossLanding") return settings ? settings->bossLanding : HapticSettings{}.bossLanding;
  for (const auto& entry : platform::serial::EnumNames<Haptic>::entries)
    if (name == entry.name) return entry.value;
  return Haptic::none;
}

void HapticController::Vibrate(Haptic id) {
  if (id == Haptic::none) return;
  const HapticSettings* settings = Settings();
  const HapticPreset* preset = settings ? settings->GetHaptic(id) : nullptr;
  // Only a preset missing from existing settings is an error. With no settings at all, the null
  // preset ends quietly in the overload below.
  if (settings && !preset)
    DevLog::LogError(this, "[HapticController] No haptic preset for id {0}",
                     static_cast<int>(id));
  Vibrate(preset);
}

void HapticController::Vibrate(const HapticPreset* preset) {
  if (!preset) return;
  const HapticSettings* settings = Settings();
  const bool log = settings ? settings->logHapticEvents : true;
  if (log)
    DevLog::Log(this, "[HapticController] Vibration event sent with type: {0}", preset->name);
  // The first failing check supplies the logged reason. If only the haptics system is missing, no
  // reason is set and the call ends without one.
  const char* reason = nullptr;
  if (!HasHaptic()) {
    reason = "[HapticController] Vibration event is not passed - haptic is not available on this "
             "device.";
  } else if (!IsEnabled()) {
    reason = "[HapticController] Vibration event is not passed - haptic is currently disabled.";
  } else if (preset->iosVibration == IOSVibrationType::Null) {
    reason = "[HapticController] Vibration event is not passed - vibration type is null.";
  } else if (auto* haptics = platform::Engine::CurrentSystem<platform::Haptics>()) {
    if (preset->type == HapticType::WaveForm)
      haptics->Vibrate(preset->durations, preset->amplitudes);
    else
      haptics->Vibrate(preset->duration, preset->amplitude);
    return;
  }
  if (reason && log) DevLog::Log(this, std::string_view(reason));
}

}  // namespace qv
