#pragma once
// A float that wanders inside a range: each step moves part of the way toward
// a random point of the range (camera shake, idle motion).
#include <optional>

#include "toolkit/MinMaxFloat.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

class MutatingFloat {
 public:
  MinMaxFloat range{1, 1};
  float mutation = 1;  // share of the way to the random point, 0 to 1
  float value = 0;
  std::optional<float> newValue;  // the goal of MutateOverTime; none until picked
  float speed = 1;                // units per scaled second

  MutatingFloat() = default;
  MutatingFloat(float aMin, float aMax) : range(aMin, aMax) {}
  MutatingFloat(float aMin, float aMax, float aStepFactor)
      : range(aMin, aMax), mutation(aStepFactor) {}

  // Jumps part of the way to a random point of the range.
  float Mutate();
  // Picks the next goal for MutateOverTime.
  void MutateGoal();
  // Moves toward the goal by at most speed * scaled frame time, picking a new
  // goal once the old one was reached. Meant to be called once per frame.
  float MutateOverTime();

  float GetValue() const { return value; }
  operator float() const { return value; }

  template <class V>
  void Fields(V& v) {
    v("range", range);
    v("mutation", mutation);
    v("value", value);
    v("newValue", newValue);
    v("speed", speed);
  }
};

class MutatingInt {
 public:
  MinMaxInt range{1, 1};
  int mutationStep = 1;  // largest change per Mutate
  int value = 0;

  MutatingInt() = default;
  MutatingInt(int aMin, int aMax) : range(aMin, aMax) {}
  MutatingInt(int aMin, int aMax, int aMaxStep) : range(aMin, aMax), mutationStep(aMaxStep) {}

  // A random point of the range (upper bound excluded), at most mutationStep away.
  int Mutate();

  int GetValue() const { return value; }
  operator int() const { return value; }

  template <class V>
  void Fields(V& v) {
    v("range", range);
    v("mutationStep", mutationStep);
    v("value", value);
  }
};

}  // namespace qv
