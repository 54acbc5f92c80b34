#include "screens/UIController.h"

#include "core/GameController.h"
#include "screens/DialogBoxUI.h"
#include "screens/FadeUI.h"
#include "screens/InGameUI.h"
#include "screens/MainMenuUI.h"
#include "screens/NotificationUIController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/WorldSelectSpawner.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

template <class T>
void InitializeScreen(const platform::Ref<T>& screen, GameController* hub) {
  if (T* s = screen.get()) s->Initialize(hub);
}

}  // namespace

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
  if (RunController* run = hub ? hub->runController.Get() : nullptr)
    EventExtensions::AddLazyListener(run->OnRunEnd, this, "ReturnToMenu",
                                     [this](bool) { ReturnToMenuWithoutGameOver(); });
  initialized_ = true;
}

void UIController::ReturnToMenuWithoutGameOver() {
  // The game-over screen brings the menu back when it closes; until the
  // in-run screens have one, the run's end does it at once.
  InGameUI* inGame = inGameUI.get();
  if (inGame && inGame->gameOverUIController) return;
  if (inGame) inGame->Close();
  if (MainMenuUI* menu = mainMenuUI.get()) menu->Open();
}

void UIController::RegisterScreen(const std::string& name, GameBehaviour* screen, bool initialize) {
  if (name.empty() || !screen) {
    DevLog::LogError(this, "[UI] A screen needs a name and an object to register");
    return;
  }
  Registered* entry = nullptr;
  for (Registered& r : registered_)
    if (r.name == name) entry = &r;
  if (!entry) entry = &registered_.emplace_back();
  entry->name = name;
  entry->screen.Reset(screen);
  entry->initialize = initialize;
  if (initialized_ && initialize) screen->Initialize(gameController);
}

GameBehaviour* UIController::FindScreen(const std::string& name) const {
  for (const Registered& r : registered_)
    if (r.name == name) return r.screen.get();
  return nullptr;
}

}  // namespace qv
