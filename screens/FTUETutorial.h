#pragma once
// The first run of a new player, played as a tutorial: the level controller
// plays the tutorial world's floors one by one in a run started without
// energy, the HUD keeps its pause button and floor banner hidden, and when
// the last tutorial floor is left the same run goes on with the first-run
// floors; the run's energy is spent then.
#include <functional>

#include "screens/TutorialController.h"

namespace qv {

class LevelController;

class FTUETutorial : public Tutorial {
  PLATFORM_COMPONENT(FTUETutorial)

 public:
  // The HUD's pause button and floor banner, shown or hidden; unset: nothing.
  struct Links {
    std::function<void(bool)> ShowPauseButton;
    std::function<void(bool)> ShowFloorIndicator;
  } links;

  template <class V>
  void Fields(V&) {}

  TutorialStep tutorialStep() const override { return TutorialStep::BasicControls; }
  void CheckStateOnLoad() override;
  bool CanStart() override;
  bool CanComplete() override;
  void ChangeToActive() override;
  void ChangeToDone() override;
  void Save() override;

  // The per-floor analytics: the floor being played started, the floor just left ended.
  void SendTutorialStepStarted();
  void SendTutorialStepEnded();

 private:
  LevelController* Level() const;
  // The name of tagged tutorial floor `number` (from 1); empty outside the list.
  std::string TutorialFloorName(int number) const;
};

}  // namespace qv
