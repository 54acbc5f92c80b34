#pragma once
// A colour band over 0..1 with at most eight colour keys and eight alpha keys.
#include <vector>

#include "platform/math/Color.h"
#include "platform/serial/JsonFwd.h"

namespace platform {

struct GradientColorKey {
  Color color = Color::white();
  float time = 0;
  GradientColorKey() = default;
  GradientColorKey(Color c, float t) : color(c), time(t) {}
  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("time", time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  GradientAlphaKey() = default;
  GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
  template <class V>
  void Fields(V& v) {
    v("alpha", alpha);
    v("time", time);
  }
};

enum class GradientMode { Blend = 0, Fixed = 1 };

class Gradient {
 public:
  static constexpr int kMaxKeys = 8;

  // White and opaque everywhere.
  Gradient();
  Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  static Gradient Constant(Color c);

  // Keys are sorted by time; keys past the eighth are dropped with a warning.
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  void SetColorKeys(std::vector<GradientColorKey> colors);
  void SetAlphaKeys(std::vector<GradientAlphaKey> alphas);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  GradientMode mode = GradientMode::Blend;

  Color Evaluate(float time) const;

  template <class V>
  void Fields(V& v) {
    v("mode", mode);
    v("colorKeys", colorKeys_);
    v("alphaKeys", alphaKeys_);
  }

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

// JSON reads go through SetKeys, so authored keys come out sorted and capped at eight.
void ToJson(const Gradient& g, serial::Json& j);
bool FromJson(const serial::Json& j, Gradient& g, serial::ReadContext& ctx);

}  // namespace platform

GATERUN_ENUM_NAMES(platform::GradientMode, {Blend, "Blend"}, {Fixed, "Fixed"});
