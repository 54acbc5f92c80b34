/*
 * Declares the in-run screen as a set of slots for its parts, which Fields offers to a visitor by
 * name and OnInitialize starts where filled.
 */
#pragma once
// The in-run screen root. Its parts come with the in-run screens; a part not
// built yet is an empty slot it skips.
#include "core/UIElement.h"
#include "platform/scene/Ref.h"

namespace qv {

class InGameUI : public UIElement {
  PLATFORM_COMPONENT(InGameUI)

 public:
  // Every slot is typed as the common base, so the screen can initialize a part without knowing
  // its concrete class.
  platform::Ref<GameBehaviour> joystick;
  platform::Ref<GameBehaviour> upgradeUIController;
  platform::Ref<GameBehaviour> gameOverUIController;
  platform::Ref<GameBehaviour> playerHealthBar;
  platform::Ref<GameBehaviour> enemyHealthBarController;
  platform::Ref<GameBehaviour> bossHealthBar;
  platform::Ref<GameBehaviour> worldTextController;
  platform::Ref<GameBehaviour> hud;
  platform::Ref<GameBehaviour> belowHUD;
  platform::Ref<GameBehaviour> pauseMenu;
  platform::Ref<GameBehaviour> revivePopup;

  template <class V>
  void Fields(V& v) {
    // The base class's fields are visited first. A new slot needs an entry here to be visited, and
    // one in OnInitialize's list to be started.
    UIElement::Fields(v);
    v("joystick", joystick);
    v("upgradeUIController", upgradeUIController);
    v("gameOverUIController", gameOverUIController);
    v("playerHealthBar", playerHealthBar);
    v("enemyHealthBarController", enemyHealthBarController);
    v("bossHealthBar", bossHealthBar);
    v("worldTextController", worldTextController);
    v("hud", hud);
    v("belowHUD", belowHUD);
    v("pauseMenu", pauseMenu);
    v("revivePopup", revivePopup);
  }

  void Open() override;
  void Close() override;

 protected:
  void OnInitialize() override;
};

}  // namespace qv
