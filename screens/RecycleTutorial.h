#pragma once
// The last menu tutorial: once the inventory is full enough it opens the
// recycle tab, explains the bar and the button in two popups and ends at the
// tap on the recycle button.
#include "screens/MenuTutorial.h"

namespace qv {

class RecycleShopUI;

class RecycleTutorial : public MenuTutorial {
  PLATFORM_COMPONENT(RecycleTutorial)

 public:
  template <class V>
  void Fields(V&) {}

  TutorialStep tutorialStep() const override { return TutorialStep::RecycleTutorial; }
  void CheckStateOnLoad() override;
  bool CanStart() override;
  void Save() override;
  void ProgressTutorial() override;

  void OnRecycleTapped();

 protected:
  std::string StartLine() const override { return "[Tutorial] -> Recycle Tutorial Start"; }
  std::string EndLine() const override { return "[Tutorial] -> Recycle Tutorial DONE!"; }
  TutorialState SavedState() override;
  void Prepare() override;
  void RemoveListeners() override;

 private:
  RecycleShopUI* RecycleUI() const;
  bool HoldsRecycleBox() const;
  ButtonListener recycleButton_;
};

}  // namespace qv
