#pragma once
// A TrueType font read with stb_truetype: metrics at any pixel size, and a
// glyph atlas (Latin-1, baked once) that the UI draw pass samples, scaled.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

class Texture2D;

class Font {
 public:
  // DejaVu Sans from fonts-dejavu-core. When the file is missing the font
  // still measures (a fixed advance), logs once and draws nothing.
  static Font& Default();
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool loaded() const { return loaded_; }
  float Advance(char32_t codepoint, float pixelSize) const;
  float Kerning(char32_t a, char32_t b, float pixelSize) const;
  float Ascent(float pixelSize) const { return ascent_ * pixelSize; }
  float Descent(float pixelSize) const { return descent_ * pixelSize; }  // negative
  float LineHeight(float pixelSize) const { return (ascent_ - descent_ + lineGap_) * pixelSize; }

  struct GlyphQuad {
    Vector2 min, max;      // relative to the pen on the baseline, y up
    Vector2 uvMin, uvMax;  // in the atlas
  };
  // The glyph's quad at a size; false for blanks and glyphs the atlas lacks.
  bool Glyph(char32_t codepoint, float pixelSize, GlyphQuad& out) const;
  // The atlas: white with the glyph coverage in alpha. Null when not loaded.
  const Texture2D* atlas() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool loaded_ = false;
  // Per pixel of size.
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
};

}  // namespace platform
