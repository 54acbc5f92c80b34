#pragma once
// Checks of the authored upgrade content that a file-by-file read cannot
// see: one weight row per rarity, a modifier on every shot upgrade, an icon
// picture for every icon shape, a definition for every type a world or
// the first run offers, and three scripted cards on each upgrade floor of the
// first run.
#include <string>
#include <vector>

namespace qv {

class GameSettings;
class WorldCollection;

struct UpgradeContentProblem {
  std::string file;
  std::string key;
  std::string reason;
};

std::vector<UpgradeContentProblem> CheckUpgradeContent(const GameSettings& settings,
                                                       const WorldCollection& worlds);

}  // namespace qv
