#include "platform/random/Random.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {
namespace {

// xorshift128, seeded as a linear congruence from one 32-bit word.
struct GlobalState {
  std::mutex mutex;
  std::uint32_t s[4];

  GlobalState() {
    Seed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  void Seed(std::uint32_t seed) {
    s[0] = seed;
    for (int i = 1; i < 4; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + 1u;
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[3] = 1;  // all-zero state would stay zero
  }
  std::uint32_t Next() {
    std::uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
  }
};

GlobalState& State() {
  static GlobalState state;
  return state;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
  GlobalState& g = State();
  std::lock_guard lock(g.mutex);
  g.Seed(seed);
}

std::uint32_t Random::NextUInt() {
  GlobalState& g = State();
  std::lock_guard lock(g.mutex);
  return g.Next();
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely whatever the span.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t r;
  do { r = NextUInt(); } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 23 bits over 2^23 - 1 steps: 0 and 1 are both reachable.
  return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
  const float t = value();
  // Written so t = 0 gives min and t = 1 gives max exactly.
  return min * (1.0f - t) + max * t;
}

Vector3 Random::onUnitSphere() {
  const float z = Range(-1.0f, 1.0f);
  const float phi = Range(0.0f, 2.0f * Mathf::PI);
  const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Vector2 Random::insideUnitCircle() {
  const float angle = Range(0.0f, 2.0f * Mathf::PI);
  const float r = std::sqrt(value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

Quaternion Random::rotationUniform() {
  // Shoemake's method: uniform over the rotation group, not just the axes.
  const float u1 = value();
  const float a = 2.0f * Mathf::PI * value();
  const float b = 2.0f * Mathf::PI * value();
  const float s1 = std::sqrt(1.0f - u1);
  const float s2 = std::sqrt(u1);
  return Quaternion::Normalize(
      {s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b), s2 * std::cos(b)});
}

}  // namespace platform
