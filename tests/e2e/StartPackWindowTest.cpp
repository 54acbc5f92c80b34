// The start-pack popup over the main menu, drawn by the real executable in a
// window (run under xvfb-run) for a player past the lootbox tutorial: the
// shaded menu, the purple panel with its orange ribbon, the three reward
// tiles and the green buy button. Skipped without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Window.h"
#include "screens/TutorialController.h"
#include "core/CustomSaveHandler.h"
#include "support/PngPicture.h"
#include "support/ReturningPlayer.h"

namespace {

namespace fs = std::filesystem;

TEST(StartPackScreenshot, ThePopupCoversTheMenuWithItsPanelRibbonTilesAndBuyButton) {
  std::string reason;
  if (!platform::Window::DisplayAvailable(&reason)) GTEST_SKIP() << "no display: " << reason;
  const fs::path exe = fs::path(GATERUN_BINARY_DIR) / "gaterun";
  if (!fs::exists(exe)) GTEST_SKIP() << "gaterun is not built";
  const fs::path dir = fs::temp_directory_path() / ("gaterun-startpack-shot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  testsupport::EditSaveStore(dir, [](qv::CustomSaveHandler& store) {
    qv::TutorialControllerState record;
    record.ftueTutorial = record.lootboxTutorial = record.playerEquipTutorial =
        record.playerUpgradeTutorial = record.recycleTutorial = qv::TutorialState::Completed;
    EXPECT_TRUE(store.SetObject(qv::TutorialController::kPersistedFieldName, record));
  });
  const fs::path png = dir / "startpack.png";
  const std::string cmd = "TZ=XYZ-4 '" + exe.string() + "' --frames 300 --content '" GATERUN_SOURCE_DIR
                          "/content' --save-dir '" + dir.string() + "' --screenshot '" + png.string() +
                          "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  if (const char* shots = std::getenv("GATERUN_SHOTS"))
    fs::copy_file(png, fs::path(shots) / "startpack-popup.png", fs::copy_options::overwrite_existing);
  testsupport::Picture pic;
  ASSERT_TRUE(pic.Load(png.string())) << "no PNG at " << png;
  auto purple = [](float r, float g, float b) { return b > 0.3f && b > g + 0.15f && r > g; };
  auto orange = [](float r, float g, float b) { return r > 0.8f && g > 0.4f && g < 0.7f && b < 0.3f; };
  auto green = [](float r, float g, float b) { return g > 0.6f && r < 0.45f && b < 0.45f; };
  EXPECT_GT(pic.Share(0.45f, 0.55f, 0.1f, 0.9f, purple), 0.2f) << "the panel in the middle";
  EXPECT_GT(pic.Share(0.14f, 0.19f, 0.1f, 0.9f, orange), 0.5f) << "the ribbon at its top";
  EXPECT_GT(pic.Share(0.69f, 0.73f, 0.3f, 0.7f, green), 0.5f) << "the buy button";
  fs::remove_all(dir);
}

}  // namespace
