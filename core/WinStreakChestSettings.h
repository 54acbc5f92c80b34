#pragma once
// The colours that tint every win-streak chest by its streak.
#include <cmath>
#include <vector>

#include "platform/math/Color.h"

namespace qv {

struct WinStreakChestSettings {
  std::vector<platform::Color> chestColors;

  // Entry (streak - 1) modulo the count, taken non-negative: a streak of 0
  // takes the last colour, count + 1 the first again. White without colours.
  platform::Color GetChestColor(int streak) const {
    if (chestColors.empty()) return platform::Color::white();
    // In double: exact for every int, and streak - 1 cannot overflow.
    const double count = static_cast<double>(chestColors.size());
    double index = std::fmod(static_cast<double>(streak) - 1.0, count);
    if (index < 0) index += count;
    return chestColors[static_cast<size_t>(index)];
  }

  template <class V>
  void Fields(V& v) {
    v("chestColors", chestColors);
  }
};

}  // namespace qv
