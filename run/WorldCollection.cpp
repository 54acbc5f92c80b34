/*
 * Counts a world's bosses, finds worlds by name and takes over remote difficulty curves only when
 * the whole list reads and passes its check.
 */
#include "run/WorldCollection.h"

#include <cctype>

#include "platform/serial/Json.h"
#include "toolkit/DevLog.h"

namespace qv {

int WorldSettings::BossCount() const {
  // A missing content or catalogue link counts as 0 bosses instead of failing.
  const WorldData* data = worldData.get();
  const NewWorldSettings* catalogue = data ? data->worldSettings.get() : nullptr;
  return catalogue ? static_cast<int>(catalogue->bossLevels.size()) : 0;
}

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Equal lengths are settled first, so the loop can index b by the size of a.
  if (a.size() != b.size()) return false;
  // The cast to unsigned char matters because std::tolower is undefined for most negative values,
  // which a plain char may hold.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

WorldSettings* WorldCollection::GetWorldSettingsByID(const std::string& nameAsId) {
  for (WorldSettings& world : worlds)
    if (SameIgnoringCase(world.worldName, nameAsId)) return &world;
  return nullptr;
}

std::vector<std::string> WorldCollection::GetWorldNames() const {
  std::vector<std::string> names;
  for (const WorldSettings& world : worlds) names.push_back(world.worldName);
  return names;
}

}  // namespace qv

namespace qv {

bool WorldCollection::ApplyRemoteCurves(WorldSettings& world, const platform::serial::Json& curves) {
  // The payload is read into a separate list, so a failure partway leaves the world's own curves
  // untouched.
  std::vector<MilestoneConfiguration> read;
  platform::serial::ReadContext ctx("world_config " + world.worldName);
  ctx.SetLogging(false);
  std::string problem;
  if (!platform::serial::ReadJson(curves, read, ctx))
    problem = "the curves do not read";
  else
    problem = InternalUpgradeListProblem(read);
  if (!problem.empty()) {
    DevLog::LogError(nullptr, "[Remote Config] " + world.worldName +
                                  " keeps its difficulty curves: " + problem);
    return false;
  }
  world.internalUpgradeSettings = std::move(read);
  return true;
}

}  // namespace qv
