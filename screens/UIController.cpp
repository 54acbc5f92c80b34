/*
 * Passes the hub to the screens in a fixed order, then to those registered by name, and afterwards
 * hands screens out through narrow accessors. An empty slot is skipped at initialisation and later
 * gives null or no effect. Screens registered early wait in registered_; once initialized_ is set,
 * registration itself initialises them. It also listens for the run's end and brings the menu back
 * when no other screen will.
 */
#include "screens/UIController.h"

#include "core/GameController.h"
#include "screens/BottomBarUI.h"
#include "screens/DialogBoxUI.h"
#include "screens/FadeUI.h"
#include "screens/GameOverUI.h"
#include "screens/GenericUICounter.h"
#include "screens/InGameUI.h"
#include "screens/MainMenuUI.h"
#include "screens/NotificationUIController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "items/DropController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

template <class T>
void InitializeScreen(const platform::Ref<T>& screen, GameController* hub) {
  if (T* s = screen.get()) s->Initialize(hub);
}

}  // namespace

NotificationsBase* UIController::Notifications() const { return notifications.get(); }
// The panel overlay doubles as the message bar, so there is no slot for one.
MessageBarBase* UIController::MessageBar() const { return panelOverlayUI.get(); }
DialogBoxBase* UIController::DialogBox() const { return dialogBox.get(); }

// The bar belongs to the main menu, so without a menu there is none to hand out.
BottomBarBase* UIController::BottomBar() const {
  MainMenuUI* menu = mainMenuUI.get();
  return menu ? menu->bottombar.get() : nullptr;
}

GameBehaviour* UIController::InGameScreen() const { return inGameUI.get(); }

// The map is a product of the spawner and may not exist at the moment; then there is nothing to
// update.
void UIController::UpdateWorldPedestals() {
  WorldSelectSpawner* spawner = worldSelect.get();
  if (WorldSelect* map = spawner ? spawner->activeWorldSelect.get() : nullptr) map->UpdatePedestals();
}

void UIController::SpawnCoinParticles(platform::Vector3 from, int count) {
  MainMenuUI* menu = mainMenuUI.get();
  if (GenericUICounter* coins = menu ? menu->coinCounter.get() : nullptr) {
    const platform::Camera* camera = UiCamera.get();
    coins->SpawnParticles(from, camera, camera, count);
  }
}

void UIController::OnInitialize() {
  GameController* hub = gameController;
  // Listeners run in registration order, so this order is also the order in
  // which the screens hear the run's events.
  InitializeScreen(inGameUI, hub);
  InitializeScreen(mainMenuUI, hub);
  InitializeScreen(worldSelect, hub);
  InitializeScreen(fadeUI, hub);
  InitializeScreen(notifications, hub);
  InitializeScreen(inventoryPopup, hub);
  InitializeScreen(levelUpPopup, hub);
  InitializeScreen(lootboxOpening, hub);
  InitializeScreen(panelOverlayUI, hub);
  InitializeScreen(dialogBox, hub);
  for (const Registered& r : registered_)
    if (r.initialize) InitializeScreen(r.screen, hub);
  // Added after the screens are initialised, so those that listen for the run's end in their own
  // setup have already reacted when this decides whether the menu must come back.
  if (RunController* run = hub ? hub->runController.Get() : nullptr)
    EventExtensions::AddLazyListener(run->OnRunEnd, this, "ReturnToMenu",
                                     [this](bool cancelled) { ReturnToMenuWithoutGameOver(cancelled); });
  // From here on RegisterScreen initialises newcomers itself, since the loop above will not reach
  // them.
  initialized_ = true;
}

void UIController::ReturnToMenuWithoutGameOver(bool cancelled) {
  // The results' claim and the pause menu's quit bring the menu back
  // themselves; a run that ends any other way (no floor left that can be
  // built) goes back at once, with its loot, so nobody is left on an empty
  // floor.
  if (cancelled) return;
  InGameUI* inGame = inGameUI.get();
  if (inGame && inGame->gameOverUIController) {
    auto* results = dynamic_cast<GameOverUIController*>(inGame->gameOverUIController.get());
    // Results that are ending the run or already shown bring the menu back on the player's claim.
    // Opening it here as well would put it over them.
    if (!results || results->EndingRun() || results->IsShown()) return;
  }
  if (inGame) inGame->Close();
  if (MainMenuUI* menu = mainMenuUI.get()) menu->Open();
  if (!inGame || !inGame->gameOverUIController) return;
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (DropController* drops = level ? level->dropController.get() : nullptr)
    drops->SendLootToInventory();
}

void UIController::RegisterScreen(const std::string& name, GameBehaviour* screen, bool initialize) {
  if (name.empty() || !screen) {
    DevLog::LogError(this, "[UI] A screen needs a name and an object to register");
    return;
  }
  Registered* entry = nullptr;
  // A name stays unique: a repeat overwrites its entry in place and keeps its position.
  // Registering A, B and A again leaves A, B, with the new A still first.
  for (Registered& r : registered_)
    if (r.name == name) entry = &r;
  // The pointer is taken after the vector has grown, so it is valid for the writes below.
  if (!entry) entry = &registered_.emplace_back();
  entry->name = name;
  entry->screen.Reset(screen);
  entry->initialize = initialize;
  if (initialized_ && initialize) screen->Initialize(gameController);
}

// Null for an unknown name and for an entry whose reference is empty, so callers must test the
// result.
GameBehaviour* UIController::FindScreen(const std::string& name) const {
  for (const Registered& r : registered_)
    if (r.name == name) return r.screen.get();
  return nullptr;
}

}  // namespace qv
