/*
 * Builds a filled progress record from loose run values, taking the lists by value and moving them
 * into place.
 */
#include "run/ProgressController.h"

namespace qv {

PlayerProgress::WorldProgress::WorldProgress(int world, int currentLevel, int upgraded,
                                             std::vector<UpgradeType> currentUpgrades,
                                             int currentHealthX, int currentHealthY,
                                             BigValue expectedEndCurrency,
                                             int expectedEndHardCurrency, bool cleared,
                                             std::vector<UpgradeType> randomlyRolledUpgrades,
                                             int spawnRoomIndex, int savedRoomIndex,
                                             int currentRunExperience,
                                             std::vector<EquipableItemData> currentRunLoot)
    : world(world),
      savedLevel(currentLevel),
      lastUpgraded(upgraded),
      cleared(cleared),
      savedUpgrades(std::move(currentUpgrades)),
      randomlyRolledUpgrades(std::move(randomlyRolledUpgrades)),
      savedHealth{static_cast<float>(currentHealthX), static_cast<float>(currentHealthY)},
      savedRunExperience(currentRunExperience),
      savedRunItems(std::move(currentRunLoot)),
      savedRunSoftCurrency(expectedEndCurrency),
      savedRunHardCurrency(expectedEndHardCurrency),
      spawnRoomIndex(spawnRoomIndex),
      savedRoomIndex(savedRoomIndex) {}

}  // namespace qv
