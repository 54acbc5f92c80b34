#pragma once
// The permanent hero stats as the hero hears them: each stat's new value
// after a purchase or a re-send. The permanent upgrade controller above
// implements it.
#include "toolkit/Event.h"

namespace qv {

enum class PermanentUpgradeType : int { Health = 0, Damage = 1, FireRate = 2, Coins = 3 };
inline constexpr int kPermanentUpgradeTypeCount = 4;

// (type, level, value)
class PermanentUpgradeEvent : public Event<PermanentUpgradeType, int, int> {};

class PermanentUpgrades {
 public:
  virtual ~PermanentUpgrades() = default;

  PermanentUpgradeEvent OnUpgrade;
  // Sends every stat's current value again (a new hero takes them all).
  virtual void ForceUpdate() = 0;
};

}  // namespace qv
