#pragma once
// A generator object that a component owns and passes to the random helpers,
// so its picks are repeatable from its seed and never disturb the shared one.
#include <cstdint>

namespace platform {

class RandomGenerator {
 public:
  // Seeded from the shared seeded source, so two generators made in a row
  // differ and a seeded session makes the same ones.
  RandomGenerator();
  explicit RandomGenerator(int seed);
  virtual ~RandomGenerator() = default;

  // Non-negative, below 2^31 - 1.
  virtual int Next();
  // Uniform over [0, maxValue); 0 when maxValue is 0. A negative bound is
  // logged and answers 0.
  virtual int Next(int maxValue);
  // Uniform over [minValue, maxValue); minValue when the range is empty. A
  // reversed range is logged and answers minValue.
  virtual int Next(int minValue, int maxValue);
  // Uniform over [0, 1).
  virtual double NextDouble();

 protected:
  // 64 uniform bits; every draw above is built from these.
  std::uint64_t NextBits();

 private:
  // Uniform over [0, range), range >= 1, without modulo bias.
  std::uint64_t Below(std::uint64_t range);

  std::uint64_t state_[4];
};

}  // namespace platform
