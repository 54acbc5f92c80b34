// The command line; everything else is the game's (app/PlayGame.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/PlayGame.h"

int main(int argc, char** argv) {
  // Skips the program name: "gaterun --help" leaves one argument, "--help".
  std::vector<std::string> args(argv + 1, argv + argc);
  qv::app::ParseResult parsed = qv::app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "gaterun: %s\nTry 'gaterun --help'.\n", parsed.error.c_str());
    return 2;
  }
  qv::app::AppOptions options = parsed.options;
  // Help is tested before version, so giving both prints only the help and exits with 0; a parse
  // error beats either and exits with 2.
  if (options.showHelp) {
    std::fputs(qv::app::HelpText().c_str(), stdout);
    return 0;
  }
  if (options.showVersion) {
    std::printf("gaterun %s\n", GATERUN_VERSION);
    return 0;
  }
  return qv::app::PlayGame(options);
}
