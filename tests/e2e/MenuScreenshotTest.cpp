// The main menu over the world map, drawn by the real executable in a
// window (run under xvfb-run); the screenshot is checked region by region
// for the top bar, the world panel with its texts, the map with the play
// button and the bottom bar. Skipped without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/PngPicture.h"
#include "support/ReturningPlayer.h"

#include "platform/render/Window.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Picture;

bool Dark(float r, float g, float b) { return r < 0.25f && g < 0.25f && b < 0.35f; }
bool White(float r, float g, float b) { return r > 0.85f && g > 0.85f && b > 0.85f; }
bool Grass(float r, float g, float b) { return g > r + 0.1f && g > b + 0.1f; }

TEST(MenuScreenshot, TheMainMenuShowsItsBarsPanelTextsAndTheMapWithAPlayButton) {
  std::string reason;
  if (!platform::Window::DisplayAvailable(&reason)) GTEST_SKIP() << "no display: " << reason;
  const fs::path exe = fs::path(GATERUN_BINARY_DIR) / "gaterun";
  if (!fs::exists(exe)) GTEST_SKIP() << "gaterun is not built";
  const fs::path dir = fs::temp_directory_path() / ("gaterun-menu-shot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A player past the first run, whom the game greets with the menu.
  testsupport::SaveFirstRunCompleted(dir);
  const fs::path png = dir / "menu.png";
  // Outside the consent window, so no consent popup covers the menu; past
  // the splash and loading fades.
  const std::string cmd = "TZ=XYZ-4 '" + exe.string() + "' --frames 240 --content '" GATERUN_SOURCE_DIR
                          "/content' --save-dir '" + dir.string() + "' --screenshot '" + png.string() +
                          "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Picture pic;
  ASSERT_TRUE(pic.Load(png.string())) << "no PNG at " << png;

  // The top bar: a dark strip with the counters' white texts.
  EXPECT_GT(pic.Share(0.0f, 0.1f, 0.0f, 1.0f, Dark), 0.4f);
  EXPECT_GT(pic.Share(0.0f, 0.1f, 0.25f, 0.85f, White), 0.01f);
  // The world panel below it: dark with its white title.
  EXPECT_GT(pic.Share(0.12f, 0.26f, 0.08f, 0.92f, Dark), 0.3f);
  EXPECT_GT(pic.Share(0.12f, 0.18f, 0.2f, 0.8f, White), 0.02f);
  // The map: grass around the first stop, and the green play button.
  EXPECT_GT(pic.Share(0.7f, 0.85f, 0.0f, 1.0f, Grass), 0.5f);
  EXPECT_GT(pic.Share(0.54f, 0.62f, 0.38f, 0.62f, [](float r, float g, float b) {
              return g > 0.7f && r < 0.55f && b < 0.55f;
            }),
            0.2f);
  // The bottom bar: dark, with the selected map tab lighter and its caption.
  EXPECT_GT(pic.Share(0.9f, 1.0f, 0.3f, 1.0f, Dark), 0.5f);
  EXPECT_GT(pic.Share(0.9f, 0.99f, 0.02f, 0.22f, [](float r, float, float b) { return b > 0.45f && r < 0.5f; }),
            0.2f);
  EXPECT_GT(pic.Share(0.9f, 1.0f, 0.0f, 1.0f, White), 0.01f);
  fs::remove_all(dir);
}

}  // namespace
