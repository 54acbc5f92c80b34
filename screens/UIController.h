#pragma once
// The single root of every screen. The hub reaches each screen through it;
// no screen looks another up in the scene. Screens of features that come
// later are empty slots it skips; screens made by other folders (the
// wait-for-ad screen, ...) register by name and are initialised after the
// fixed ones, in the order they registered.
#include <string>
#include <utility>
#include <vector>

#include "core/UIBehaviour.h"
#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"
#include "screens/DialogBoxUI.h"
#include "screens/FadeUI.h"
#include "screens/InGameUI.h"
#include "screens/MainMenuUI.h"
#include "screens/NotificationUIController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/WorldSelectSpawner.h"

namespace qv {

class InGameUI;
class MainMenuUI;
class WorldSelectSpawner;
class FadeUI;
class NotificationUIController;
class PanelOverlayUI;
class DialogBoxUI;

class UIController : public BaseUIController {
  PLATFORM_COMPONENT(UIController)

 public:
  platform::Ref<platform::Camera> UiCamera;
  platform::Ref<InGameUI> inGameUI;
  platform::Ref<MainMenuUI> mainMenuUI;
  platform::Ref<WorldSelectSpawner> worldSelect;
  // Screens of the item and level-up features; empty until those exist.
  platform::Ref<GameBehaviour> inventoryPopup;
  platform::Ref<GameBehaviour> levelUpPopup;
  platform::Ref<GameBehaviour> lootboxOpening;
  platform::Ref<FadeUI> fadeUI;
  platform::Ref<NotificationUIController> notifications;
  platform::Ref<PanelOverlayUI> panelOverlayUI;
  // Initialised by the rate-us feature and read by the tutorials, not here.
  platform::Ref<GameBehaviour> rateUsUI;
  platform::Ref<GameBehaviour> tutorial;
  platform::Ref<DialogBoxUI> dialogBox;

  template <class V>
  void Fields(V& v) {
    v("UiCamera", UiCamera);
    v("inGameUI", inGameUI);
    v("mainMenuUI", mainMenuUI);
    v("worldSelect", worldSelect);
    v("inventoryPopup", inventoryPopup);
    v("levelUpPopup", levelUpPopup);
    v("lootboxOpening", lootboxOpening);
    v("fadeUI", fadeUI);
    v("notifications", notifications);
    v("panelOverlayUI", panelOverlayUI);
    v("rateUsUI", rateUsUI);
    v("tutorial", tutorial);
    v("dialogBox", dialogBox);
  }

  UIController* This() override { return this; }
  NotificationsBase* Notifications() const override;
  MessageBarBase* MessageBar() const override;
  DialogBoxBase* DialogBox() const override;
  BottomBarBase* BottomBar() const override;
  GameBehaviour* InventoryPopup() const override { return inventoryPopup.get(); }
  GameBehaviour* LootboxOpening() const override { return lootboxOpening.get(); }
  GameBehaviour* InGameScreen() const override;
  void UpdateWorldPedestals() override;
  void SpawnCoinParticles(platform::Vector3 from, int count) override;
  // Screens that need per-frame work do it on their own per-frame call.
  void HandleUpdate() override {}

  // A screen another folder builds. Registered before the root initialises,
  // it is initialised after the fixed screens; later, at once. A screen its
  // own owner initialises is registered with `initialize` false, only to be
  // found. A second registration under the same name replaces the first.
  void RegisterScreen(const std::string& name, GameBehaviour* screen, bool initialize = true);
  GameBehaviour* FindScreen(const std::string& name) const;
  template <class T>
  T* Screen(const std::string& name) const {
    return dynamic_cast<T*>(FindScreen(name));
  }

  bool IsInitialized() const { return initialized_; }
  void ReturnToMenuWithoutGameOver(bool cancelled);

 protected:
  void OnInitialize() override;

 private:
  struct Registered {
    std::string name;
    platform::Ref<GameBehaviour> screen;
    bool initialize = true;
  };
  std::vector<Registered> registered_;
  bool initialized_ = false;
};

}  // namespace qv
