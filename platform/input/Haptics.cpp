#include "platform/input/Haptics.h"

#include <algorithm>
#include <atomic>

#include "platform/time/Time.h"

namespace platform {
namespace {

std::atomic<RumbleDevice*> device{nullptr};

float Strength(int amplitude) {
  return static_cast<float>(std::clamp(amplitude, 0, Haptics::kMaxAmplitude)) / Haptics::kMaxAmplitude;
}

int Millis(std::int64_t ms) { return static_cast<int>(std::min<std::int64_t>(ms, 1 << 30)); }

}  // namespace

void Haptics::SetDevice(RumbleDevice* d) { device.store(d); }
bool Haptics::HasVibrator() { return device.load() != nullptr; }

void Haptics::Vibrate(std::int64_t milliseconds, int amplitude) {
  RumbleDevice* d = device.load();
  if (!d || milliseconds <= 0) return;
  Cancel();
  const float s = Strength(std::max(amplitude, 1));
  d->Rumble(s, s, Millis(milliseconds));
}

void Haptics::Vibrate(std::span<const std::int64_t> durations, std::span<const int> amplitudes) {
  if (!device.load()) return;
  Cancel();
  const std::size_t n = std::min(durations.size(), amplitudes.size());
  for (std::size_t i = 0; i < n; ++i)
    if (durations[i] > 0) waveform_.push_back({durations[i], amplitudes[i]});
  segment_ = 0;
  StartSegment();
}

void Haptics::Cancel() {
  const bool wasPlaying = playing();
  waveform_.clear();
  segment_ = 0;
  segmentLeft_ = 0;
  if (wasPlaying)
    if (RumbleDevice* d = device.load()) d->Rumble(0, 0, 0);
}

void Haptics::StartSegment() {
  if (!playing()) return;
  const Segment& s = waveform_[segment_];
  segmentLeft_ = static_cast<double>(s.ms) / 1000.0;
  RumbleDevice* d = device.load();
  if (!d) {
    waveform_.clear();  // the pad went away mid-pattern
    segment_ = 0;
    return;
  }
  // Each segment asks for its own length, so a dropped frame never leaves the motors running.
  const float strength = Strength(s.amplitude);
  d->Rumble(strength, strength, strength > 0 ? Millis(s.ms) : 0);
}

void Haptics::Update(float) {
  if (!playing()) return;
  segmentLeft_ -= Time::unscaledDeltaTime();
  while (playing() && segmentLeft_ <= 0) {
    const double carry = segmentLeft_;
    ++segment_;
    if (!playing()) {
      waveform_.clear();
      segment_ = 0;
      return;
    }
    StartSegment();
    segmentLeft_ += carry;  // a long frame skips into the right segment
  }
}

}  // namespace platform
