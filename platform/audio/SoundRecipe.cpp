#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"

namespace platform {

namespace {
constexpr float kMaxSeconds = 120;  // a bad recipe must not eat the memory

float Clean(float v, float lo, float hi) { return std::isfinite(v) ? Mathf::Clamp(v, lo, hi) : lo; }

float Envelope(const SoundRecipe& r, float t, float length) {
  float attack = Clean(r.attack, 0, length), decay = Clean(r.decay, 0, length);
  float release = Clean(r.release, 0, length), sustain = Clean(r.sustain, 0, 1);
  float level;
  if (attack > 0 && t < attack) {
    level = t / attack;
  } else if (decay > 0 && t < attack + decay) {
    level = 1 - (1 - sustain) * (t - attack) / decay;
  } else {
    level = sustain;
  }
  float left = length - t;
  if (release > 0 && left < release) level *= std::max(0.0f, left / release);
  return level;
}

// One tone of `length` seconds into out, from `start`.
void Tone(const SoundRecipe& r, float f0, float f1, float length, float gain, int rate,
          uint32_t& noise, std::vector<float>& out) {
  size_t n = static_cast<size_t>(length * static_cast<float>(rate));
  double phase = 0;
  float mix = Clean(r.noiseMix, 0, 1);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float f = length > 0 ? f0 + (f1 - f0) * (t / length) : f0;
    phase += static_cast<double>(f) / rate;
    phase -= std::floor(phase);
    float p = static_cast<float>(phase);
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    float white = static_cast<float>(noise >> 8) / 8388607.5f - 1.0f;
    float s = 0;
    switch (r.wave) {
      case Waveform::Sine:
        s = std::sin(2 * Mathf::PI * p);
        break;
      case Waveform::Square:
        s = p < 0.5f ? 1.0f : -1.0f;
        break;
      case Waveform::Triangle:
        s = 4 * std::fabs(p - 0.5f) - 1;
        break;
      case Waveform::Saw:
        s = 2 * p - 1;
        break;
      case Waveform::Noise:
        s = white;
        break;
    }
    if (f <= 0 && r.wave != Waveform::Noise) s = 0;  // a rest
    s = s * (1 - mix) + white * mix;
    out.push_back(s * gain * Envelope(r, t, length));
  }
}
}  // namespace

float SoundRecipe::Length() const {
  if (notes.empty()) return Clean(duration, 0, kMaxSeconds);
  float total = 0;
  for (const SoundNote& n : notes) total += Clean(n.duration, 0, kMaxSeconds);
  return std::min(total, kMaxSeconds);
}

std::vector<float> SynthesizeSound(const SoundRecipe& r, int sampleRate) {
  std::vector<float> out;
  if (sampleRate <= 0) return out;
  out.reserve(static_cast<size_t>(r.Length() * static_cast<float>(sampleRate)) + 1);
  uint32_t noise = 0x9E3779B9u;
  float gain = Clean(r.volume, 0, 1);
  if (r.notes.empty()) {
    float f0 = Clean(r.frequency, 0, 20000);
    float f1 = r.frequencyEnd >= 0 ? Clean(r.frequencyEnd, 0, 20000) : f0;
    Tone(r, f0, f1, r.Length(), gain, sampleRate, noise, out);
  } else {
    float budget = kMaxSeconds;
    for (const SoundNote& n : r.notes) {
      float len = std::min(Clean(n.duration, 0, kMaxSeconds), budget);
      budget -= len;
      float f = Clean(n.frequency, 0, 20000);
      Tone(r, f, f, len, gain * Clean(n.volume, 0, 1), sampleRate, noise, out);
    }
  }
  return out;
}

}  // namespace platform
