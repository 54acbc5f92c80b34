#pragma once
// Floor milestones per world: authored lists, the per-world record, the
// queries and the "milestones_config" payload. No flow of the game pays
// them, and the in-memory map is dropped at every start.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "core/BigValue.h"
#include "core/PersistedGameBehaviour.h"
#include "core/SerializableDictionary.h"
#include "run/MilestoneSettings.h"

namespace qv {

struct MilestoneWorldData {
  static constexpr std::string_view kXmlName = "MilestoneWorldData";
  int highestReachedFloor = 0;
  int highestClaimedFloor = 0;
  MilestoneWorldData() = default;
  explicit MilestoneWorldData(int reached) : highestReachedFloor(reached) {}
  template <class V>
  void Fields(V& v) {
    v("highestReachedFloor", highestReachedFloor);
    v("highestClaimedFloor", highestClaimedFloor);
  }
};

struct MilestoneData {
  static constexpr std::string_view kXmlName = "MilestoneData";
  SerializableDictionary<int, MilestoneWorldData> milestoneData;
  template <class V>
  void Fields(V& v) {
    v("milestoneData", milestoneData);
  }
};

struct MilestonesRemoteConfig {
  std::string worldName;
  std::vector<MilestoneSetting> worldMilestoneSettings;
  template <class V>
  void Fields(V& v) {
    v("worldName", worldName);
    v("worldMilestoneSettings", worldMilestoneSettings);
  }
};

// The payload's shape: one entry per world name.
struct MileStonesRemoteConfigDataWrapper {
  static constexpr const char* kFieldName = "milestones_config";
  std::vector<MilestonesRemoteConfig> milestoneRemoteSettings;
  MileStonesRemoteConfigDataWrapper() = default;
  explicit MileStonesRemoteConfigDataWrapper(int worlds) : milestoneRemoteSettings(static_cast<size_t>(worlds)) {}
  std::string FieldName() const { return kFieldName; }
  bool SanityCheck() const { return true; }
  template <class V>
  void Fields(V& v) {
    v("milestoneRemoteSettings", milestoneRemoteSettings);
  }
};

struct MilestonesRemoteConfigCollection {
  static constexpr const char* kFieldName = "milestones_config";
  std::vector<MilestonesRemoteConfig> milestoneSettings;
  std::string FieldName() const { return kFieldName; }
  MilestonesRemoteConfig* GetCollectionConfigValue(const std::string& id);
  bool SanityCheck() const;
  template <class V>
  void Fields(V& v) {
    v("milestoneSettings", milestoneSettings);
  }
};

class IRemoteController;

class MilestonesRemoteConfigSettings : public BaseRemoteConfig<MilestonesRemoteConfigCollection> {
 public:
  bool ReadWrappedRemoteSettings(IRemoteController* remote);
};

class WorldCollection;
// Applies the payload onto each named world's milestone lists.
void HandleMilestoneRemoteConfigs(MilestonesRemoteConfigSettings* config, IRemoteController* remote,
                                  std::map<std::string, MilestoneSettings*> worldsByName);

class MilestoneController : public PersistedGameBehaviour<MilestoneData> {
  PLATFORM_COMPONENT(MilestoneController)

 public:
  static constexpr const char* persistedFieldName = "MilestoneData";
  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // None after initialisation, until a map is assigned.
  SerializableDictionary<int, MilestoneWorldData>* MilestoneDataMap() {
    return dropped_ ? nullptr : &State().milestoneData;
  }
  void MilestoneDataMap(SerializableDictionary<int, MilestoneWorldData> value) {
    State().milestoneData = std::move(value);
    dropped_ = false;
    SetDirty();
  }

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override {
    LoadData();
    // Dropped in memory only; the stored record keeps what it held.
    dropped_ = true;
  }

 private:
  bool dropped_ = false;
};

}  // namespace qv
