/*
 * Runs the main menu's tabs: which one is selected, which are locked, and which carry a
 * notification. A tap reaches ButtonClicked from a button's listener, a named message or
 * OpenIAPMenu; it swaps the selection and then runs the close and open actions built by CloseMenu
 * and OpenMenu. currentButtonType is the shared state, and notifications are worked out from it,
 * the locks and the tutorial callbacks, so they are refreshed after a selection, a lock change, an
 * upgrade, a purchase that succeeded or the end of a run.
 */
#include "screens/BottomBarUI.h"

#include "screens/MainMenuPlayer.h"

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/tween/Tweens.h"
#include "progression/PermanentUpgradeController.h"
#include "run/RunController.h"
#include "items/screens/LootboxOfferUI.h"
#include "screens/BackgroundUI.h"
#include "screens/IAPMenuUI.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"

namespace qv {

namespace {

// Looks the map up at the moment of use and gives null if a link on the way is missing, so callers
// test the result.
WorldSelect* MapOf(GameController* hub) {
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  WorldSelectSpawner* spawner = ui ? ui->worldSelect.get() : nullptr;
  return spawner ? spawner->activeWorldSelect.get() : nullptr;
}

}  // namespace

// Returns the first button of the type, or null. The pointer goes into the buttons vector, so it
// must not be kept across a change to that vector.
BottomBarButton* BottomBarUI::Find(BottomBarType type) {
  for (BottomBarButton& b : buttons)
    if (b.type == type) return &b;
  return nullptr;
}

BottomBarButton* BottomBarUI::currentButton() { return Find(currentButtonType); }

void BottomBarUI::OnInitialize() {
  currentButtonType = BottomBarType::WorldSelect;
  if (!buttons.empty()) SetActive(buttons.front().selectedColor.get(), true);
  // Click listeners are added once; a second initialisation would otherwise stack them and make
  // one tap fire twice.
  if (!bound_) {
    bound_ = true;
    for (BottomBarButton& b : buttons) {
      // The listener captures the type and looks the button up again when pressed, so it holds no
      // pointer into the vector.
      const BottomBarType type = b.type;
      b.OnButtonPressed = [this](BottomBarType t) { ButtonClicked(t); };
      if (b.button) b.button->onClick.AddListener([this, type] {
          if (BottomBarButton* pressed = Find(type); pressed && pressed->OnButtonPressed)
            pressed->OnButtonPressed(type);
        });
    }
  }
  if (gameController) {
    if (RunController* run = gameController->runController.Get())
      EventExtensions::AddLazyListener(run->OnRunEnd, this, "UpdateNotifications",
                                       [this](bool) { UpdateNotifications(); });
    if (PermanentUpgradeController* up = gameController->permanentUpgradeController.Get())
      EventExtensions::AddLazyListener(up->OnUpgrade, this, "UpdateNotifications",
                                       [this](PermanentUpgradeType, int, int) { UpdateNotifications(); });
  }
  // Only a purchase that went through changes what the tabs call for.
  if (IAPMenuUI* shop = Shop())
    EventExtensions::AddLazyListener(shop->OnCoinPurchaseEvent, this, "UpdateNotifications", [this](bool ok) {
      if (ok) UpdateNotifications();
    });
  UpdateNotifications();
  SelectButton(BottomBarType::WorldSelect);
  // Start from locked, then let OnTutorialInit open the tabs whose tutorials are done. The order
  // matters: locking afterwards would undo it.
  LockButton(BottomBarType::Recycle);
  LockButton(BottomBarType::PlayerUpgrades);
  LockButton(BottomBarType::Shop);
  OnTutorialInit();
}

// Unlocks but does not lock, so it can run again once the tutorials can answer. Until
// tutorialCompleted is set it changes nothing.
void BottomBarUI::OnTutorialInit() {
  if (!tutorialCompleted) return;
  if (tutorialCompleted(BottomBarType::Recycle)) UnlockButton(BottomBarType::Recycle);
  if (tutorialCompleted(BottomBarType::PlayerUpgrades)) UnlockButton(BottomBarType::PlayerUpgrades);
  if (tutorialCompleted(BottomBarType::Shop)) UnlockButton(BottomBarType::Shop);
}

// Ignores a tap on an unknown, current or locked tab, or while input is off. Otherwise both tabs
// change their look first, and then the old panel closes before the new one opens.
void BottomBarUI::ButtonClicked(BottomBarType type) {
  BottomBarButton* next = Find(type);
  if (!next || type == currentButtonType || !inputActive || next->locked) return;
  BottomBarButton* current = currentButton();
  // Both positions are read before the icon tweens restart, so the direction comes from where the
  // icons stood at the tap. A missing icon counts as x = 0.
  const float oldX = current && current->icon ? current->icon->transform().position().x : 0;
  const float newX = next->icon ? next->icon->transform().position().x : 0;
  // Saved because SelectButton overwrites currentButtonType.
  const BottomBarType previous = currentButtonType;
  DeselectCurrentButton();
  auto close = CloseMenu(previous);
  SelectButton(type);
  auto open = OpenMenu(type);
  // From a tab at x = 100 to one at x = 300, the old panel gets Left and the new one Right. Equal
  // positions count as a move to the left.
  const bool toTheRight = newX > oldX;
  if (close) close(toTheRight ? MoveDirection::Left : MoveDirection::Right);
  if (open) open(toTheRight ? MoveDirection::Right : MoveDirection::Left);
}

void BottomBarUI::DeselectCurrentButton() {
  BottomBarButton* current = currentButton();
  if (!current) return;
  RestartTweens(current->icon.get(), bottomBarDeselectId);
  SetActive(current->selectedColor.get(), false);
}

// Marks the tab without opening its panel, which is why OnInitialize can use it for the starting
// tab. OnButtonClicked is raised then as well, so its listeners also hear of selections made
// without a tap.
void BottomBarUI::SelectButton(BottomBarType type) {
  // Set first, since the notification refresh below clears the marks of the current tab.
  currentButtonType = type;
  if (BottomBarButton* b = Find(type)) {
    // A select tween still under way is completed before it restarts, so the new one begins from a
    // finished state.
    CompleteTweens(b->icon.get(), bottomBarSelectId);
    SetActive(b->selectedColor.get(), true);
    RestartTweens(b->icon.get(), bottomBarSelectId);
  }
  OnButtonClicked.Invoke(type);
  UpdateNotifications();
}

// Builds the opening action without running it; ButtonClicked supplies the direction later. The
// action holds a Ref to the bar and tests it when run. A type outside the switch gives an empty
// function, which the caller must check before calling.
std::function<void(MoveDirection)> BottomBarUI::OpenMenu(BottomBarType type) {
  const platform::Ref<BottomBarUI> self(this);
  switch (type) {
    case BottomBarType::WorldSelect:
      return [self](MoveDirection d) {
        if (!self) return;
        if (self->gameController && self->gameController->backgroundUiController)
          self->gameController->backgroundUiController->EnableWorldSelect();
        if (WorldSelect* map = MapOf(self->gameController)) map->OpenWithMove(d);
        if (self->mainMenu) self->mainMenu->OpenWorldSelect();
      };
    case BottomBarType::PlayerUpgrades:
      return [self](MoveDirection d) {
        if (!self || !self->mainMenu) return;
        self->mainMenu->OpenMainMenu(d);
        // The cast lets the reset apply just to a MainMenuPlayer; another kind of hero, or none,
        // is skipped.
        if (auto* hero = dynamic_cast<MainMenuPlayer*>(self->mainMenu->mainMenuPlayer.get())) hero->ResetAnim();
      };
    case BottomBarType::Shop:
      return [self](MoveDirection d) {
        if (!self || !self->mainMenu) return;
        if (self->mainMenu->worldName) self->mainMenu->worldName->gameObject()->SetActive(false);
        self->mainMenu->OpenShopMenu(d);
      };
    case BottomBarType::Recycle:
      return [self](MoveDirection d) {
        if (!self || !self->mainMenu) return;
        if (self->mainMenu->worldName) self->mainMenu->worldName->gameObject()->SetActive(false);
        self->mainMenu->OpenRecycleShop(d);
      };
  }
  return {};
}

// The closing counterpart of OpenMenu, with the same deferred run and the same empty result for an
// unknown type.
std::function<void(MoveDirection)> BottomBarUI::CloseMenu(BottomBarType type) {
  const platform::Ref<BottomBarUI> self(this);
  switch (type) {
    case BottomBarType::WorldSelect:
      return [self](MoveDirection d) {
        if (!self) return;
        if (self->gameController && self->gameController->backgroundUiController)
          self->gameController->backgroundUiController->DisableWorldSelect();
        if (WorldSelect* map = MapOf(self->gameController)) map->Close(d);
      };
    case BottomBarType::PlayerUpgrades:
      return [self](MoveDirection d) {
        if (self && self->mainMenu) self->mainMenu->DisablePlayerUpgrades(d);
      };
    case BottomBarType::Shop:
      return [self](MoveDirection d) {
        if (self && self->mainMenu) self->mainMenu->CloseShopMenu(d);
      };
    case BottomBarType::Recycle:
      return [self](MoveDirection d) {
        if (self && self->mainMenu) self->mainMenu->CloseRecycleShop(d);
      };
  }
  return {};
}

void BottomBarUI::ApplyLock(BottomBarButton& b, bool locked) {
  b.locked = locked;
  SetActive(b.lockSprite.get(), locked);
  SetActive(b.unlockSprite.get(), !locked);
  // The lock takes part in the notification rule, so the marks are refreshed here: locking clears
  // them, unlocking may bring them back.
  UpdateNotification(b);
}

void BottomBarUI::LockButton(BottomBarType type) {
  if (BottomBarButton* b = Find(type)) ApplyLock(*b, true);
}

void BottomBarUI::UnlockButton(BottomBarType type) {
  if (BottomBarButton* b = Find(type)) ApplyLock(*b, false);
}

// Lasts until the next UpdateNotification for this tab, which sets the same object by its own
// rule.
void BottomBarUI::ToggleSpecialPizzazz(BottomBarType type, bool toggle) {
  if (BottomBarButton* b = Find(type)) SetActive(b->specialNotificationPizzazz.get(), toggle);
}

platform::Transform* BottomBarUI::GetButton(BottomBarType type) {
  BottomBarButton* b = Find(type);
  return b && b->button ? b->button->transform() : nullptr;
}

// If the shop is already the current tab, ButtonClicked returns at once and the section is still
// focused.
void BottomBarUI::OpenIAPMenu(int section) {
  ButtonClicked(BottomBarType::Shop);
  if (IAPMenuUI* shop = Shop()) shop->FocusView(section);
}

IAPMenuUI* BottomBarUI::Shop() const { return mainMenu ? mainMenu->iapMenuUI.get() : nullptr; }

void BottomBarUI::UpdateNotifications() {
  for (BottomBarButton& b : buttons) UpdateNotification(b);
}

// Works out two marks: the dot says the tab has something to offer, and the highlight points the
// player to it for a tutorial. Both start false and are written at the end in any case, so a
// current or locked tab loses the marks it had.
void BottomBarUI::UpdateNotification(BottomBarButton& b) {
  bool dot = false;
  bool highlight = false;
  const bool initialized = tutorialInitialized && tutorialInitialized();
  auto done = [this](BottomBarType t) { return tutorialCompleted && tutorialCompleted(t); };
  // A locked tab cannot be opened, so it calls for nothing.
  if (b.type != currentButtonType && !b.locked) {
    switch (b.type) {
      case BottomBarType::PlayerUpgrades: {
        PermanentUpgradeController* up =
            gameController ? gameController->permanentUpgradeController.Get() : nullptr;
        dot = up && up->CanAffordUpgrade();
        // An affordable upgrade keeps its dot after the tutorial, but the highlight ends with it.
        highlight = dot && initialized && !done(BottomBarType::PlayerUpgrades);
        break;
      }
      case BottomBarType::Shop:
        // A callback, when set, takes the place of asking the shop's own lootbox offer.
        if (shopHasTutorialLootbox) {
          dot = highlight = shopHasTutorialLootbox();
        } else {
          IAPMenuUI* shop = Shop();
          LootboxOfferUI* boxes = shop ? shop->lootboxOfferUI.get() : nullptr;
          dot = highlight = boxes && boxes->GetTutorialLootBox();
        }
        break;
      case BottomBarType::Recycle:
        // Calls for the player between two tutorials: the shop's is done and this one's is not.
        dot = highlight = initialized && done(BottomBarType::Shop) && !done(BottomBarType::Recycle);
        break;
      case BottomBarType::WorldSelect:
        break;
    }
  }
  SetActive(b.notificationIcon.get(), dot);
  SetActive(b.specialNotificationPizzazz.get(), highlight);
}

bool BottomBarUI::ReceiveMessage(std::string_view name, const std::any& arg) {
  // AnswersMessage in the header names the same message; change the two together.
  if (name != "ButtonClicked") return false;
  ButtonClicked(static_cast<BottomBarType>(IntArg(arg)));
  return true;
}

}  // namespace qv
