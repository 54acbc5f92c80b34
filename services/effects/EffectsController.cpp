/*
 * Applies the four effect switches to audio, haptics and camera shake and keeps them in one saved
 * record. The Toggle methods apply a value and then record it if it changed, while the plain
 * setters in the header only record it. An effect whose receiver is absent is skipped, yet its
 * switch is still recorded.
 */
#include "services/effects/EffectsController.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "services/effects/HapticController.h"

namespace qv {

namespace {
platform::AudioSystem* Audio() {
  return platform::Engine::CurrentSystem<platform::AudioSystem>();
}
}  // namespace

void EffectsController::OnInitialize() {
  PersistedGameBehaviour::OnInitialize();
  // Whatever state the switches were authored in, the saved four hold.
  const MainMenuSettings saved = State();
  // The Apply methods are used instead of the toggles, so starting up does not mark the record as
  // changed.
  ApplySound(saved.sound);
  ApplyMusic(saved.music);
  ApplyHaptic(saved.haptic);
  ApplyShake(saved.shake);
}

void EffectsController::InitializeData() {
  PersistedGameBehaviour::InitializeData();
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  State().haptic = art ? art->hapticSettings.enableHapticByDefault : HapticSettings{}.enableHapticByDefault;
}

// Marks the record dirty even when the value is the same; Remember is the variant that checks
// first.
void EffectsController::Store(bool MainMenuSettings::*field, bool on) {
  State().*field = on;
  SetDirty();
}

void EffectsController::Remember(bool MainMenuSettings::*field, bool on) {
  if (State().*field != on) Store(field, on);
}

void EffectsController::ApplySound(bool on) {
  // The audio system takes a mute flag for sound effects but an enable flag for music, hence the
  // negation only here.
  if (platform::AudioSystem* audio = Audio()) audio->SetSfxMuted(!on);
}

void EffectsController::ApplyMusic(bool on) {
  if (platform::AudioSystem* audio = Audio()) audio->SetMusicEnabled(on);
}

void EffectsController::ApplyHaptic(bool on) {
  if (IHaptics* haptics = gameController ? gameController->hapticController.Get() : nullptr)
    haptics->IsEnabled(on);
}

void EffectsController::ApplyShake(bool on) {
  // Calling an empty std::function would throw, so shake is skipped until the scene has filled it.
  if (SetShakeAllowed) SetShakeAllowed(on);
}

// The effect is applied even when the saved value already matches, which brings the audio system
// back in line with the switch.
void EffectsController::ToggleSound(bool on) {
  ApplySound(on);
  Remember(&MainMenuSettings::sound, on);
}

void EffectsController::ToggleMusic(bool on) {
  ApplyMusic(on);
  Remember(&MainMenuSettings::music, on);
}

void EffectsController::ToggleHaptic(bool on) {
  ApplyHaptic(on);
  Remember(&MainMenuSettings::haptic, on);
}

void EffectsController::ToggleShake(bool on) {
  ApplyShake(on);
  Remember(&MainMenuSettings::shake, on);
}

}  // namespace qv
