/*
 * Paints a picture on the CPU. Paint sizes a texture and gives it a callback holding a copy of the
 * recipe; when that runs, PaintRecipe fills a float canvas with the background, blends the shapes
 * over it in list order and copies the result into the texture at the end. For most shapes a
 * distance function measures how far a pixel centre lies from the edge, negative inside, and
 * Coverage turns that into an opacity for Blend. Text takes its opacity from the font atlas
 * instead.
 */
#include "platform/render/TextureRecipe.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace platform {

namespace {

struct Box {
  float x0, y0, x1, y1;
  float cx() const { return (x0 + x1) * 0.5f; }
  float cy() const { return (y0 + y1) * 0.5f; }
  float hw() const { return (x1 - x0) * 0.5f; }
  float hh() const { return (y1 - y0) * 0.5f; }
};

// With x 10 and width -1 in a picture 64 wide, w is 54 and the box ends at 64. An x beyond the
// edge makes w negative, so it is cut to 0; the std::clamp in RoundedBoxDistance relies on half
// sizes that are not negative.
Box Resolve(const RecipeRect& r, int width, int height) {
  const float w = r.width < 0 ? width - r.x : r.width;
  const float h = r.height < 0 ? height - r.y : r.height;
  return {r.x, r.y, r.x + std::max(0.0f, w), r.y + std::max(0.0f, h)};
}

// Signed distance from a point to a rounded box (negative inside).
float RoundedBoxDistance(float px, float py, const Box& b, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(b.hw(), b.hh()));
  // Folds the point into one quadrant and measures from the centre of the corner circle. With both
  // values positive the arc is nearest, otherwise a straight side is.
  const float qx = std::abs(px - b.cx()) - (b.hw() - radius);
  const float qy = std::abs(py - b.cy()) - (b.hh() - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the ellipse inscribed in the box, in pixels (near enough for
// anti-aliasing: exact for circles).
float EllipseDistance(float px, float py, const Box& b) {
  const float rx = std::max(b.hw(), 1e-3f), ry = std::max(b.hh(), 1e-3f);
  const float nx = (px - b.cx()) / rx, ny = (py - b.cy()) / ry;
  const float k = std::sqrt(nx * nx + ny * ny);
  // Scaled to a unit circle, the edge lies at k = 1. For radius 8 and a point 10 pixels out, k is
  // 1.25 and the distance 2.
  return (k - 1.0f) * std::min(rx, ry);
}

// A ramp one pixel wide across the edge: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Colours are kept without alpha multiplied in, so the weighted sum is divided by outA:
// half-covered white over a clear pixel stays white, with alpha 0.5. The caller must keep x and y
// inside the canvas.
void Blend(std::vector<Color>& canvas, int width, int x, int y, Color c, float coverage) {
  if (coverage <= 0) return;
  Color& d = canvas[static_cast<size_t>(y) * width + x];
  const float a = c.a * coverage;
  const float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}

void PaintText(const ShapeRecipe& s, const Box& b, std::vector<Color>& canvas, int width,
               int height) {
  Font& font = Font::Default();
  const Texture2D* atlas = font.atlas();
  if (!atlas || s.text.empty()) return;
  const float size = s.size > 0 ? s.size : (b.y1 - b.y0);
  float advance = 0;
  for (unsigned char ch : s.text) advance += font.Advance(ch, size);
  // Centred on the box, the baseline placed so the ascent-to-descent span is centred.
  float penX = b.cx() - advance * 0.5f;
  // With ascent 12 and descent -4 the baseline sits 4 below the centre, and the text spans 8
  // either way.
  const float baseline = b.cy() - (font.Ascent(size) + font.Descent(size)) * 0.5f;
  for (unsigned char ch : s.text) {
    Font::GlyphQuad q;
    if (font.Glyph(ch, size, q)) {
      const float gx0 = penX + q.min.x, gx1 = penX + q.max.x;
      const float gy0 = baseline + q.min.y, gy1 = baseline + q.max.y;
      // Rounded outwards to take in partly touched pixels, then cut to the picture, as Blend does
      // not check bounds.
      const int x0 = std::max(0, static_cast<int>(std::floor(gx0)));
      const int x1 = std::min(width - 1, static_cast<int>(std::ceil(gx1)));
      const int y0 = std::max(0, static_cast<int>(std::floor(gy0)));
      const int y1 = std::min(height - 1, static_cast<int>(std::ceil(gy1)));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const float u = (x + 0.5f - gx0) / std::max(gx1 - gx0, 1e-3f);
          const float v = (y + 0.5f - gy0) / std::max(gy1 - gy0, 1e-3f);
          // The outward rounding lets in pixels whose centre misses the quad; they would sample
          // outside the glyph's part of the atlas.
          if (u < 0 || u > 1 || v < 0 || v > 1) continue;
          const float au = q.uvMin.x + (q.uvMax.x - q.uvMin.x) * u;
          const float av = q.uvMin.y + (q.uvMax.y - q.uvMin.y) * v;
          const float alpha = atlas->GetPixel(static_cast<int>(au * atlas->width()),
                                              static_cast<int>(av * atlas->height()))
                                  .a;
          Blend(canvas, width, x, y, s.color, alpha);
        }
    }
    // Moves on even when Glyph gave no quad, so the line stays as wide as measured above.
    penX += font.Advance(ch, size);
  }
}

void PaintRecipe(const TextureRecipe& recipe, Texture2D& texture) {
  const int w = texture.width(), h = texture.height();
  const auto& shapes = recipe.shapes;
  std::vector<Color> canvas(static_cast<size_t>(w) * h, recipe.background);
  for (const ShapeRecipe& s : shapes) {
    const Box b = Resolve(s.rect, w, h);
    if (s.shape == RecipeShape::Text) {
      PaintText(s, b, canvas, w, h);
      continue;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        Color c = s.color;
        float cover = 0;
        switch (s.shape) {
          case RecipeShape::Rectangle:
            cover = Coverage(RoundedBoxDistance(px, py, b, 0));
            break;
          case RecipeShape::RoundedRectangle:
            cover = Coverage(RoundedBoxDistance(px, py, b, s.radius));
            break;
          case RecipeShape::Circle:
            cover = Coverage(EllipseDistance(px, py, b));
            break;
          case RecipeShape::Ring: {
            const float d = EllipseDistance(px, py, b);
            // Inside the outer edge and outside the inner one, which lies at d = -thickness. With
            // thickness 2, d = -1 gives full cover and d = -3 gives none.
            cover = std::min(Coverage(d), Coverage(-d - s.thickness));
            break;
          }
          case RecipeShape::Gradient: {
            cover = Coverage(RoundedBoxDistance(px, py, b, s.radius));
            const float t = s.vertical ? (py - b.y0) / std::max(b.y1 - b.y0, 1e-3f)
                                       : (px - b.x0) / std::max(b.x1 - b.x0, 1e-3f);
            c = Color::Lerp(s.color, s.color2, std::clamp(t, 0.0f, 1.0f));
            break;
          }
          case RecipeShape::Text:
            break;
        }
        Blend(canvas, w, x, y, c, cover);
      }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) texture.SetPixel(x, y, canvas[static_cast<size_t>(y) * w + x]);
}

}  // namespace

std::shared_ptr<Texture2D> TextureRecipe::Paint(const std::string& name) const {
  const int w = std::clamp(width, 1, kMaxSize);
  const int h = std::clamp(height, 1, kMaxSize);
  // The recipe is copied: the picture is what it said when it was loaded.
  auto texture = std::make_shared<Texture2D>(
      w, h, name, [recipe = *this](Texture2D& t) { PaintRecipe(recipe, t); });
  texture->filterMode = pointFilter ? FilterMode::Point : FilterMode::Bilinear;
  // The unqualified name is the recipe's bool field, not std::clamp.
  texture->wrapMode = clamp ? TextureWrapMode::Clamp : TextureWrapMode::Repeat;
  texture->Apply();
  return texture;
}

}  // namespace platform
