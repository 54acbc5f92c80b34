#pragma once
// The third menu tutorial: after two completed runs of the first world it
// opens the shop tab with a tutorial lootbox card, pays the box's price in
// gems (once, whatever happens before the box is bought) and ends when the
// box's contents are claimed.
#include <functional>

#include "items/LootboxSettings.h"
#include "screens/MenuTutorial.h"

namespace qv {

class LootboxItemUI;

class LootboxTutorial : public MenuTutorial {
  PLATFORM_COMPONENT(LootboxTutorial)

 public:
  // What the shop tab offers the tutorial; set where the shop is built.
  struct Links {
    // Shows the shop's lootbox section with the tutorial card.
    std::function<void()> ShowTutorialLootbox;
    std::function<LootboxItemUI*()> GetTutorialLootBox;
    std::function<void()> RemoveTutorialBox;
    // Scrolls the shop's list so the lootbox section, the tutorial card first, is in view.
    std::function<void()> ScrollToLootboxes;
  } links;
  platform::Ref<LootboxItemUI> lootBox;

  template <class V>
  void Fields(V&) {}

  TutorialStep tutorialStep() const override { return TutorialStep::LootboxTutorial; }
  void CheckStateOnLoad() override;
  bool CanStart() override;
  void Save() override;
  void ProgressTutorial() override;

  void OnPurchaseTapped();
  void OnClaimContents(const LootboxDefinition& box);

 protected:
  std::string StartLine() const override { return "[Tutorial] -> Lootbox Tutorial Start"; }
  std::string EndLine() const override { return "[Tutorial] -> Lootbox Tutorial DONE!"; }
  TutorialState SavedState() override;
  void Prepare() override;
  void RemoveListeners() override;

 private:
  ButtonListener purchase_;
  bool listeningForClaim_ = false;
};

}  // namespace qv
