#include "progression/MilestoneController.h"

#include "core/IRemoteController.h"
#include "progression/RewardController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::vector<std::string> MilestoneReward::RewardTypes() { return RewardTypeNames(); }

std::vector<MilestoneSetting> MilestoneSettings::GetUnlockedMilestones(int highestCompleted,
                                                                       int highestClaimed) const {
  std::vector<MilestoneSetting> out;
  for (const MilestoneSetting& s : milestoneSettings)
    if (s.floor > highestClaimed && s.floor <= highestCompleted) out.push_back(s);
  return out;
}

std::vector<MilestoneSetting> MilestoneSettings::GetLockedMilestones(int highestReached,
                                                                     int highestClaimed) const {
  std::vector<MilestoneSetting> out;
  for (const MilestoneSetting& s : milestoneSettings)
    if (s.floor > highestClaimed && s.floor > highestReached) out.push_back(s);
  return out;
}

MilestonesRemoteConfig* MilestonesRemoteConfigCollection::GetCollectionConfigValue(const std::string& id) {
  if (id.empty()) return nullptr;
  for (MilestonesRemoteConfig& entry : milestoneSettings)
    if (SameIgnoringCase(entry.worldName, id)) return &entry;
  return nullptr;
}

bool MilestonesRemoteConfigCollection::SanityCheck() const {
  for (const MilestonesRemoteConfig& entry : milestoneSettings) {
    if (entry.worldName.empty()) {
      DevLog::Log(nullptr, "A milestone remote setting has no name");
      return false;
    }
    for (const MilestoneSetting& s : entry.worldMilestoneSettings) {
      if (s.floor <= 0) {
        DevLog::LogError(nullptr, "Milestones floor value cannot be lower or equal than 0");
        return false;
      }
      for (const MilestoneReward& r : s.rewards)
        if (r.amount <= BigValue(0)) return false;
    }
  }
  return true;
}

bool MilestonesRemoteConfigSettings::ReadWrappedRemoteSettings(IRemoteController* remote) {
  if (!remote) {
    DevLog::LogWarning(nullptr, std::string("Remote controller is not present. Default settings for ") +
                                    MileStonesRemoteConfigDataWrapper::kFieldName + " will be used");
    return false;
  }
  if (!newData) return false;
  MileStonesRemoteConfigDataWrapper wrapper;
  if (!remote->ReadFromJSON<MileStonesRemoteConfigDataWrapper>(MileStonesRemoteConfigDataWrapper::kFieldName,
                                                               false, wrapper))
    return false;
  for (const MilestonesRemoteConfig& entry : wrapper.milestoneRemoteSettings)
    if (MilestonesRemoteConfig* local = data.GetCollectionConfigValue(entry.worldName))
      local->worldMilestoneSettings = entry.worldMilestoneSettings;
  return true;
}

void HandleMilestoneRemoteConfigs(MilestonesRemoteConfigSettings* config, IRemoteController* remote,
                                  std::map<std::string, MilestoneSettings*> worldsByName) {
  if (!config || config->IgnoreRemoteData()) return;
  if (!config->ReadWrappedRemoteSettings(remote)) {
    DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                             MileStonesRemoteConfigDataWrapper::kFieldName + ".");
    return;
  }
  for (const MilestonesRemoteConfig& entry : config->data.milestoneSettings)
    for (auto& [name, settings] : worldsByName)
      if (settings && SameIgnoringCase(name, entry.worldName)) {
        settings->HandleWorldMilestoneConfigs(&entry.worldMilestoneSettings);
        break;
      }
}

}  // namespace qv
