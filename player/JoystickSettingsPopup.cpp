#include "player/JoystickSettingsPopup.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/TweenAnimation.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstanceSettings.h"

namespace qv {

void JoystickSettingsPopup::OnInitialize() {
  // Owners may initialise again; the buttons and toggles are wired once.
  if (wired_) return;
  wired_ = true;
  const platform::Ref<JoystickSettingsPopup> self(this);
  for (platform::Button* button : {closeButton.get(), saveButton.get()})
    if (button) button->onClick.AddListener([self] {
        if (self) self->Hide(false);
      });
  for (const JoystickSettingsOption& option : settings) {
    platform::Toggle* toggle = option.toggle.get();
    if (!toggle || !toggle->gameObject()->activeInHierarchy()) continue;
    const JoyStickStyle style = option.joyStickStyle;
    const platform::Ref<platform::GameObject> mark = option.isOn;
    const platform::Ref<platform::Toggle> toggleRef(toggle);
    toggle->onValueChanged.AddListener([self, style, mark, toggleRef](bool on) {
      if (mark) mark->SetActive(on);
      if (!on || !self) return;
      if (toggleRef) platform::TweenAnimation::Restart(*toggleRef->gameObject(), self->clickAnimation);
      self->ToggleJoystick(style);
    });
    if (joystickTypeToggle) toggle->SetGroup(joystickTypeToggle.get());
  }
}

void JoystickSettingsPopup::Show() {
  gameObject()->SetActive(true);
  CheckToggles();
  platform::TweenAnimation::Restart(*gameObject(), showAnimation);
}

void JoystickSettingsPopup::CheckToggles() {
  const qv::GameSettings* game = gameController ? GameSettings() : nullptr;
  const JoyStickStyle current =
      game ? game->joystickSettings->joystickStyle : JoystickSettings{}.joystickStyle;
  for (const JoystickSettingsOption& option : settings) {
    if (option.joyStickStyle != current || !option.toggle) continue;
    // Re-applying the shown style saves it as the player's choice.
    if (joystickTypeToggle) joystickTypeToggle->NotifyToggleOn(option.toggle.get(), false);
    option.toggle->SetIsOnWithoutNotify(true);
    option.toggle->onValueChanged.Invoke(true);
  }
}

void JoystickSettingsPopup::ToggleJoystick(JoyStickStyle style) {
  PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
  JoyStick* stick = players ? players->joystick.get() : nullptr;
  if (!stick) {
    DevLog::LogError(this, "No stick to give the style to.");
    return;
  }
  stick->UpdateStickStyle(style);
}

void JoystickSettingsPopup::Hide(bool instant) {
  if (isClosing) return;
  isClosing = true;
  if (instant) {
    gameObject()->scene()->Destroy(gameObject());
    return;
  }
  platform::TweenAnimation::Restart(*gameObject(), hideAnimation);
  StartCoroutine(DestroyAfter(hideDuration));
}

platform::Routine JoystickSettingsPopup::DestroyAfter(float seconds) {
  co_await platform::WaitRealtime(seconds);
  gameObject()->scene()->Destroy(gameObject());
}

}  // namespace qv
