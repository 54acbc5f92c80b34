// Runs the real executable in window mode and reads back its screenshot. Needs
// a display (run under `xvfb-run -a`); skipped without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// Warned after inlining, past the pop below, so for the whole file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/render/Window.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowModeTest, ScreenshotAfterFramesIsAPortraitFrameAtEightTenthsOfTheWindow) {
  std::string reason;
  if (!platform::Window::DisplayAvailable(&reason)) GTEST_SKIP() << "no display: " << reason;
  fs::path exe = fs::path(GATERUN_BINARY_DIR) / "gaterun";
  if (!fs::exists(exe)) GTEST_SKIP() << "gaterun is not built";

  fs::path dir = fs::temp_directory_path() / ("gaterun-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path png = dir / "shot.png";
  std::string cmd = "'" + exe.string() + "' --frames 5 --save-dir '" + dir.string() +
                    "' --screenshot '" + png.string() + "' > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0);
  int w = 0, h = 0, channels = 0;
  ASSERT_TRUE(stbi_info(png.string().c_str(), &w, &h, &channels)) << "no PNG at " << png;
  EXPECT_NEAR(static_cast<float>(w) / h, 9.0f / 16.0f, 0.01f);
  // The window asks for 540x960 (less on a small display), drawn at 0.8 of it.
  EXPECT_LE(w, 432);
  EXPECT_LE(h, 768);
  fs::remove_all(dir);
}

}  // namespace
