#pragma once
// Running mean and variance without keeping the samples (Welford's method).
#include <cmath>

namespace qv {

class RunningStat {
 public:
  int n = 0;
  double oldM = 0, newM = 0, oldS = 0, newS = 0;

  void Clear() { n = 0; }

  void Push(double x) {
    ++n;
    if (n == 1) {
      oldM = newM = x;
      oldS = 0;
    } else {
      newM = oldM + (x - oldM) / n;
      newS = oldS + (x - oldM) * (x - newM);
      oldM = newM;
      oldS = newS;
    }
  }

  int NumDataValues() const { return n; }
  double Mean() const { return n > 0 ? newM : 0.0; }
  double Variance() const { return n > 1 ? newS / (n - 1) : 0.0; }
  double StandardDeviation() const { return std::sqrt(Variance()); }

  template <class V>
  void Fields(V& v) {
    v("n", n);
    v("oldM", oldM);
    v("newM", newM);
    v("oldS", oldS);
    v("newS", newS);
  }
};

}  // namespace qv
