/*
 * Hands the game controller to each in-run part that is present and switches the screen's own
 * object on and off around the base open and close.
 */
#include "screens/InGameUI.h"

#include "core/GameController.h"
#include "platform/scene/GameObject.h"

namespace qv {

void InGameUI::OnInitialize() {
  UIElement::OnInitialize();
  // The health bars and world texts come before the hero's bar.
  for (auto* part : {&joystick, &upgradeUIController, &gameOverUIController,
                     &enemyHealthBarController, &bossHealthBar, &worldTextController,
                     &playerHealthBar, &hud, &belowHUD, &pauseMenu})
    if (GameBehaviour* gb = part->get()) gb->Initialize(gameController);
  // The revive popup is given this screen, not the game controller as the other parts are.
  if (GameBehaviour* revive = revivePopup.get()) revive->Initialize(this);
}

void InGameUI::Open() {
  if (gameObject()) gameObject()->SetActive(true);
  UIElement::Open();
}

void InGameUI::Close() {
  if (gameObject()) gameObject()->SetActive(false);
  UIElement::Close();
}

}  // namespace qv
