#pragma once
// A colour in hue (degrees, -1 for a grey), saturation, value and alpha.
#include <string>

#include "platform/math/Color.h"

namespace qv {

class ColorHSV {
 public:
  float h = 0, s = 0, v = 0, a = 1;

  ColorHSV() = default;
  // The hue is kept as given (360 is not folded to 0).
  ColorHSV(float hue, float sat, float val, float alpha = 1) : h(hue), s(sat), v(val), a(alpha) {}
  explicit ColorHSV(platform::Color color);

  float H() const { return h; }
  float S() const { return s; }
  float V() const { return v; }
  float A() const { return a; }
  // Remainder of 360 with the sign of the value.
  void SetH(float value);
  // Clamped to 0..1.
  void SetS(float value);
  void SetV(float value);
  void SetA(float value);

  platform::Color ToColor() const;
  operator platform::Color() const { return ToColor(); }
  // "h: 0.00, s: 1.00, v: 1.00, a: 1.00"
  std::string ToString() const;

  template <class Vis>
  void Fields(Vis& vis) {
    vis("h", h);
    vis("s", s);
    vis("v", v);
    vis("a", a);
  }
};

}  // namespace qv
