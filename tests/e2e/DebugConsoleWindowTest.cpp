// The debug console drawn by the real executable in a window (run under
// xvfb-run) over the main menu of a returning player, opened at start with
// --debug-console: its dark panel with the blue category headers across the
// top of the menu, which the same session without the flag does not show.
// Skipped without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Window.h"
#include "support/PngPicture.h"
#include "support/ReturningPlayer.h"

namespace {

namespace fs = std::filesystem;

bool Dark(float r, float g, float b) { return r < 0.12f && g < 0.12f && b < 0.12f; }
// The headers' and the title bar's blue over the dark panel.
bool HeaderBlue(float r, float g, float b) { return b > 0.3f && b > r + 0.12f && g > r; }

TEST(DebugConsoleScreenshot, TheConsoleLiesOverTheMenuWithItsCategoryHeaders) {
  std::string reason;
  if (!platform::Window::DisplayAvailable(&reason)) GTEST_SKIP() << "no display: " << reason;
  const fs::path exe = fs::path(GATERUN_BINARY_DIR) / "gaterun";
  if (!fs::exists(exe)) GTEST_SKIP() << "gaterun is not built";
  const fs::path dir = fs::temp_directory_path() / ("gaterun-console-shot-" + std::to_string(::getpid()));
  struct Shot {
    const char* name;
    const char* flag;
  } shots[] = {{"plain", ""}, {"console", " --debug-console"}};
  testsupport::Picture pictures[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path saves = dir / shots[i].name;
    fs::create_directories(saves);
    testsupport::SaveFirstRunCompleted(saves);
    const fs::path png = dir / (std::string(shots[i].name) + ".png");
    const std::string cmd = "TZ=XYZ-4 '" + exe.string() + "' --frames 300" + shots[i].flag +
                            " --content '" GATERUN_SOURCE_DIR "/content' --save-dir '" + saves.string() +
                            "' --screenshot '" + png.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << shots[i].name;
    if (const char* keep = std::getenv("GATERUN_SHOTS"))
      fs::copy_file(png, fs::path(keep) / (std::string("debug-console-") + shots[i].name + ".png"),
                    fs::copy_options::overwrite_existing);
    ASSERT_TRUE(pictures[i].Load(png.string())) << "no PNG at " << png;
  }
  const testsupport::Picture& plain = pictures[0];
  const testsupport::Picture& console = pictures[1];
  // The panel spans the width from the top, over about two thirds of the height.
  EXPECT_GT(console.Share(0.1f, 0.6f, 0.05f, 0.95f, Dark), 0.5f) << "the console's panel";
  EXPECT_LT(plain.Share(0.1f, 0.6f, 0.05f, 0.95f, Dark), 0.3f) << "the menu alone is not dark there";
  EXPECT_GT(console.Share(0.0f, 0.6f, 0.02f, 0.98f, HeaderBlue), 0.03f) << "title bar and headers";
  // Below the panel the menu shows as it does without the console.
  EXPECT_NEAR(console.Share(0.85f, 1.0f, 0.0f, 1.0f, Dark), plain.Share(0.85f, 1.0f, 0.0f, 1.0f, Dark), 0.05f);
  fs::remove_all(dir);
}

}  // namespace
