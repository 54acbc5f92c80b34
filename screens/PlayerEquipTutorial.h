#pragma once
// The second menu tutorial: once the inventory holds an item the hero can
// wear, it shows the equipment slots on the upgrades tab and ends at the tap
// on a slot that has something to show.
#include <vector>

#include "screens/MenuTutorial.h"

namespace qv {

class PlayerEquipTutorial : public MenuTutorial {
  PLATFORM_COMPONENT(PlayerEquipTutorial)

 public:
  template <class V>
  void Fields(V&) {}

  TutorialStep tutorialStep() const override { return TutorialStep::PlayerEquip; }
  void CheckStateOnLoad() override;
  bool CanStart() override;
  void Save() override;
  void ProgressTutorial() override;

  void OnSlotTapped();
  // While it runs and is not saved as done, the item popup stays open.
  bool HoldsItemPopup() const;

 protected:
  std::string StartLine() const override { return "[Tutorial] -> Player Equip Start"; }
  std::string EndLine() const override { return "[Tutorial] -> Player Equip Tutorial DONE!"; }
  TutorialState SavedState() override;
  void Prepare() override;
  void RemoveListeners() override;

 private:
  std::vector<ButtonListener> slots_;
};

}  // namespace qv
