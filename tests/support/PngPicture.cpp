#include "support/PngPicture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace testsupport {

Picture::~Picture() { stbi_image_free(px); }

bool Picture::Load(const std::string& path) {
  stbi_image_free(px);
  int channels = 0;
  px = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!px) w = h = 0;
  return px != nullptr;
}

}  // namespace testsupport
