#pragma once
// The player's four effect switches (sound effects, music, haptics, camera
// shake): each toggle applies its effect at once; the four are one saved
// record, and the saved switches are applied again at every start.
#include <functional>
#include <string>
#include <string_view>

#include "core/PersistedGameBehaviour.h"

namespace qv {

struct MainMenuSettings {
  static constexpr std::string_view kXmlName = "MainMenuSettings";
  bool sound = true;
  bool music = true;
  bool haptic = false;
  bool shake = true;
  template <class V>
  void Fields(V& v) {
    v("sound", sound);
    v("music", music);
    v("haptic", haptic);
    v("shake", shake);
  }
};

class EffectsController : public PersistedGameBehaviour<MainMenuSettings> {
  PLATFORM_COMPONENT(EffectsController)

 public:
  static constexpr const char* PersistedKey = "MAINMENUSETTINGS";

  // The camera rig's switch for camera shake; the scene assembly fills it.
  std::function<void(bool allowed)> SetShakeAllowed;

  std::string PersistedFieldName() const override { return PersistedKey; }
  void TestSaveLoad() override {}

  void ToggleSound(bool on);
  void ToggleMusic(bool on);
  void ToggleHaptic(bool on);
  void ToggleShake(bool on);

  bool Sound() { return State().sound; }
  bool Music() { return State().music; }
  bool Haptic() { return State().haptic; }
  bool Shake() { return State().shake; }
  void Sound(bool on) { Store(&MainMenuSettings::sound, on); }
  void Music(bool on) { Store(&MainMenuSettings::music, on); }
  void Haptic(bool on) { Store(&MainMenuSettings::haptic, on); }
  void Shake(bool on) { Store(&MainMenuSettings::shake, on); }

  bool Dirty() const { return IsDirty(); }

 protected:
  void OnInitialize() override;
  // A new installation's haptic switch follows the haptic settings' default,
  // so the switch and the haptic controller agree from the first start.
  void InitializeData() override;

 private:
  void Store(bool MainMenuSettings::*field, bool on);
  // Stores only a change.
  void Remember(bool MainMenuSettings::*field, bool on);
  void ApplySound(bool on);
  void ApplyMusic(bool on);
  void ApplyHaptic(bool on);
  void ApplyShake(bool on);
};

}  // namespace qv
