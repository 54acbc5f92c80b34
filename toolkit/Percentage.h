#pragma once
// A chance stored as a fraction ("chance") and shown as a whole percent.
#include "platform/math/Mathf.h"

namespace qv {

class Percentage {
 public:
  static constexpr int MaxPercentage = 100;

  float chance = 0.5f;

  Percentage() = default;
  explicit Percentage(float aChance) : chance(aChance) {}

  // Halves go to the even neighbour: 0.125 reads as 12.
  int Percent() const { return platform::Mathf::RoundToInt(chance * 100.0f); }
  void SetPercent(int value) { chance = static_cast<float>(value) / 100.0f; }

  template <class V>
  void Fields(V& v) {
    v("chance", chance);
  }
};

}  // namespace qv
