#pragma once
// Content guarantees that run generation relies on: every world has a run
// length of at least 2 and an upgrade-floor entry, its catalogue has every
// level list a run takes fixed floors from, and every recipe's pool fills
// every floor of a run of the world's length, whatever the draws. Then no
// floor of a generated run is ever empty. Used by content-check.
#include <functional>
#include <string>
#include <vector>

#include "run/NewWorldSettings.h"
#include "run/ShortRunSettings.h"

namespace qv {

class WorldCollection;

struct RunContentProblem {
  std::string key;  // e.g. "runs[1]" or "runLength[2]"
  std::string reason;
};

// One world's catalogue against its run length L.
std::vector<RunContentProblem> CheckCatalogueFills(const NewWorldSettings& catalogue, int L,
                                                   const ShortRunSettings& settings);
// Every kind that `levels` place has a template in `catalogue`, the one that
// builds them, except the kinds the loader lays by its own choice (the
// ground, the gateways: `laidByLoader`). A missing kind is reported once per
// level; the floor would be built without it.
std::vector<RunContentProblem> CheckPlacedKinds(const NewWorldSettings& catalogue, const LevelList& levels,
                                                const std::function<bool(LevelEntityType)>& laidByLoader);

// Every world of the collection (plain and variant content) against the settings.
// `where` receives the file the problem belongs to.
struct LocatedRunProblem {
  std::string file;  // "settings/GameSettings.json", or the catalogue's resource path
  RunContentProblem problem;
};
std::vector<LocatedRunProblem> CheckWorldRuns(const WorldCollection& worlds,
                                              const ShortRunSettings& settings);

}  // namespace qv
