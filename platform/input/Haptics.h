#pragma once
// Vibration through a gamepad's rumble motors: one-shot pulses and waveforms
// (a list of segments, each a duration and an amplitude, played once). With no
// rumbling gamepad connected nothing happens and HasVibrator() answers false.
// The window hands over its first gamepad; tests hand over a fake one.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/scene/Engine.h"

namespace platform {

// What the haptics drive: both motors at a strength in [0, 1] for a time.
class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;
  // Replaces whatever is playing; 0 ms or strength 0 stops the motors.
  virtual bool Rumble(float lowFrequency, float highFrequency, int milliseconds) = 0;
};

class Haptics final : public EngineSystem {
 public:
  static constexpr int kMaxAmplitude = 255;

  // The device the pulses go to (null: none); the caller keeps it alive until it sets another.
  static void SetDevice(RumbleDevice* device);
  static bool HasVibrator();

  // One pulse; amplitude 1..255 (clamped); 0 or less ms does nothing.
  void Vibrate(std::int64_t milliseconds, int amplitude = kMaxAmplitude);
  // Segment i lasts durations[i] ms at amplitudes[i] (0: motors off); played once,
  // stepped on real time so a paused game still feels it. Lists of different
  // lengths play the common part.
  void Vibrate(std::span<const std::int64_t> durations, std::span<const int> amplitudes);
  void Cancel();
  bool playing() const { return segment_ < waveform_.size(); }

  void Update(float) override;

 private:
  struct Segment {
    std::int64_t ms;
    int amplitude;
  };
  void StartSegment();

  std::vector<Segment> waveform_;
  std::size_t segment_ = 0;
  double segmentLeft_ = 0;  // seconds
};

}  // namespace platform
