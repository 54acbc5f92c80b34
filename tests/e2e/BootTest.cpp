#include <gtest/gtest.h>

#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Launch {
  int exitCode = -1;
  std::string log;
};

// One headless launch of the built game with its stores in `saves`.
Launch RunGame(const std::filesystem::path& saves, int frames) {
  const std::string binary = GATERUN_BINARY_DIR "/gaterun";
  EXPECT_TRUE(std::filesystem::exists(binary)) << "build the gaterun target first";
  const std::filesystem::path out = saves.parent_path() / "gaterun-e2e-log.txt";
  const std::string command = "'" + binary + "' --headless --verbose --frames " +
                              std::to_string(frames) +
                              " --content '" GATERUN_SOURCE_DIR "/content' --save-dir '" +
                              saves.string() + "' > '" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  Launch launch;
  launch.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  launch.log = text.str();
  return launch;
}

bool Has(const Launch& launch, const std::string& fragment) {
  return launch.log.find(fragment) != std::string::npos;
}

TEST(Boot, BootsIntoTheMainSceneAndTheSecondLaunchFindsTheFirstSave) {
  const std::filesystem::path saves =
      std::filesystem::path(testing::TempDir()) / "gaterun-e2e-saves";
  std::filesystem::remove_all(saves);

  const Launch first = RunGame(saves, 120);
  ASSERT_EQ(first.exitCode, 0) << first.log;
  EXPECT_TRUE(Has(first, "[App Processes] Process SceneLoadProcess was completed!")) << first.log;
  EXPECT_TRUE(Has(first, "[App Processes] All processes finished!")) << first.log;
  // Only a hub whose Restart marked the game started saves on quit.
  EXPECT_TRUE(Has(first, "Saving on Quit")) << "the main scene's hub did not start:\n" << first.log;
  EXPECT_FALSE(Has(first, "[SaveGame] Found a save of version")) << first.log;
  EXPECT_TRUE(std::filesystem::exists(saves / "preferences.sqlite"));

  const Launch second = RunGame(saves, 120);
  ASSERT_EQ(second.exitCode, 0) << second.log;
  EXPECT_TRUE(Has(second, std::string("[SaveGame] Found a save of version ") + GATERUN_VERSION))
      << second.log;
  EXPECT_FALSE(Has(second, "could not be read")) << second.log;
}

}  // namespace
