/*
 * Shows and hides the settings popup and carries the four effect settings both ways between its
 * toggles and the EffectsController. CheckButtons copies the controller's values into the toggles,
 * while a flipped toggle runs its handler and then Apply, which writes to the controller and
 * switches the "on" picture. OnInitialize ties the listeners and notes in hideBound_ whether a
 * hide tween can end the popup, so it has to run before Hide can animate.
 */
#include "screens/MainMenuSettingsPopup.h"

#include <array>
#include <utility>

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "platform/device/Application.h"
#include "platform/scene/Scene.h"
#include "player/JoystickSettingsPopup.h"
#include "services/effects/EffectsController.h"
#include "toolkit/BuildInfoRuntime.h"
#include "toolkit/DevLog.h"

namespace qv {

EffectsController* MainMenuSettingsPopup::Effects() const {
  return gameController ? gameController->effectsController.Get() : nullptr;
}

void MainMenuSettingsPopup::OnInitialize() {
  if (!bound_) {
    bound_ = true;
    if (closeButton) closeButton->onClick.AddListener([this] { Hide(false); });
    if (policyButton) policyButton->onClick.AddListener([this] { ShowPolicy(); });
    // The handler is copied into each listener, because this table is local and gone once
    // OnInitialize returns, while the listeners stay on the toggles.
    const std::array<std::pair<platform::Toggle*, void (MainMenuSettingsPopup::*)(bool)>, 4> toggles{{
        {soundToggle.get(), &MainMenuSettingsPopup::ToggleSound},
        {musicToggle.get(), &MainMenuSettingsPopup::ToggleMusic},
        {hapticToggle.get(), &MainMenuSettingsPopup::ToggleHaptic},
        {shakeToggle.get(), &MainMenuSettingsPopup::ToggleShake},
    }};
    for (const auto& [toggle, handler] : toggles)
      if (toggle) toggle->onValueChanged.AddListener([this, handler = handler](bool on) { (this->*handler)(on); });
    if (joystickSettingsButton) joystickSettingsButton->onClick.AddListener([this] { OpenJoystickSettings(); });
  }
  // Kept apart from bound_: when BindTweenEnd binds nothing the flag stays false, and a later
  // initialisation tries again. The listener checks self because the tween may end after the popup
  // is gone.
  if (!hideBound_) {
    // The hide tween's end puts the popup away.
    const platform::Ref<MainMenuSettingsPopup> self(this);
    hideBound_ = BindTweenEnd(gameObject(), hideAnimation, [self] {
                   if (self) SetActive(self->gameObject(), false);
                 }) > 0;
  }
  CheckButtons();
  // The "on" pictures follow the switches even where a switch already showed its value.
  if (EffectsController* fx = Effects()) {
    SetActive(soundToggleOn.get(), fx->Sound());
    SetActive(musicToggleOn.get(), fx->Music());
    SetActive(hapticToggleOn.get(), fx->Haptic());
    SetActive(shakeToggleOn.get(), fx->Shake());
  }
  SetVersionText();
}

// The toggles are read again on each showing, since the settings may have changed while the popup
// was hidden.
void MainMenuSettingsPopup::Show() {
  SetActive(gameObject(), true);
  CheckButtons();
  RestartTweens(gameObject(), showAnimation);
}

// The tests run left to right, so an instant hide starts no tween. When a tween does start, the
// popup stays active until the end listener bound in OnInitialize switches it off.
void MainMenuSettingsPopup::Hide(bool instant) {
  // Without its hide tween nothing would ever put the popup away: at once, then.
  if (instant || !hideBound_ || RestartTweens(gameObject(), hideAnimation) == 0) SetActive(gameObject(), false);
}

// Still true while the hide tween plays, and false when a parent is inactive.
bool MainMenuSettingsPopup::IsShown() const { return gameObject()->activeInHierarchy(); }

// A toggle that already agrees is left alone; with no EffectsController all four keep what they
// show.
void MainMenuSettingsPopup::CheckButtons() {
  EffectsController* fx = Effects();
  if (!fx) return;
  const std::array<std::pair<platform::Toggle*, bool>, 4> values{{
      {soundToggle.get(), fx->Sound()},
      {musicToggle.get(), fx->Music()},
      {hapticToggle.get(), fx->Haptic()},
      {shakeToggle.get(), fx->Shake()},
  }};
  for (const auto& [toggle, on] : values)
    if (toggle && toggle->isOn() != on) toggle->SetIsOn(on);
}

// The picture follows the toggle even when there is no EffectsController to take the value.
void MainMenuSettingsPopup::Apply(void (EffectsController::*set)(bool), platform::GameObject* onPicture, bool on) {
  if (EffectsController* fx = Effects()) (fx->*set)(on);
  SetActive(onPicture, on);
}

void MainMenuSettingsPopup::ToggleSound(bool on) { Apply(&EffectsController::ToggleSound, soundToggleOn.get(), on); }
void MainMenuSettingsPopup::ToggleMusic(bool on) { Apply(&EffectsController::ToggleMusic, musicToggleOn.get(), on); }
void MainMenuSettingsPopup::ToggleHaptic(bool on) {
  Apply(&EffectsController::ToggleHaptic, hapticToggleOn.get(), on);
}
void MainMenuSettingsPopup::ToggleShake(bool on) { Apply(&EffectsController::ToggleShake, shakeToggleOn.get(), on); }

void MainMenuSettingsPopup::ShowPolicy() {
  const qv::GameSettings* settings = GameSettings();
  // Missing settings count as an empty url, which skips OpenURL and goes straight to the warning.
  const std::string url = settings ? settings->privacyPolicyUrl : std::string();
  if (url.empty() || !platform::Application::OpenURL(url))
    DevLog::LogWarning(this, "[Settings] The privacy policy could not be opened (\"" + url + "\")");
}

void MainMenuSettingsPopup::OpenJoystickSettings() {
  if (!joystickSettingsPopup) {
    DevLog::LogWarning(this, "[Settings] No stick settings popup template");
    return;
  }
  platform::GameObject* made = gameObject()->scene()->Instantiate(*joystickSettingsPopup, transform());
  // A copy without the component is destroyed again, or it would stay behind under this popup.
  auto* popup = made ? made->GetComponentInChildren<JoystickSettingsPopup>(true) : nullptr;
  if (!popup) {
    DevLog::LogWarning(this, "[Settings] The stick settings template holds no JoystickSettingsPopup");
    if (made) gameObject()->scene()->Destroy(made);
    return;
  }
  popup->Initialize(this);
  popup->Show();
}

// With prefix "v", version "1.2" and build "abc" this gives "v 1.2 - abc"; an empty prefix leaves
// the blank in front.
std::string MainMenuSettingsPopup::VersionLine(const std::string& prefix, const std::string& version,
                                               const std::string& build) {
  return prefix + " " + version + " - " + build;
}

std::string MainMenuSettingsPopup::GetBuildInfo() { return BuildInfoRuntime::BuildInfoString(); }

void MainMenuSettingsPopup::SetVersionText() {
  if (!versionText) return;
  versionText->text = VersionLine(versionPrefix, BaseGameController::CurrentVersion(), GetBuildInfo());
}

// The names here and in AnswersMessage have to stay the same, or a message would be claimed and
// then refused.
bool MainMenuSettingsPopup::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "Show") Show();
  else if (name == "Hide") Hide(false);
  else if (name == "ShowPolicy") ShowPolicy();
  else if (name == "OpenJoystickSettings") OpenJoystickSettings();
  else return false;
  return true;
}

bool MainMenuSettingsPopup::AnswersMessage(std::string_view name) const {
  return name == "Show" || name == "Hide" || name == "ShowPolicy" || name == "OpenJoystickSettings";
}

}  // namespace qv
