#pragma once
// CPU-side RGBA8 image; the renderer uploads it when its version changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Object.h"
#include "platform/serial/JsonFwd.h"

namespace platform {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  static Color32 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  friend bool operator==(Color32, Color32) = default;
};

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D : public Object {
 public:
  // Fills a texture's pixels, run once, the first time they are needed.
  using Painter = std::function<void(Texture2D&)>;

  // A size below 1 becomes 1; pixels start opaque white.
  Texture2D(int width, int height, std::string name = "Texture");
  // Its size is known at once; `painter` runs (on opaque white pixels) only
  // when the pixels are first read, set or uploaded, since most pictures are
  // never drawn headless.
  Texture2D(int width, int height, std::string name, Painter painter);

  int width() const { return width_; }
  int height() const { return height_; }
  // Out-of-range coordinates clamp to the edge.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  const std::vector<Color32>& pixels() const {
    EnsurePainted();
    return pixels_;
  }
  // Whether the pixels exist yet (a deferred painter has run or there was none).
  bool painted() const { return !painter_; }
  // Marks the pixels changed, so the GPU copy is refreshed.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }

  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  // The recipe it was painted from; empty for one made in code.
  std::string assetPath;

  static std::shared_ptr<Texture2D> White();
  // A two-band ramp: the toon shader's default light ramp.
  static std::shared_ptr<Texture2D> DefaultRamp();
  // A white disc whose alpha falls off towards the rim: the default particle.
  static std::shared_ptr<Texture2D> SoftCircle();

 private:
  void EnsurePainted() const {
    if (painter_) PaintNow();
  }
  void PaintNow() const;

  int width_, height_;
  mutable std::vector<Color32> pixels_;
  mutable Painter painter_;
  uint64_t version_ = 1;
};

// In content a texture is the path of a texture recipe under the resources.
bool FromJson(const serial::Json& j, std::shared_ptr<Texture2D>& out, serial::ReadContext& ctx);
void ToJson(const std::shared_ptr<Texture2D>& t, serial::Json& j);

}  // namespace platform
