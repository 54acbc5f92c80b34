#pragma once
// Command line of the gaterun executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::app {

struct AppOptions {
  bool headless = false;
  bool autoplay = false;
  bool verbose = false;
  bool showHelp = false;
  bool showVersion = false;
  bool debugConsole = false;      // a window opens with the debug console shown
  bool saveSlots = false;         // the save-snapshot picker opens over the main menu
  std::optional<int> frames;      // stop after N frames
  int runs = 1;                   // autoplay runs
  std::optional<uint32_t> seed;   // random seed for repeatable runs
  std::string contentDir;         // empty: the content folder beside the binary
  std::string saveDir;            // empty: $XDG_DATA_HOME/gaterun
  std::string screenshot;         // PNG written after the last frame
  // Upgrade kinds the pilot takes before the first card, in this order of
  // preference (their names as the upgrade settings spell them).
  std::vector<std::string> autoplayCards;
};

struct ParseResult {
  AppOptions options;
  std::string error;  // set when the command line is wrong (exit code 2)
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace qv::app
