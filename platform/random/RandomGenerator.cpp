#include "platform/random/RandomGenerator.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace platform {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Drawn from the shared seeded source, so a seeded session makes the same
// generators; successive ones still differ.
std::uint64_t SharedSeed() {
  return (static_cast<std::uint64_t>(Random::NextUInt()) << 32) | Random::NextUInt();
}

}  // namespace

RandomGenerator::RandomGenerator() {
  std::uint64_t x = SharedSeed();
  for (auto& word : state_) word = SplitMix(x);
}

RandomGenerator::RandomGenerator(int seed) {
  std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
  for (auto& word : state_) word = SplitMix(x);
}

std::uint64_t RandomGenerator::NextBits() {
  // xoshiro256**
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

std::uint64_t RandomGenerator::Below(std::uint64_t range) {
  const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % range);
  std::uint64_t r;
  do { r = NextBits(); } while (r >= limit);
  return r % range;
}

int RandomGenerator::Next() { return static_cast<int>(Below(2147483647u)); }

int RandomGenerator::Next(int maxValue) {
  if (maxValue < 0) {
    log::Write(LogLevel::Error,
               "[Random] Next: maxValue must not be negative, got " + std::to_string(maxValue));
    return 0;
  }
  if (maxValue == 0) return 0;
  return static_cast<int>(Below(static_cast<std::uint64_t>(maxValue)));
}

int RandomGenerator::Next(int minValue, int maxValue) {
  if (maxValue < minValue) {
    log::Write(LogLevel::Error, "[Random] Next: minValue " + std::to_string(minValue) +
                                    " is above maxValue " + std::to_string(maxValue));
    return minValue;
  }
  if (maxValue == minValue) return minValue;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxValue) - minValue);
  return static_cast<int>(minValue + static_cast<std::int64_t>(Below(span)));
}

double RandomGenerator::NextDouble() {
  return static_cast<double>(NextBits() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace platform
