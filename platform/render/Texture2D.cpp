#include "platform/render/Texture2D.h"
#include "platform/serial/Json.h"

#include <algorithm>
#include <cmath>

namespace platform {

Color32 Color32::From(Color c) {
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Texture2D::Texture2D(int width, int height, std::string name)
    : Object(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_),
              Color32{255, 255, 255, 255}) {}

Texture2D::Texture2D(int width, int height, std::string name, Painter painter)
    : Object(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      painter_(std::move(painter)) {
  if (!painter_)
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_),
                   Color32{255, 255, 255, 255});
}

void Texture2D::PaintNow() const {
  // Taken out first, so the painter's own SetPixel calls do not re-enter it.
  Painter painter = std::move(painter_);
  painter_ = nullptr;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_),
                 Color32{255, 255, 255, 255});
  painter(const_cast<Texture2D&>(*this));
}

Color Texture2D::GetPixel(int x, int y) const {
  EnsurePainted();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x].ToColor();
}

void Texture2D::SetPixel(int x, int y, Color c) {
  EnsurePainted();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = Color32::From(c);
}

std::shared_ptr<Texture2D> Texture2D::White() {
  static auto tex = std::make_shared<Texture2D>(1, 1, "White");
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::DefaultRamp() {
  static auto tex = [] {
    auto t = std::make_shared<Texture2D>(16, 1, "ToonRamp");
    t->wrapMode = TextureWrapMode::Clamp;
    for (int x = 0; x < 16; ++x) t->SetPixel(x, 0, x < 8 ? Color::black() : Color::white());
    t->Apply();
    return t;
  }();
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::SoftCircle() {
  static auto tex = [] {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture2D>(kSize, kSize, "SoftCircle");
    t->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Solid to half the radius, then a smooth fade to the rim.
        float a = d >= 1 ? 0 : d <= 0.5f ? 1 : 1 - (d - 0.5f) / 0.5f;
        t->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
      }
    t->Apply();
    return t;
  }();
  return tex;
}

}  // namespace platform
