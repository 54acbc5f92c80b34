#include "platform/anim/Gradient.h"
#include "platform/serial/Json.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace platform {

namespace {
template <class K>
void Normalise(std::vector<K>& keys, const char* what) {
  for (K& k : keys) k.time = std::isnan(k.time) ? 0.0f : Mathf::Clamp01(k.time);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const K& a, const K& b) { return a.time < b.time; });
  if (keys.size() > static_cast<size_t>(Gradient::kMaxKeys)) {
    log::Write(LogLevel::Warning,
               std::string("Gradient: more than 8 ") + what + " keys; the later ones were dropped");
    keys.resize(Gradient::kMaxKeys);
  }
}

// Index of the segment [i, i + 1] holding t, or the key to hold at the ends.
template <class K, class Get, class Mix>
auto Sample(const std::vector<K>& keys, float t, GradientMode mode, Get get, Mix mix) {
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const K& a = keys[i - 1];
  const K& b = keys[i];
  if (mode == GradientMode::Fixed) return get(b);
  float span = b.time - a.time;
  float f = span > 0 ? (t - a.time) / span : 1.0f;
  return mix(get(a), get(b), f);
}
}  // namespace

Gradient::Gradient()
    : colorKeys_{{Color::white(), 0}, {Color::white(), 1}}, alphaKeys_{{1, 0}, {1, 1}} {}

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  SetKeys(std::move(colors), std::move(alphas));
}

Gradient Gradient::Constant(Color c) { return Gradient({{c, 0}, {c, 1}}, {{c.a, 0}, {c.a, 1}}); }

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  SetColorKeys(std::move(colors));
  SetAlphaKeys(std::move(alphas));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> colors) {
  Normalise(colors, "colour");
  colorKeys_ = std::move(colors);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> alphas) {
  Normalise(alphas, "alpha");
  alphaKeys_ = std::move(alphas);
}

Color Gradient::Evaluate(float time) const {
  float t = std::isnan(time) ? 0.0f : Mathf::Clamp01(time);
  Color rgb = Color::white();
  if (!colorKeys_.empty()) {
    rgb = Sample(
        colorKeys_, t, mode, [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
  }
  float alpha = 1;
  if (!alphaKeys_.empty()) {
    alpha = Sample(
        alphaKeys_, t, mode, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
  }
  return {rgb.r, rgb.g, rgb.b, alpha};
}

namespace {
// The described form, read and written by the field descriptions.
struct GradientForm {
  GradientMode mode = GradientMode::Blend;
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  template <class V>
  void Fields(V& v) {
    v("mode", mode);
    v("colorKeys", colorKeys);
    v("alphaKeys", alphaKeys);
  }
};
}  // namespace

void ToJson(const Gradient& g, serial::Json& j) {
  j = serial::ToJson(GradientForm{g.mode, g.colorKeys(), g.alphaKeys()});
}

bool FromJson(const serial::Json& j, Gradient& g, serial::ReadContext& ctx) {
  GradientForm form{g.mode, g.colorKeys(), g.alphaKeys()};
  bool ok = serial::ReadJson(j, form, ctx);
  if (!ok && !j.is_object()) return false;
  g.mode = form.mode;
  g.SetKeys(std::move(form.colorKeys), std::move(form.alphaKeys));
  return ok;
}

}  // namespace platform
