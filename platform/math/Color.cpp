#include "platform/math/Color.h"

#include <cstdio>

namespace platform {
std::string Color::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r),
                static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
  return buf;
}
}  // namespace platform
