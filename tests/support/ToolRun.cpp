#include "support/ToolRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string tool = std::string(GATERUN_BINARY_DIR) + "/" + program;
  EXPECT_TRUE(std::filesystem::exists(tool)) << "build the " << program << " target first";
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path out =
      std::filesystem::path(testing::TempDir()) /
      (program + "-" + (info ? std::string(info->name()) : "run") + "-" +
       std::to_string(getpid()) + ".txt");  // other builds on this machine run the same tests
  std::string command = "'" + tool + "'";
  for (const std::string& a : arguments) command += " '" + a + "'";
  command += " > '" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

}  // namespace testsupport
