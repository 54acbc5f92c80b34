#pragma once
// The shared checks of the payloads. An empty array passes both array checks.
#include <algorithm>
#include <span>

namespace qv {

class SanityCheckHelper {
 public:
  static bool IsNegativeValue(int v) { return v < 0; }
  static bool IsNegativeValue(float v) { return v < 0; }
  static bool IsZeroOrNegativeValue(int v) { return v <= 0; }
  static bool IsZeroOrNegativeValue(float v) { return v <= 0; }
  static bool AreNegativeValues(std::span<const int> values) { return Any(values, [](int v) { return v < 0; }); }
  static bool AreNegativeValues(std::span<const float> values) {
    return Any(values, [](float v) { return v < 0; });
  }
  static bool AreZeroOrNegative(std::span<const int> values) {
    return Any(values, [](int v) { return v <= 0; });
  }
  static bool AreZeroOrNegative(std::span<const float> values) {
    return Any(values, [](float v) { return v <= 0; });
  }

 private:
  template <class T, class P>
  static bool Any(std::span<const T> values, P p) {
    return std::any_of(values.begin(), values.end(), p);
  }
};

}  // namespace qv
