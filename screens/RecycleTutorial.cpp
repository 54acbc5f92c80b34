/*
 * Teaches recycling in three steps: open the recycle tab, read an explanation of the screen, then
 * tap the recycle button. CanStart gates it on the lootbox tutorial, the runs played and the
 * number of items held. Prepare sets a tutorial target and unlocks the tab that step 0 waits for.
 * Closing the first explanation advances the tutorial, but only the tap on the button ends it.
 */
#include "screens/RecycleTutorial.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "items/RecycleController.h"
#include "items/screens/RecycleShopUI.h"
#include "run/FTUESettings.h"
#include "run/WorldController.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialUI.h"

namespace qv {

TutorialState RecycleTutorial::SavedState() {
  return controller ? controller->recycleTutorial() : TutorialState::NotStarted;
}

RecycleShopUI* RecycleTutorial::RecycleUI() const {
  MainMenuUI* menu = Menu();
  // Null when there is no menu or when its recycle screen is of another class; callers have to
  // test for it.
  return menu ? dynamic_cast<RecycleShopUI*>(menu->recycleShopUI.get()) : nullptr;
}

bool RecycleTutorial::HoldsRecycleBox() const {
  ItemController* items = Items();
  LootboxController* boxes = items ? items->lootboxes.get() : nullptr;
  return boxes && boxes->HasLootbox(LootboxType::Recycle);
}

void RecycleTutorial::CheckStateOnLoad() {
  ItemController* items = Items();
  RecycleController* recycle = items ? items->recycle.get() : nullptr;
  // Any recycling progress means the player has already used the feature, so the tutorial is
  // marked completed without being shown.
  if (controller && recycle && recycle->GetProgress().currentAmount > 0)
    controller->recycleTutorial(TutorialState::Completed);
  if (SavedState() == TutorialState::Completed) currentState = State::Done;
}

bool RecycleTutorial::CanStart() {
  if (!controller || SavedState() == TutorialState::Completed ||
      controller->lootboxTutorial() != TutorialState::Completed || !atMain)
    return false;
  WorldController* world = World();
  // An index of 0 or 1 for the first world is too early; 2 is the first that passes.
  if (!world || world->GetNormalRunIndex(0) < 2) return false;
  ItemController* items = Items();
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  // Without settings ten items are needed: 9 hold the tutorial back, 10 let it start.
  const int needed = settings ? settings->FTUESettings->recycleTutorialSettings.playerMinItemCount : 10;
  return inventory && inventory->GetTotalCount() >= needed;
}

void RecycleTutorial::Save() {
  if (controller) controller->recycleTutorial(TutorialState::Completed);
}

void RecycleTutorial::Prepare() {
  ItemController* items = Items();
  if (RecycleController* recycle = items ? items->recycle.get() : nullptr) recycle->SetTutorialTarget();
  if (RecycleShopUI* screen = RecycleUI()) screen->PrepareForTutorial();
  if (BottomBarUI* bar = Bar()) {
    bar->UnlockButton(BottomBarType::Recycle);
    bar->ToggleSpecialPizzazz(BottomBarType::Recycle, true);
  }
}

void RecycleTutorial::RemoveListeners() {
  MenuTutorial::RemoveListeners();
  recycleButton_.Stop();
}

void RecycleTutorial::ProgressTutorial() {
  TutorialUI* layer = tutorial.get();
  switch (step) {
    case 0:
      // The condition passed along is false while the player holds a recycle lootbox.
      ListenForTab(BottomBarType::Recycle, [this] { return !HoldsRecycleBox(); });
      break;
    case 1:
      if (!FocusOn(3, true)) return;
      if (layer) layer->ShowCompleteOverlay();
      Explain(3, [this] {
        HideFocus();
        IncreaseTutorialProgress();
      });
      break;
    case 2: {
      if (!FocusOn(4, true)) return;
      if (layer) layer->ShowCompleteOverlay();
      RecycleShopUI* screen = RecycleUI();
      // Without the button nothing could end this step, so the tutorial gives up instead of
      // waiting forever.
      if (!screen || !screen->recycleButton) {
        GiveUp("the recycle screen has no recycle button");
        return;
      }
      recycleButton_.Listen(screen->recycleButton.get(), [this] { OnRecycleTapped(); });
      // Unlike in step 1, closing this explanation only removes the focus; the step goes on until
      // the button is tapped.
      Explain(4, [this] { HideFocus(); });
      break;
    }
    default:
      break;
  }
}

void RecycleTutorial::OnRecycleTapped() {
  // A tap outside step 2 must not end the tutorial.
  if (step != 2) return;
  recycleButton_.Stop();
  if (controller) controller->End();
}

}  // namespace qv
