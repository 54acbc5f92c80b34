#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ToolRun.h"

namespace {

using Launch = testsupport::ToolRun;

// One headless launch of the built game with its stores in `saves`. The
// clock's zone lies outside the consent window, so nobody has to answer the
// consent popup.
Launch RunGame(const std::filesystem::path& saves, int frames) {
  setenv("TZ", "XYZ-4", 1);
  return testsupport::RunTool("gaterun", {"--headless", "--verbose", "--frames",
                                          std::to_string(frames), "--content",
                                          GATERUN_SOURCE_DIR "/content", "--save-dir",
                                          saves.string()});
}

bool Has(const Launch& launch, const std::string& fragment) {
  return launch.output.find(fragment) != std::string::npos;
}

TEST(Boot, BootsIntoTheMainSceneAndTheSecondLaunchFindsTheFirstSave) {
  const std::filesystem::path saves =
      std::filesystem::path(testing::TempDir()) / ("gaterun-e2e-saves-" + std::to_string(getpid()));
  std::filesystem::remove_all(saves);

  const Launch first = RunGame(saves, 120);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_TRUE(Has(first, "[App Processes] Process SceneLoadProcess was completed!")) << first.output;
  EXPECT_TRUE(Has(first, "[App Processes] All processes finished!")) << first.output;
  // Only a hub whose Restart marked the game started saves on quit.
  EXPECT_TRUE(Has(first, "Saving on Quit")) << "the main scene's hub did not start:\n" << first.output;
  EXPECT_FALSE(Has(first, "[SaveGame] Found a save of version")) << first.output;
  EXPECT_TRUE(std::filesystem::exists(saves / "preferences.sqlite"));

  const Launch second = RunGame(saves, 120);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(Has(second, std::string("[SaveGame] Found a save of version ") + GATERUN_VERSION))
      << second.output;
  EXPECT_FALSE(Has(second, "could not be read")) << second.output;
}

}  // namespace
