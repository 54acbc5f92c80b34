#pragma once
// What plays haptic presets, as the hub holds it: the haptics controller
// of the services is one, and the hero's effects, the bosses and the
// enemies' trees reach it through the hub without knowing it.
#include <string>

#include "core/HapticSettings.h"

namespace qv {

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual void Vibrate(Haptic id) = 0;
  virtual void Vibrate(const HapticPreset* preset) = 0;
  // A haptic by its name: a fixed event of the settings or a preset id's name.
  virtual Haptic HapticNamed(const std::string& name) const = 0;
  // The player's haptic switch, kept across starts.
  virtual void IsEnabled(bool value) = 0;
};

}  // namespace qv
