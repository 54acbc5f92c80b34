#pragma once
// A keyed float curve with Hermite segments. Outside its keys it holds the
// first or last key's value.
#include <initializer_list>
#include <vector>

#include "platform/serial/JsonFwd.h"

namespace platform {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0)
      : time(t), value(v), inTangent(in), outTangent(out) {}

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // 0 without keys.
  float Evaluate(float time) const;

  // Keeps the keys ordered by time; answers the new key's index, or -1 when a
  // key already sits at that time.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);
  void SetKeys(std::vector<Keyframe> keys);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }

  // Time of the first and last key (0 without keys).
  float firstKeyTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float lastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  template <class V>
  void Fields(V& v) {
    v("keys", keys_);
  }

 private:
  std::vector<Keyframe> keys_;
};

// JSON: {"keys": [...]}, sorted on reading so authored order does not matter.
void ToJson(const AnimationCurve& curve, serial::Json& j);
bool FromJson(const serial::Json& j, AnimationCurve& curve, serial::ReadContext& ctx);

}  // namespace platform
