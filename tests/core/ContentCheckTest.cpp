#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string output;
};

ToolRun RunContentCheck(const std::string& folder) {
  const std::string tool = GATERUN_BINARY_DIR "/content-check";
  EXPECT_TRUE(std::filesystem::exists(tool)) << "build the content-check target first";
  const std::filesystem::path out =
      std::filesystem::path(testing::TempDir()) /
      ("content-check-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
  const std::string command = "'" + tool + "' '" + folder + "' > '" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

TEST(ContentCheck, TheGamesContentPasses) {
  const ToolRun run = RunContentCheck(GATERUN_SOURCE_DIR "/content");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(ContentCheck, BadContentIsReportedByFileAndKey) {
  const ToolRun run = RunContentCheck(GATERUN_SOURCE_DIR "/tests/core/bad-content");
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> expected = {
      "settings/GameSettings.json: FTUESettings.minimumPlayerLevelForEvents: expected an integer",
      "settings/Broken.json: parse error at line 2",
      "resources/Game.json: serviceObjects[0]: no service type is named \"NoSuchService\"",
      "resources/Label.json: components[0].fields.stringFormat: ",
      "bundle/Enemies/Enemy1.json: components[0]: unknown component type 'NoSuchComponent'",
      "bundle/Enemies/Enemy1.json: children[0].template: no template 'Effects/Missing'",
      "addressables.json: picture: no resource \"Pictures/Missing\"",
      "levels/w0/Damaged.level:3: unknown entity kind \"G_Wal1\"",
      "levels/w0/NoGate.level: spawn: the spawn point lies outside the level's bounds",
      "levels/w0/NoGate.level: grid: no gateway",
  };
  for (const std::string& line : expected) {
    SCOPED_TRACE(line);
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
  }
  EXPECT_EQ(run.output.find("addressables.json: label:"), std::string::npos)
      << "an existing resource is fine";
}

}  // namespace
