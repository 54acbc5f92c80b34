#pragma once
// "world_config": per world, the multipliers, key percentages, last floor,
// variant switch and difficulty curves.
#include <optional>
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "platform/serial/Json.h"
#include "services/remote/RemoteWrapperCollection.h"

namespace qv {

struct WorldRemoteConfigData {
  std::string worldID;  // the world's name
  float healthMultiplier = 0;
  float damageMultiplier = 0;
  float coinMultiplier = 0;
  float keyHealthPercentage = 0;
  float keyDamagePercentage = 0;
  int finalFloor = 0;
  bool useVariant = false;
  // The difficulty curves, kept as their JSON: the world records read them
  // into their own curve type, and "absent" must stay absent.
  std::optional<platform::serial::Json> internalUpgradeSettings;

  template <class V>
  void Fields(V& v) {
    v("worldID", worldID);
    v("healthMultiplier", healthMultiplier);
    v("damageMultiplier", damageMultiplier);
    v("coinMultiplier", coinMultiplier);
    v("keyHealthPercentage", keyHealthPercentage);
    v("keyDamagePercentage", keyDamagePercentage);
    v("finalFloor", finalFloor);
    v("useVariant", useVariant);
    v("internalUpgradeSettings", internalUpgradeSettings);
  }
};

struct WorldRemoteConfig {
  WorldRemoteConfigData data;
  template <class V>
  void Fields(V& v) {
    v("data", data);
  }
};

class WorldRemoteConfigCollection : public RemoteWrapperCollection<WorldRemoteConfig> {
 public:
  std::vector<WorldRemoteConfig> worldRemoteData;

  template <class V>
  void Fields(V& v) {
    v("worldRemoteData", worldRemoteData);
  }

  std::vector<WorldRemoteConfig>& WrappedCollection() override { return worldRemoteData; }
  const std::vector<WorldRemoteConfig>& WrappedCollection() const override {
    return worldRemoteData;
  }
  // Exact match, letter case included; none for an empty id.
  WorldRemoteConfig* GetCollectionConfigValue(const std::string& id) override;
  std::string FieldName() const override { return "world_config"; }
  // A last floor below 30 or a negative multiplier fails.
  bool SanityCheck() const override;
};

// The JSON form of the payload.
class WorldsRemoteConfigDataWrapper : public IRemoteConfig {
 public:
  WorldsRemoteConfigDataWrapper() = default;
  explicit WorldsRemoteConfigDataWrapper(int worlds) : worldRemoteData(worlds) {}
  std::vector<WorldRemoteConfigData> worldRemoteData;

  template <class V>
  void Fields(V& v) {
    v("worldRemoteData", worldRemoteData);
  }
  std::string FieldName() const override { return "world_config"; }
  bool SanityCheck() const override { return true; }
};

class WorldRemoteConfigSettings : public BaseRemoteConfig<WorldRemoteConfigCollection> {
 public:
  // Reads "world_config" onto the local records: each entry is merged field
  // by field into the record with its exact worldID (fields the entry leaves
  // out keep their values; entries without a record are skipped). The merged
  // collection must pass its sanity check, else nothing changes.
  bool ReadWrappedRemoteSettings(IRemoteController* remoteController,
                                 WorldRemoteConfigCollection& localConfig);
};

}  // namespace qv
