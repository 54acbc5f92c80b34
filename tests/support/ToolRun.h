#pragma once
// Runs one of the built programs (content-check, gaterun) and keeps its exit
// code and everything it printed.
#include <string>
#include <vector>

namespace testsupport {

struct ToolRun {
  int exitCode = -1;
  std::string output;
};

// `program` is a target name in the build folder; arguments are quoted.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments);

inline ToolRun RunContentCheck(const std::string& folder) {
  return RunTool("content-check", {folder});
}

}  // namespace testsupport
