// Damaged content never leaves a game that cannot be played: the launched
// game, played by its autoplay pilot on a copy of the content with one file
// damaged, says what is wrong in a line and still ends every run it starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/ContentCopy.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Reads a floor as the levels target built it, in binary so that its bytes come through unchanged.
// A file that cannot be opened gives an empty string, which the size check at the start of the
// test turns into a failure.
std::string CompiledLevel(const std::string& reference) {
  std::ifstream in(fs::path(GATERUN_BINARY_DIR) / "content/levels" / (reference + ".bytes"),
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The layer comes as text, not as an int, so that a number too large for an int can be written
// into the JSON. The rest of the template stays as authored.
std::string HeroOnLayer(const std::string& layer) {
  std::ifstream in(fs::path(GATERUN_SOURCE_DIR) / "content/resources/Player/Hero.json");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Matched character by character, spacing included, and only the first match is replaced.
  // Without a match the expectation below fails and the template is returned unchanged.
  const std::string authored = "\"layer\": 11";
  const auto at = text.find(authored);
  EXPECT_NE(at, std::string::npos) << "the hero's template no longer starts with its layer";
  if (at != std::string::npos) text.replace(at, authored.size(), "\"layer\": " + layer);
  return text;
}

// The first run's compiled floors from `first` to its last, each damaged.
std::vector<testsupport::ContentReplacement> EveryFirstRunFloorFrom(int first) {
  std::vector<testsupport::ContentReplacement> damage;
  for (int floor = first; floor <= 11; ++floor) {
    // File names carry two digits: floor 2 gives "02", floor 11 gives "11".
    const std::string number = (floor < 10 ? "0" : "") + std::to_string(floor);
    damage.push_back({"levels/ftue/FirstRun" + number + ".bytes", std::string("\x01\x02\x03", 3)});
  }
  return damage;
}

TEST(BadContent, EveryRunStillEndsAndTheLogSaysWhatIsDamaged) {
  const std::string whole = CompiledLevel("ftue/FirstRun03");
  // Half of a missing or tiny file would not be a truncated floor, so the test stops here before
  // any launch.
  ASSERT_GT(whole.size(), 200u) << "build the levels target first";
  struct Case {
    const char* name;
    std::vector<testsupport::ContentReplacement> damage;
    std::vector<std::string> fragments;
  };
  const std::vector<Case> cases = {
      {"garbage-floor",
       {{"levels/ftue/FirstRun03.bytes", std::string("not a level file")}},
       {"FirstRun03.bytes of FirstRun03 is damaged", "Failed to initialize level.",
        "Floor 3 cannot be built; the run goes on on floor 4"}},
      {"truncated-floor",
       {{"levels/ftue/FirstRun03.bytes", whole.substr(0, whole.size() / 2)}},
       {"FirstRun03.bytes of FirstRun03 is damaged", "Floor 3 cannot be built; the run goes on on floor 4"}},
      // No floor after floor 1 builds: the run ends, the menu comes back, the next run is played.
      {"every-later-floor", EveryFirstRunFloorFrom(2),
       {"FirstRun02.bytes of FirstRun02 is damaged", "FirstRun11.bytes of FirstRun11 is damaged",
        "\"run\":1,", "\"outcome\":\"floor_failed\""}},
      {"hero-layer",
       {{"resources/Player/Hero.json", HeroOnLayer("1099511627776")}},
       {"Hero.json: layer: number 1099511627776 is out of range"}},
  };
  // Set before the launches, with a zone outside the consent window, so that no consent popup
  // waits for an answer.
  setenv("TZ", "XYZ-4", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path content =
        testsupport::ContentWith(std::string("bad-") + c.name, GATERUN_SOURCE_DIR "/content", c.damage);
    const fs::path saves = fs::path(testing::TempDir()) /
                           ("gaterun-bad-content-" + std::string(c.name) + "-" + std::to_string(getpid()));
    // Each case starts without a save, so its first run is a fresh install's and goes over the
    // FirstRun floors damaged above.
    fs::remove_all(saves);
    const testsupport::ToolRun launch = testsupport::RunTool(
        "gaterun", {"--headless", "--autoplay", "--runs", "2", "--seed", "3", "--content", content.string(),
                    "--save-dir", saves.string()});
    EXPECT_EQ(launch.exitCode, 0) << launch.output;
    int runLines = 0;
    std::istringstream in(launch.output);
    // Only lines that begin with {"run": count; the same text further along a line does not.
    for (std::string line; std::getline(in, line);) runLines += line.rfind("{\"run\":", 0) == 0 ? 1 : 0;
    // A run cut short by a floor that cannot be built must still print its line, so two are
    // expected in every case.
    EXPECT_EQ(runLines, 2) << launch.output;
    EXPECT_NE(launch.output.find("autoplay: 2 runs"), std::string::npos) << launch.output;
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(launch.output.find(fragment), std::string::npos) << fragment << "\n" << launch.output;
    fs::remove_all(content);
    fs::remove_all(saves);
  }
}

}  // namespace
