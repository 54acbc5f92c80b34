#pragma once
// Plays haptic presets on the platform's vibration (a gamepad's rumble),
// honouring the player's haptic switch, kept as "VibrationEnabled".
#include <string>

#include "core/GameBehaviour.h"
#include "core/HapticSettings.h"
#include "core/IHaptics.h"

namespace qv {

class HapticController : public GameBehaviour, public IHaptics {
  PLATFORM_COMPONENT(HapticController)

 public:
  static constexpr const char* kEnabledKey = "VibrationEnabled";

  bool isInitialized = false;
  bool isEnabled = true;

  static bool HasHaptic();
  bool IsEnabled();
  void IsEnabled(bool value) override;
  void Vibrate(Haptic id) override;
  void Vibrate(const HapticPreset* preset) override;
  // Callers that name a haptic: "gateOpen", "bossLanding" (the settings'
  // fixed events) or a preset id's name ("Medium"); anything else is none.
  Haptic HapticNamed(const std::string& name) const override;
  // Asks the platform once for its built-in feedback; nothing to ask here.
  static void SetupFeedback() {}

  template <class V>
  void Fields(V& v) {
    v("isInitialized", isInitialized);
    v("isEnabled", isEnabled);
  }

 protected:
  void OnInitialize() override { InitializeEnabledState(); }

 private:
  const HapticSettings* Settings() const;
  void InitializeEnabledState();
};

}  // namespace qv
