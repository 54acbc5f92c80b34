#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/ContentCopy.h"
#include "support/ToolRun.h"

namespace {

using Launch = testsupport::ToolRun;

// One headless launch of the built game with its stores in `saves`. The
// clock's zone lies outside the consent window, so nobody has to answer the
// consent popup.
Launch RunGame(const std::filesystem::path& saves, int frames,
               const std::filesystem::path& content = GATERUN_SOURCE_DIR "/content") {
  setenv("TZ", "XYZ-4", 1);
  return testsupport::RunTool("gaterun", {"--headless", "--verbose", "--frames",
                                          std::to_string(frames), "--content", content.string(),
                                          "--save-dir", saves.string()});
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

// A picture asked of a session that has no window to draw in is not taken:
// the launch says so and ends with exit code 1, never as if it were written.
TEST(Boot, AScreenshotWithoutAWindowIsReportedAndFailsTheLaunch) {
  namespace fs = std::filesystem;
  const fs::path saves = fs::path(testing::TempDir()) / ("gaterun-e2e-noshot-" + std::to_string(getpid()));
  fs::remove_all(saves);
  const fs::path png = saves / "shot.png";
  const Launch launch = testsupport::RunTool(
      "gaterun", {"--headless", "--frames", "30", "--content", GATERUN_SOURCE_DIR "/content", "--save-dir",
                  saves.string(), "--screenshot", png.string()});
  EXPECT_EQ(launch.exitCode, 1) << launch.output;
  EXPECT_TRUE(Has(launch, "not written: no window to draw in")) << launch.output;
  EXPECT_FALSE(fs::exists(png));
  fs::remove_all(saves);
}

// A settings file start-up cannot go on without, replaced (or left out).
struct SettingsCase {
  const char* name;
  const char* settings;  // null: no file
  const char* fragment;
};

// The launch on the real content with `file` as the case has it ends with
// exit code 1 and one line: the case's fragment and why it is fatal.
void ExpectStartStopsWithOneLine(const std::string& file, const SettingsCase& c, const char* why) {
  SCOPED_TRACE(file + " " + c.name);
  std::optional<std::string> text;
  if (c.settings) text = c.settings;
  const std::string name = std::filesystem::path(file).stem().string() + "-" + c.name;
  const std::filesystem::path content =
      testsupport::ContentWith(name, GATERUN_SOURCE_DIR "/content", {{file, text}});
  const std::filesystem::path saves = std::filesystem::path(testing::TempDir()) / ("gaterun-e2e-saves-" + name);
  std::filesystem::remove_all(saves);
  const Launch launch = RunGame(saves, 10, content);
  EXPECT_EQ(launch.exitCode, 1) << launch.output;
  EXPECT_TRUE(Has(launch, c.fragment)) << launch.output;
  EXPECT_TRUE(Has(launch, why)) << launch.output;
  std::size_t lines = 0;
  for (char ch : launch.output) lines += ch == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 1u) << launch.output;
  std::filesystem::remove_all(content);
  std::filesystem::remove_all(saves);
}

// Without usable save-store settings the game would run on and never save:
// start-up ends with one line and exit code 1 instead.
TEST(Boot, MissingOrMistypedStoreSettingsEndStartUpWithOneLine) {
  const SettingsCase cases[] = {
      {"missing", nullptr, "SaveStoreSettings.json is missing"},
      {"empty-key", R"({"AppKey": "", "SaveKey": "x"})", "AppKey: no app key"},
      {"mistyped-key", R"({"AppKey": 12345, "SaveKey": "x"})", "AppKey: expected"},
  };
  for (const SettingsCase& c : cases)
    ExpectStartStopsWithOneLine("settings/SaveStoreSettings.json", c, "the game cannot save without it");
}

// The game's rules and numbers cannot be guessed: a settings file that is
// missing, unreadable or holds a wrong type ends start-up with one line and
// exit code 1, where it would once start a game built on defaults.
TEST(Boot, MissingUnreadableOrMistypedGameSettingsEndStartUpWithOneLine) {
  const SettingsCase cases[] = {
      {"missing", nullptr, "GameSettings.json is missing"},
      {"unreadable", "{\"energySettings\": {", "GameSettings.json: parse error"},
      {"not-an-object", "[1, 2, 3]", "GameSettings.json: expected an object, got array"},
      {"mistyped-key", R"({"FTUESettings": {"minimumPlayerLevelForEvents": "five"}})",
       "FTUESettings.minimumPlayerLevelForEvents: expected an integer"},
  };
  for (const SettingsCase& c : cases)
    ExpectStartStopsWithOneLine("settings/GameSettings.json", c, "the game cannot be played without it");
}

}  // namespace
