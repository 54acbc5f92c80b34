#include "toolkit/MutatingFloat.h"

#include <algorithm>
#include <cstdint>

#include "platform/math/Mathf.h"
#include "platform/time/Time.h"

namespace qv {

float MutatingFloat::Mutate() {
  value = platform::Mathf::Lerp(value, range.GetRandom(), mutation);
  return value;
}

void MutatingFloat::MutateGoal() {
  newValue = platform::Mathf::Lerp(value, range.GetRandom(), mutation);
}

float MutatingFloat::MutateOverTime() {
  // An owner that forgot MutateGoal still gets a goal rather than no motion.
  if (!newValue || value == *newValue) MutateGoal();
  value = platform::Mathf::MoveTowards(value, *newValue, platform::Time::deltaTime() * speed);
  return value;
}

int MutatingInt::Mutate() {
  const int r = range.GetRandom();
  // 64-bit bounds: value +- step must not wrap at the ends of int.
  const std::int64_t low = std::int64_t{value} - mutationStep;
  const std::int64_t high = std::int64_t{value} + mutationStep;
  value = static_cast<int>(std::clamp<std::int64_t>(r, std::min(low, high), std::max(low, high)));
  return value;
}

}  // namespace qv
