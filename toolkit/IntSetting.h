#pragma once
// An integer tuning value with its allowed range ("start", "min", "max").
#include "toolkit/MinMaxInt.h"

namespace qv {

class IntSetting : public MinMaxInt {
 public:
  int start = 0;

  IntSetting() = default;
  IntSetting(int aStart, int aMin, int aMax) : MinMaxInt(aMin, aMax), start(aStart) {}

  operator int() const { return start; }
  int Min() const { return min; }
  int Max() const { return max; }

  template <class V>
  void Fields(V& v) {
    MinMaxInt::Fields(v);
    v("start", start);
  }
};

}  // namespace qv
