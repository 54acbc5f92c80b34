#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace platform {
namespace {

constexpr float kHalfPi = Mathf::PI * 0.5f;
constexpr float kTwoPi = Mathf::PI * 2.0f;

float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float Elastic(float t, float amplitude, float period) {
  // In-elastic; the out and in-out forms mirror it.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float s;
  if (amplitude < 1) {
    amplitude = 1;
    s = period / 4;
  } else {
    s = period / kTwoPi * std::asin(1 / amplitude);
  }
  t -= 1;
  return -(amplitude * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period));
}

}  // namespace

float Evaluate(Ease ease, float t, float overshoot, float period) {
  switch (ease) {
    case Ease::Unset:
      return Evaluate(kDefaultEase, t, overshoot, period);
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(Mathf::PI * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = t - 1;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::InExpo:
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10)
                      : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
    case Ease::InBack:
      return t * t * ((overshoot + 1) * t - overshoot);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((overshoot + 1) * u + overshoot) + 1;
    }
    case Ease::InOutBack: {
      float s = overshoot * 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InElastic:
      return Elastic(t, overshoot, period > 0 ? period : 0.3f);
    case Ease::OutElastic:
      return 1 - Elastic(1 - t, overshoot, period > 0 ? period : 0.3f);
    case Ease::InOutElastic: {
      float p = period > 0 ? period : 0.45f;
      return t < 0.5f ? 0.5f * Elastic(2 * t, overshoot, p)
                      : 1 - 0.5f * Elastic(2 - 2 * t, overshoot, p);
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
  }
  return t;
}

}  // namespace platform
