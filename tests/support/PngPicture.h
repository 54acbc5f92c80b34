// A PNG read back for the screenshot tests: RGB pixels and the share of a
// region's pixels that pass a colour test.
#pragma once

#include <string>

namespace testsupport {

struct Picture {
  int w = 0, h = 0;
  unsigned char* px = nullptr;

  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture();

  // Replaces what was held; false (and no pixels) when the file is missing
  // or not an image.
  bool Load(const std::string& path);

  // Share of the pixels in a band (fractions of the height, from the top)
  // and columns (fractions of the width) that pass `test`.
  template <class F>
  float Share(float top, float bottom, float left, float right, F test) const {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y)
      for (int x = static_cast<int>(left * w); x < static_cast<int>(right * w); ++x) {
        const unsigned char* p = px + (y * w + x) * 3;
        hits += test(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f) ? 1 : 0;
        ++all;
      }
    return all ? static_cast<float>(hits) / all : 0;
  }
  template <class F>
  float Share(F test) const {
    return Share(0, 1, 0, 1, test);
  }
};

}  // namespace testsupport
