#pragma once
// The in-run upgrade choice as the two upgrade mutators of a live event see
// it; the upgrade controller offers it. Types stand for the upgrade
// definitions.
#include <map>
#include <optional>
#include <vector>

#include "player/UpgradeRarity.h"

namespace qv {

class IUpgradeEventTarget {
 public:
  virtual ~IUpgradeEventTarget() = default;
  // The rarity weights of card rolls; the table is copied.
  virtual void SetMultipliers(const std::map<UpgradeRarity, float>& multipliers) = 0;
  // Every rarity back to 1.
  virtual void ResetMultipliers() = 0;
  // The upgrades the choice can offer now (one entry per definition).
  virtual std::vector<UpgradeType> GetAllAvailableUpgrades() = 0;
  // Whether a definition of the type exists.
  virtual bool HasUpgrade(UpgradeType type) = 0;
  // The event's cards: while set, every card is a pick from these; none: normal rolls.
  virtual void SetEventUpgrades(std::optional<std::vector<UpgradeType>> cards) = 0;
};

}  // namespace qv
