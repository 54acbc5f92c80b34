/*
 * Sums a difficulty curve level by level and judges whether one curve, or a world's whole list, is
 * fit for use. The multiplier and the progress both find their band through GetMilestone, which
 * relies on milestoneLevels being ascending. Problem holds the checks on a single curve:
 * SanityCheck logs its answer, and InternalUpgradeListProblem runs it on the curves of a list and
 * adds rules on count, position and milestones.
 */
#include "run/MilestoneConfiguration.h"

#include <cmath>
#include <limits>

#include "toolkit/DevLog.h"

namespace qv {

// Starts from baseValue and adds one step per level, so a level of 0 or below yields baseValue.
// With milestones {2, 4}, base 1, increases {0.5, 1}, bonuses {2, 3} and infinite increase 0.25,
// levels 1 to 5 give 1.5, 4, 5, 9 and 9.25.
float MilestoneConfiguration::GetMultiplierAtLevel(int level) const {
  if (milestoneLevels.empty() || bonusIncrease.size() != milestoneLevels.size() ||
      increaseValues.size() != milestoneLevels.size())
    return std::numeric_limits<float>::quiet_NaN();
  float value = baseValue;
  const int last = milestoneLevels.back();
  for (int l = 1; l <= level; ++l) {
    const int k = GetMilestone(l);
    // Past the last milestone GetMilestone still answers the last band, so the equality test keeps
    // its bonus from being added again.
    if (k >= 0 && milestoneLevels[static_cast<size_t>(k)] == l)
      value += bonusIncrease[static_cast<size_t>(k)];
    // A milestone's own level still takes the step of the band it closes, on top of the bonus.
    const float step = l <= last ? increaseValues[static_cast<size_t>(k)] : infiniteIncrease;
    value += step;
  }
  return value;
}

int MilestoneConfiguration::GetMilestone(int level) const {
  const int count = static_cast<int>(milestoneLevels.size());
  int result = count - 1;
  // Scanning down and overwriting result leaves the lowest index whose milestone is not below the
  // level: with {5, 10}, level 5 gives 0 and level 6 gives 1.
  for (int index = count - 1; index >= 0; --index) {
    if (milestoneLevels[static_cast<size_t>(index)] < level) break;
    result = index;
  }
  return result;
}

int MilestoneConfiguration::IsLevelMilestone(int level) const {
  for (size_t i = 0; i < milestoneLevels.size(); ++i)
    if (milestoneLevels[i] == level) return static_cast<int>(i);
  return -1;
}

// With milestones {5, 10}, level 7 gives (7 - 5) / (10 - 5) = 0.4. Level 5 gives 0, as the next
// band starts there, while level 10 and beyond give 1.
float MilestoneConfiguration::GetMilestoneProgress(int level) const {
  if (milestoneLevels.empty() || level >= milestoneLevels.back()) return 1;
  const int k = GetMilestone(level);
  const int milestone = milestoneLevels[static_cast<size_t>(k)];
  if (milestone == level) return 0;
  const int previous = k > 0 ? milestoneLevels[static_cast<size_t>(k - 1)] : 0;
  if (milestone == previous) return 1;  // a repeated milestone has no width
  return static_cast<float>(level - previous) / static_cast<float>(milestone - previous);
}

bool MilestoneConfiguration::CanUpgrade(int currentLevel) const {
  if (!stopAtLastMilestone) return true;
  if (milestoneLevels.empty()) return false;
  return currentLevel < milestoneLevels.back();
}

std::string MilestoneConfiguration::UniqueID() const {
  return std::string(platform::serial::EnumToName(upgradeID));
}

std::string MilestoneConfiguration::Problem() const {
  // Lengths come first, because the level queries use one index for all three arrays.
  if (milestoneLevels.size() != increaseValues.size() ||
      milestoneLevels.size() != bonusIncrease.size())
    return "Internal upgrade arrays are not of the same size.";
  for (float v : increaseValues)
    if (v < 0) return "Internal upgrade array contains negative numbers.";
  for (int v : milestoneLevels)
    if (v < 0) return "Internal upgrade array contains negative numbers.";
  for (float v : bonusIncrease)
    if (v < 0) return "Internal upgrade array contains negative numbers.";
  if (baseValue < 0) return "Base value is a negative number.";
  if (infiniteIncrease < 0) return "Infinite increase is a negative number.";
  // Not-a-number passes every comparison above; a curve must stay finite.
  bool finite = std::isfinite(baseValue) && std::isfinite(infiniteIncrease);
  for (float v : increaseValues) finite = finite && std::isfinite(v);
  for (float v : bonusIncrease) finite = finite && std::isfinite(v);
  if (!finite) return "Internal upgrade curve holds a number that is not finite.";
  return {};
}

bool MilestoneConfiguration::SanityCheck() const {
  const std::string problem = Problem();
  if (problem.empty()) return true;
  DevLog::LogError(nullptr, problem);
  return false;
}

std::vector<MilestoneConfiguration> DefaultInternalUpgradeList() {
  std::vector<MilestoneConfiguration> list(kInternalUpgradeCount);
  for (int i = 0; i < kInternalUpgradeCount; ++i)
    list[static_cast<size_t>(i)].upgradeID = static_cast<InternalUpgradeID>(i);
  return list;
}

std::string InternalUpgradeListProblem(const std::vector<MilestoneConfiguration>& curves) {
  if (curves.size() != static_cast<size_t>(kInternalUpgradeCount))
    return "a world needs " + std::to_string(kInternalUpgradeCount) + " difficulty curves, not " +
           std::to_string(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    // The id doubles as the index, so a swapped or repeated id is refused here.
    if (static_cast<size_t>(curves[i].upgradeID) != i)
      return "difficulty curve " + std::to_string(i) + " is not " +
             std::string(platform::serial::EnumToName(static_cast<InternalUpgradeID>(i)));
    if (std::string problem = curves[i].Problem(); !problem.empty())
      return curves[i].UniqueID() + ": " + problem;
    // Three empty arrays pass Problem, yet the multiplier would be NaN, so a list straight from
    // DefaultInternalUpgradeList is refused here.
    if (curves[i].milestoneLevels.empty()) return curves[i].UniqueID() + " has no milestones";
  }
  return {};
}

}  // namespace qv
