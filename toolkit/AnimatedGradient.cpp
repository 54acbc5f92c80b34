#include "toolkit/AnimatedGradient.h"

namespace qv {

void AnimatedGradient::Move(float speed) {
  if (entries.empty()) return;
  constexpr size_t kMax = platform::Gradient::kMaxKeys;
  if (entries.size() > kMax) entries.resize(kMax);
  for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
    float t = entries[static_cast<size_t>(i)].time + speedFactor * speed;
    if (t >= 1) {
      bool beforeLast = i == static_cast<int>(entries.size()) - 2;
      if (beforeLast && entries.size() >= 2)
        entries.pop_back();  // it takes the resting colour's place
      else
        t = 1;
    }
    entries[static_cast<size_t>(i)].time = t;
  }
  gradient.SetColorKeys(entries);
}

}  // namespace qv
