/*
 * Walks the player through buying and claiming a first lootbox in three steps. Step 0 waits for
 * the shop tab, step 1 pays the box's price and points at its card, and step 2 waits for the
 * opening screen to report the claim, which ends the tutorial. The shop is reached only through
 * the links, and an absent card or opening screen makes the tutorial give up. Listeners taken
 * along the way are released in RemoveListeners.
 */
#include "screens/LootboxTutorial.h"

#include "core/GameController.h"
#include "items/screens/LootboxOfferUI.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/scene/GameObject.h"
#include "progression/CurrencyController.h"
#include "run/WorldController.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialUI.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
// Index into the main menu's tutorialFocusTargets of the entry that step 1 points at the card.
constexpr int kCardTarget = 2;
}

TutorialState LootboxTutorial::SavedState() {
  return controller ? controller->lootboxTutorial() : TutorialState::NotStarted;
}

void LootboxTutorial::CheckStateOnLoad() {
  if (SavedState() == TutorialState::Completed) currentState = State::Done;
}

bool LootboxTutorial::CanStart() {
  if (!controller || SavedState() == TutorialState::Completed || !atMain ||
      controller->playerEquipTutorial() != TutorialState::Completed)
    return false;
  WorldController* world = World();
  // The index must be at least 2: a value of 1 still holds the tutorial back.
  return world && world->GetNormalRunIndex(0) > 1;
}

void LootboxTutorial::Save() {
  if (controller) controller->lootboxTutorial(TutorialState::Completed);
}

void LootboxTutorial::Prepare() {
  BottomBarUI* bar = Bar();
  if (bar) bar->UnlockButton(BottomBarType::Shop);
  if (links.ShowTutorialLootbox) links.ShowTutorialLootbox();
  if (bar) bar->ToggleSpecialPizzazz(BottomBarType::Shop, true);
}

void LootboxTutorial::RemoveListeners() {
  MenuTutorial::RemoveListeners();
  purchase_.Stop();
  // The flag tells whether the claim listener was added, and it is cleared even if the opening
  // screen is gone by now.
  if (listeningForClaim_)
    if (LootboxOpeningUI* opening = LootboxOpeningUI::Shared(gameController))
      opening->onClaimContents.RemoveListener(this, &LootboxTutorial::OnClaimContents);
  listeningForClaim_ = false;
}

void LootboxTutorial::ProgressTutorial() {
  switch (step) {
    case 0:
      ListenForTab(BottomBarType::Shop);
      break;
    case 1: {
      LootboxItemUI* card = links.GetTutorialLootBox ? links.GetTutorialLootBox() : nullptr;
      if (!card || !card->purchaseButton) {
        GiveUp("the shop holds no tutorial lootbox card");
        return;
      }
      lootBox.Reset(card);
      if (links.ScrollToLootboxes) links.ScrollToLootboxes();
      purchase_.Listen(card->purchaseButton.get(), [this] { OnPurchaseTapped(); });
      // The box's price, paid once: a relaunch before the purchase pays nothing more.
      if (controller && !controller->LootboxTutorialGemsGranted()) {
        if (CurrencyController* wallets = Wallets()) wallets->HardCurrency().AddHardCurrency(card->LootboxCost());
        controller->LootboxTutorialGemsGranted(true);
      }
      MainMenuUI* menu = Menu();
      // Index 2 needs a list of at least three entries. The card's rectangle is put in before
      // FocusOn is asked for that entry, since the card is only known at run time.
      if (menu && static_cast<int>(menu->tutorialFocusTargets.size()) > kCardTarget)
        menu->tutorialFocusTargets[kCardTarget].targetTransform.Reset(card->gameObject()->GetComponent<platform::RectTransform>());
      if (!FocusOn(kCardTarget, true)) return;
      // The highlight frames the card; the hand points at what to tap on it.
      if (TutorialUI* layer = tutorial.get(); layer && layer->tutorialHand)
        layer->tutorialHand->SetPosition(card->purchaseButton->transform());
      Explain(2, nullptr);
      break;
    }
    case 2: {
      purchase_.Stop();
      if (BottomBarUI* bar = Bar()) bar->ToggleSpecialPizzazz(BottomBarType::Shop, false);
      HideFocus();
      LootboxOpeningUI* opening = LootboxOpeningUI::Shared(gameController);
      if (!opening) {
        GiveUp("there is no lootbox opening screen");
        return;
      }
      // Marks the shared opening screen as running for the tutorial; OnClaimContents clears the
      // mark again.
      opening->isTutorial = true;
      // Running this step again must not add the listener twice, or one claim would be reported
      // twice.
      if (!listeningForClaim_) {
        opening->onClaimContents.AddListener(this, &LootboxTutorial::OnClaimContents);
        listeningForClaim_ = true;
      }
      break;
    }
    default:
      break;
  }
}

void LootboxTutorial::OnPurchaseTapped() {
  // A tap that arrives after the tutorial has moved on must not advance it a second time.
  if (step != 1) return;
  HideExplanation();
  // The card stays until the claim: the purchase it started completes
  // after the message bar has come in, and a card taken away would cancel it.
  IncreaseTutorialProgress();
}

void LootboxTutorial::OnClaimContents(const LootboxDefinition&) {
  // Claims outside step 2 are ignored. The card is removed from the shop and its reference dropped
  // before the tutorial is ended.
  if (step != 2) return;
  if (LootboxOpeningUI* opening = LootboxOpeningUI::Shared(gameController)) opening->isTutorial = false;
  if (links.RemoveTutorialBox) links.RemoveTutorialBox();
  lootBox.Reset();
  if (controller) controller->End();
}

}  // namespace qv
