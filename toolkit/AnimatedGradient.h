#pragma once
// A colour band that flows from time 0 toward time 1: new colours enter at the
// front, move along with each Move, and the oldest rests at 1 until the next
// one reaches it.
#include <vector>

#include "platform/anim/Gradient.h"

namespace qv {

struct AnimatedGradient {
  platform::Gradient gradient;  // Move replaces only its colour keys
  float speedFactor = 1;
  std::vector<platform::GradientColorKey> entries;  // newest first

  void Add(platform::Color color, float time) { entries.insert(entries.begin(), {color, time}); }
  void Move(float speed);
  void Clear() { entries.clear(); }

  template <class V>
  void Fields(V& v) {
    v("gradient", gradient);
    v("speedFactor", speedFactor);
  }
};

}  // namespace qv
