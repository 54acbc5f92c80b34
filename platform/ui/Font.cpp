#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/log/Log.h"
#include "platform/render/Texture2D.h"

namespace platform {

namespace {
constexpr int kAtlasSize = 1024;
constexpr float kBakeSize = 48.0f;
constexpr int kFirst = 32, kCount = 224;  // Latin-1: U+0020..U+00FF
}  // namespace

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float unitScale = 0;  // font units to one pixel of size
  stbtt_packedchar packed[kCount]{};
  std::shared_ptr<Texture2D> atlas;
};

Font& Font::Default() {
  static Font font(kDefaultPath);
  return font;
}

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
  std::ifstream in(path, std::ios::binary);
  if (in) impl_->data.assign(std::istreambuf_iterator<char>(in), {});
  if (impl_->data.empty() || !stbtt_InitFont(&impl_->info, impl_->data.data(),
                                             stbtt_GetFontOffsetForIndex(impl_->data.data(), 0))) {
    log::Write(LogLevel::Error, "[UI] Font '" + path + "' cannot be read; texts will not be drawn");
    return;
  }
  loaded_ = true;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
  // Sizes are the em height, as font sizes are.
  impl_->unitScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
  ascent_ = static_cast<float>(asc) * impl_->unitScale;
  descent_ = static_cast<float>(desc) * impl_->unitScale;
  lineGap_ = static_cast<float>(gap) * impl_->unitScale;

  std::vector<unsigned char> bitmap(static_cast<size_t>(kAtlasSize) * kAtlasSize);
  stbtt_pack_context pc;
  if (stbtt_PackBegin(&pc, bitmap.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
    stbtt_PackSetOversampling(&pc, 2, 2);
    stbtt_PackFontRange(&pc, impl_->data.data(), 0, STBTT_POINT_SIZE(kBakeSize), kFirst, kCount,
                        impl_->packed);
    stbtt_PackEnd(&pc);
  }
  // Layout needs only the glyph metrics; the atlas pixels are filled when
  // a text is first drawn.
  impl_->atlas = std::make_shared<Texture2D>(
      kAtlasSize, kAtlasSize, "FontAtlas", [bitmap = std::move(bitmap)](Texture2D& tex) {
        for (int y = 0; y < kAtlasSize; ++y)
          for (int x = 0; x < kAtlasSize; ++x) {
            // Texture rows go bottom-up; the baked bitmap top-down.
            float a = bitmap[static_cast<size_t>(y) * kAtlasSize + x] / 255.0f;
            tex.SetPixel(x, kAtlasSize - 1 - y, {1, 1, 1, a});
          }
      });
  impl_->atlas->Apply();
}

Font::~Font() = default;

float Font::Advance(char32_t cp, float size) const {
  if (!loaded_) return cp == U' ' ? 0.3f * size : 0.55f * size;
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
  return static_cast<float>(adv) * impl_->unitScale * size;
}

float Font::Kerning(char32_t a, char32_t b, float size) const {
  if (!loaded_) return 0;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a),
                                                          static_cast<int>(b))) *
         impl_->unitScale * size;
}

bool Font::Glyph(char32_t cp, float size, GlyphQuad& out) const {
  if (!loaded_ || cp < kFirst || cp >= static_cast<char32_t>(kFirst + kCount) || cp == U' ')
    return false;
  const stbtt_packedchar& pcd = impl_->packed[cp - kFirst];
  if (pcd.x1 <= pcd.x0) return false;
  float s = size / kBakeSize;
  // Offsets are y down from the baseline; ours are y up.
  out.min = {pcd.xoff * s, -pcd.yoff2 * s};
  out.max = {pcd.xoff2 * s, -pcd.yoff * s};
  float inv = 1.0f / kAtlasSize;
  out.uvMin = {pcd.x0 * inv, 1 - pcd.y1 * inv};
  out.uvMax = {pcd.x1 * inv, 1 - pcd.y0 * inv};
  return true;
}

const Texture2D* Font::atlas() const { return impl_->atlas.get(); }

}  // namespace platform
