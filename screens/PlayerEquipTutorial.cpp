#include "screens/PlayerEquipTutorial.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipmentController.h"
#include "items/EquipmentSettings.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/screens/EquipmentUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialUI.h"

namespace qv {

TutorialState PlayerEquipTutorial::SavedState() {
  return controller ? controller->playerEquipTutorial() : TutorialState::NotStarted;
}

void PlayerEquipTutorial::CheckStateOnLoad() {
  ItemController* items = Items();
  EquipmentController* equipment = items ? items->equipment.get() : nullptr;
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  if (controller && equipment) {
    // Equipped beyond what every player starts with: the player has equipped
    // before. The content starts the hero with more than one item, so one
    // filled slot or the first item's score alone would pass for every player.
    const std::vector<EquipableItemData> none;
    const auto& starting = settings ? settings->equipmentSetting->startingEquipment : none;
    int startingScore = 0;
    for (const EquipableItemData& item : starting) startingScore += item.itemScore;
    const int startingSlots = std::max(1, static_cast<int>(starting.size()));
    if (equipment->AmountOfSlotsFilled() > startingSlots || equipment->GetTotalItemScore() > startingScore)
      controller->playerEquipTutorial(TutorialState::Completed);
  }
  if (SavedState() == TutorialState::Completed) currentState = State::Done;
}

bool PlayerEquipTutorial::CanStart() {
  // At the main menu only: an item that drops during a run must not start a
  // tutorial over a menu that is not shown.
  if (!controller || SavedState() == TutorialState::Completed || !atMain ||
      controller->playerUpgradeTutorial() != TutorialState::Completed)
    return false;
  ItemController* items = Items();
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  return inventory && inventory->GetAnyEquipableItems() != nullptr;
}

void PlayerEquipTutorial::Save() {
  if (controller) controller->playerEquipTutorial(TutorialState::Completed);
}

bool PlayerEquipTutorial::HoldsItemPopup() const {
  return controller && controller->Current() == this && controller->playerEquipTutorial() != TutorialState::Completed;
}

void PlayerEquipTutorial::Prepare() {
  if (MainMenuUI* menu = Menu()) menu->ShowEquipmentSlots();
  BottomBarUI* bar = Bar();
  step = bar && bar->CurrentButtonType() == BottomBarType::PlayerUpgrades ? 1 : 0;
}

void PlayerEquipTutorial::RemoveListeners() {
  MenuTutorial::RemoveListeners();
  for (ButtonListener& slot : slots_) slot.Stop();
  slots_.clear();
}

void PlayerEquipTutorial::ProgressTutorial() {
  switch (step) {
    case 0:
      ListenForTab(BottomBarType::PlayerUpgrades);
      break;
    case 1: {
      if (!FocusOn(1, true)) return;
      Explain(1, nullptr);
      MainMenuUI* menu = Menu();
      auto* panel = menu ? dynamic_cast<EquipmentUIController*>(menu->inventoryUI.get()) : nullptr;
      ItemController* items = Items();
      InventoryController* inventory = items ? items->inventory.get() : nullptr;
      for (ButtonListener& slot : slots_) slot.Stop();
      slots_.clear();
      if (panel && inventory)
        for (const auto& ref : panel->itemSlots) {
          ItemSlotUI* slot = ref.get();
          if (!slot || !slot->slotButton) continue;
          if (inventory->GetCountForSlot(slot->slotType) == 0 && !slot->GetItem()) continue;
          slots_.emplace_back().Listen(slot->slotButton.get(), [this] { OnSlotTapped(); });
          // The hand points at the first slot that has something to show.
          if (slots_.size() == 1)
            if (TutorialUI* layer = tutorial.get(); layer && layer->tutorialHand)
              layer->tutorialHand->SetPosition(slot->slotButton->transform());
        }
      if (slots_.empty()) GiveUp("no equipment slot has an item to show");
      break;
    }
    default:
      break;
  }
}

void PlayerEquipTutorial::OnSlotTapped() {
  if (step != 1) return;
  for (ButtonListener& slot : slots_) slot.Stop();
  slots_.clear();
  // The explanation goes with the tutorial's end.
  if (controller) controller->End();
}

}  // namespace qv
