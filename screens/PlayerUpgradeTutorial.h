#pragma once
// The first menu tutorial: the upgrades tab, then the permanent-upgrade
// button. It ends once the bought level's roulette has landed; a tap that
// bought nothing leaves it waiting for the next tap, and a roulette that
// never announces its end lifts the blocker after `blockerTimeout` seconds.
#include "core/BigValue.h"
#include "progression/PermanentUpgradeController.h"
#include "screens/MenuTutorial.h"

namespace qv {

class PlayerUpgradeTutorial : public MenuTutorial {
  PLATFORM_COMPONENT(PlayerUpgradeTutorial)

 public:
  // Real seconds the full-screen blocker waits for the roulette's end.
  float blockerTimeout = 10;

  template <class V>
  void Fields(V& v) {
    v("blockerTimeout", blockerTimeout);
  }

  TutorialStep tutorialStep() const override { return TutorialStep::PlayerUpgrade; }
  void CheckStateOnLoad() override;
  bool CanStart() override;
  void Save() override;
  void ProgressTutorial() override;
  void HandleUpdate() override;

  void OnUpgradeButton();
  void OnUpgradeAnimationDone(PermanentUpgradeType type, int level, int value);

 protected:
  std::string StartLine() const override { return "[Tutorial] -> Player Upgrade Start"; }
  std::string EndLine() const override { return "[Tutorial] -> Player Upgrade Tutorial DONE!"; }
  TutorialState SavedState() override;
  void Prepare() override;
  void RemoveListeners() override;

 private:
  ButtonListener upgradeButton_;
  // Purchases made when the button was offered; a tap counts once one more is made.
  int boughtBefore_ = 0;
  bool tapPending_ = false;
  float blockerSince_ = -1;
  bool listeningForAnimation_ = false;
};

}  // namespace qv
