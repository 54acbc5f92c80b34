#pragma once
// The record reserved for a run in progress. Runs always start fresh: the
// controller empties the record at every start, and the empty record is
// written back under its key.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BigValue.h"
#include "core/GameSettings.h"
#include "core/PersistedGameBehaviour.h"
#include "core/SettingsSection.h"
#include "core/SettingsSectionXml.h"
#include "platform/math/Vector3.h"
#include "platform/serial/Xml.h"
#include "run/UpgradeType.h"

namespace qv {

struct EquipableItemData;  // items/EquipableItemData.h
// items/ completes the looted items' part of the record.
extern template class SettingsSection<std::vector<EquipableItemData>>;

struct PlayerProgress {
  static constexpr std::string_view kXmlName = "PlayerProgress";

  struct WorldProgress {
    static constexpr std::string_view kXmlName = "WorldProgress";
    int world = 0;
    int savedLevel = 0;
    int lastUpgraded = 0;
    bool cleared = false;
    std::vector<UpgradeType> savedUpgrades;
    std::vector<UpgradeType> randomlyRolledUpgrades;
    platform::Vector2 savedHealth;
    int savedRunExperience = 0;
    SettingsSection<std::vector<EquipableItemData>> savedRunItems;
    BigValue savedRunSoftCurrency;
    int savedRunHardCurrency = 0;
    int spawnRoomIndex = 0;
    int savedRoomIndex = 0;

    WorldProgress() = default;
    // currentHealth: the hero's health pair as whole numbers. A template on
    // the loot list, so only a caller that has one needs the item type.
    template <class Loot>
    WorldProgress(int world, int currentLevel, int upgraded, std::vector<UpgradeType> currentUpgrades,
                  int currentHealthX, int currentHealthY, BigValue expectedEndCurrency, int expectedEndHardCurrency,
                  bool cleared, std::vector<UpgradeType> randomlyRolledUpgrades, int spawnRoomIndex,
                  int savedRoomIndex, int currentRunExperience, Loot currentRunLoot)
        : world(world),
          savedLevel(currentLevel),
          lastUpgraded(upgraded),
          cleared(cleared),
          savedUpgrades(std::move(currentUpgrades)),
          randomlyRolledUpgrades(std::move(randomlyRolledUpgrades)),
          savedHealth{static_cast<float>(currentHealthX), static_cast<float>(currentHealthY)},
          savedRunExperience(currentRunExperience),
          savedRunSoftCurrency(expectedEndCurrency),
          savedRunHardCurrency(expectedEndHardCurrency),
          spawnRoomIndex(spawnRoomIndex),
          savedRoomIndex(savedRoomIndex) {
      savedRunItems = std::move(currentRunLoot);
    }

    // Each component truncated toward zero.
    std::pair<int, int> GetSavedHealth() const {
      // A health of 12.9 gives 12. The cast is defined only for values that fit an int.
      return {static_cast<int>(savedHealth.x), static_cast<int>(savedHealth.y)};
    }

    template <class V>
    void Fields(V& v) {
      // These strings are the names a visitor sees, separate from the C++ members. Changing one
      // changes the name under which the value is written and looked up, so data stored under the
      // old name would no longer match.
      v("world", world);
      v("savedLevel", savedLevel);
      v("lastUpgraded", lastUpgraded);
      v("cleared", cleared);
      v("savedUpgrades", savedUpgrades);
      v("randomlyRolledUpgrades", randomlyRolledUpgrades);
      v("savedHealth", savedHealth);
      v("savedRunExperience", savedRunExperience);
      v("savedRunItems", savedRunItems);
      v("savedRunSoftCurrency", savedRunSoftCurrency);
      v("savedRunHardCurrency", savedRunHardCurrency);
      v("spawnRoomIndex", spawnRoomIndex);
      v("savedRoomIndex", savedRoomIndex);
    }
  };

  std::optional<WorldProgress> worldProgress;

  template <class V>
  void Fields(V& v) {
    v("worldProgress", worldProgress);
  }
};

class ProgressController : public PersistedGameBehaviour<PlayerProgress> {
  PLATFORM_COMPONENT(ProgressController)

 public:
  static constexpr const char* persistedFieldName = "PlayerProgress";
  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // Returns a reference into the live state, not a snapshot: a later call to the setter changes
  // what it shows.
  const std::optional<PlayerProgress::WorldProgress>& WorldProgress() {
    return State().worldProgress;
  }
  void WorldProgress(std::optional<PlayerProgress::WorldProgress> progress) {
    State().worldProgress = std::move(progress);
    // Marked even when the new value equals the old one, since nothing is compared.
    SetDirty();
  }

 protected:
  void OnInitialize() override {
    // Loading must come first. The other way round, a stored record could replace the emptied one.
    // Going through the setter also marks the state dirty.
    LoadData();
    WorldProgress(std::nullopt);
  }
};

}  // namespace qv

// The upgrade kinds are stored by this element name inside the record.
GATERUN_XML_NAME(qv::UpgradeType, "UpgradeType");
