#include "toolkit/ColorHSV.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/text/Format.h"

namespace qv {

using platform::Mathf::Approximately;

ColorHSV::ColorHSV(platform::Color c) {
  float mx = std::max({c.r, c.g, c.b});
  float mn = std::min({c.r, c.g, c.b});
  v = mx;
  a = c.a;
  if (Approximately(mx, 0) || Approximately(mn, mx)) {
    h = -1;
    s = 0;
    return;
  }
  float delta = mx - mn;
  s = delta / mx;
  float hue;
  if (c.r == mx)
    hue = (c.g - c.b) / delta;
  else if (c.g == mx)
    hue = 2 + (c.b - c.r) / delta;
  else
    hue = 4 + (c.r - c.g) / delta;
  h = hue * 60;
  if (h < 0) h += 360;
}

void ColorHSV::SetH(float value) { h = std::fmod(value, 360.0f); }
void ColorHSV::SetS(float value) { s = platform::Mathf::Clamp01(value); }
void ColorHSV::SetV(float value) { v = platform::Mathf::Clamp01(value); }
void ColorHSV::SetA(float value) { a = platform::Mathf::Clamp01(value); }

platform::Color ColorHSV::ToColor() const {
  if (s == 0) return {v, v, v, a};
  float x = h / 60;
  int i = static_cast<int>(std::floor(x));
  float f = x - static_cast<float>(i);
  float p = v * (1 - s);
  float q = v * (1 - s * f);
  float t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

std::string ColorHSV::ToString() const {
  return platform::Format("h: {0:0.00}, s: {1:0.00}, v: {2:0.00}, a: {3:0.00}", h, s, v, a);
}

}  // namespace qv
