#pragma once
// One bar for every boss of a floor: each boss adds its health to the
// total, the registry's boss damage lowers it, the floor clear hides it and
// the run's end empties it. It stays where the content put it.
#include <string>

#include "player/HealthBar.h"

namespace qv {

class BossHealthBar : public HealthBar {
  PLATFORM_COMPONENT(BossHealthBar)

 public:
  int maxHealth = 0;
  int currentHealth = 0;
  std::string showAnimation = "BossHealthBar_Show";
  std::string hideAnimation = "BossHealthBar_Hide";

  void SetupAdditiveHealth(int increase);
  void DamageDone(int damage);
  void OnHealthChanged(int health, int maxHealth, bool shouldCheckActive = true) override;
  void OnLevelClear(bool cleared);
  void ResetTotals();

  template <class V>
  void Fields(V& v) {
    HealthBar::Fields(v);
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
  }

 protected:
  void OnInitialize() override;
  void Step() override {}

 private:
  bool Active() const;
};

}  // namespace qv
