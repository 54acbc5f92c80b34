// Sound ids, the music that follows the floors, the four effect switches
// and the haptic presets, on a hub with a memory store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ArtSettings.h"
#include "core/CoreFixtures.h"
#include "core/GameController.h"
#include "core/SoundSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Haptics.h"
#include "platform/serial/Json.h"
#include "platform/ui/Button.h"
#include "run/CameraController.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"
#include "run/LevelMetadata.h"
#include "services/effects/EffectsController.h"
#include "services/effects/HapticController.h"
#include "services/sound/MusicController.h"

namespace {

using qv::Haptic;

// Takes the place of a controller's motors. It keeps only the length of each pulse, since the
// tests tell the presets apart by duration, and returns true so that the caller takes the rumble
// as delivered.
struct FakePad final : platform::RumbleDevice {
  std::vector<int> pulses;  // milliseconds of each rumble
  bool Rumble(float, float, int ms) override {
    pulses.push_back(ms);
    return true;
  }
};

// Two effects and three songs, under the ids the tests below use. The songs loop, so one does not
// run out while a test steps frames, and a handle that stops playing means the song was replaced.
platform::AudioCatalogue TestCatalogue() {
  platform::AudioCatalogue catalogue;
  platform::AudioCategory sfx{"SFX", 1, {}};
  for (const char* id : {"Hit", "Boom"}) sfx.items.push_back({id, {}});
  platform::AudioCategory music{"Music", 1, {}};
  for (const char* id : {"Menu", "Normal", "Boss"}) {
    platform::AudioItem item{id, {}};
    item.recipe.loop = true;
    music.items.push_back(item);
  }
  catalogue.categories = {sfx, music};
  return catalogue;
}

// Gathers every sound id of a described table.
struct IdCollector {
  // Held by reference, so the caller's vector must outlive the collector. Two calls of Fields with
  // the same collector add to one list.
  std::vector<std::string>& ids;
  void operator()(const char*, std::string& id) { ids.push_back(id); }
  // Only the default sound of an enemy table is gathered, not the entries listed for single enemy
  // kinds.
  void operator()(const char*, qv::SFXSettings::EnemySFX& t) { ids.push_back(t.defaultSound); }
  // Takes the fields of other types and drops them. For a string or an EnemySFX the plain
  // overloads above win over the template, so those never end here.
  template <class T>
  void operator()(const char*, T&) {}
};

class EffectsScene : public coretest::CoreSceneTest {
 protected:
  // The base fixture goes first because the scene and the engine come from it. Both audio switches
  // are then set outright, so a test starts audible whatever state the audio system was in.
  void SetUp() override {
    CoreSceneTest::SetUp();
    LoadCore();
    audio().LoadCatalogue(TestCatalogue());
    audio().SetSfxMuted(false);
    audio().SetMusicEnabled(true);
    hubObject_ = scene().CreateGameObject("GameController");
    store_ = hubObject_->AddComponent<coretest::MemoryStore>();
    art_ = hubObject_->AddComponent<qv::ArtSettings>();
    sounds_ = hubObject_->AddComponent<qv::SoundSettings>();
    hub_ = hubObject_->AddComponent<qv::GameController>();
    // One memory store serves as save game and as preferences, so what a controller writes through
    // the hub can be read back through store_.
    hub_->saveGame = store_;
    hub_->preferences = store_;
    hub_->artSettings.Reset(art_);
    hub_->soundSettings = sounds_;
    // Preset i is named P followed by i and lasts 10 * (i + 1) ms, giving 10, 20, 30, 40 and 50. A
    // recorded pulse of 20 therefore names the preset at index 1.
    for (int i = 0; i < 5; ++i) {
      qv::HapticPreset preset;
      preset.name = "P" + std::to_string(i);
      preset.duration = 10 * (i + 1);
      preset.amplitude = 200;
      art_->hapticSettings.hapticPresets.push_back(preset);
    }
  }
  void TearDown() override {
    // The haptics may still hold the address of pad_, a member of this fixture, so the device is
    // detached before the fixture goes away.
    platform::Haptics::SetDevice(nullptr);
    audio().StopAll();
    audio().SetSfxMuted(false);
    audio().SetMusicEnabled(true);
    CoreSceneTest::TearDown();
  }
  platform::AudioSystem& audio() { return *engine().GetSystem<platform::AudioSystem>(); }

  qv::MusicController* AddMusic() {
    Step();  // the hub's own start comes first
    // The songs must be set before Initialize, because the menu song is expected to be playing by
    // the time this helper returns.
    sounds_->music = {"Menu", "Normal", "Boss"};
    level_ = scene().CreateGameObject("Level")->AddComponent<qv::LevelController>();
    loader_ = scene().CreateGameObject("Loader")->AddComponent<qv::LevelLoader>();
    level_->levelLoader.Reset(loader_);
    hub_->levelController.Set(level_);
    auto* music = scene().CreateGameObject("Music")->AddComponent<qv::MusicController>();
    hub_->musicController.Set(music);
    music->Initialize(hub_);
    return music;
  }
  // Plays the part of the level loader. The new metadata is put in place before the event fires,
  // so that listeners which look up the current floor find this one and not the last.
  void StartFloor(qv::LevelType type) {
    auto floor = std::make_shared<qv::LevelMetadata>();
    floor->levelType = type;
    loader_->currentLevelData = floor;
    level_->OnLevelStart.Invoke();
  }
  qv::HapticController* AddHaptics() {
    auto* haptics = scene().CreateGameObject("Haptics")->AddComponent<qv::HapticController>();
    hub_->hapticController.Set(haptics);
    haptics->Initialize(hub_);
    return haptics;
  }
  qv::EffectsController* AddEffects() {
    auto* effects = scene().CreateGameObject("Effects")->AddComponent<qv::EffectsController>();
    hub_->effectsController.Set(effects);
    // Connected before Initialize, which already passes the saved shake switch on through this
    // callback.
    effects->SetShakeAllowed = [this](bool allowed) { shakeAllowed_ = allowed; };
    effects->Initialize(hub_);
    return effects;
  }

  platform::GameObject* hubObject_ = nullptr;
  coretest::MemoryStore* store_ = nullptr;
  qv::ArtSettings* art_ = nullptr;
  qv::SoundSettings* sounds_ = nullptr;
  qv::GameController* hub_ = nullptr;
  qv::LevelController* level_ = nullptr;
  qv::LevelLoader* loader_ = nullptr;
  // Empty means the callback was not called, which a plain bool could not tell apart from being
  // told false.
  std::optional<bool> shakeAllowed_;
  // Reaches the haptics only in tests that hand it to SetDevice; the others run as on a device
  // without rumble.
  FakePad pad_;
};

TEST_F(EffectsScene, MusicFollowsTheFloorsWithoutRestartingTheSongThatPlays) {
  qv::MusicController* music = AddMusic();
  EXPECT_EQ(audio().currentMusicId(), "Menu");
  const platform::AudioHandle menu = audio().currentMusic();
  music->PlayMainMenuMusic();  // the menu opening again
  // The handle ids are compared, not the song names: a restarted menu song would have the same
  // name but a new handle.
  EXPECT_EQ(audio().currentMusic().id(), menu.id());
  EXPECT_TRUE(menu.IsPlaying());

  StartFloor(qv::LevelType::Normal);
  EXPECT_EQ(audio().currentMusicId(), "Normal");
  const platform::AudioHandle normal = audio().currentMusic();
  Step(3);
  ASSERT_TRUE(normal.IsPlaying());
  StartFloor(qv::LevelType::Normal);
  EXPECT_TRUE(normal.IsPlaying()) << "the second normal floor restarted the song";

  StartFloor(qv::LevelType::Boss);
  EXPECT_EQ(audio().currentMusicId(), "Boss");
  StartFloor(qv::LevelType::Normal);
  EXPECT_EQ(audio().currentMusicId(), "Normal");

  // A floor whose song is set to no sound leaves the current one playing, so the boss floor goes
  // on with "Normal" and does not fall silent.
  music->songs.bossLevel = qv::SoundSettings::NOSOUND;
  StartFloor(qv::LevelType::Boss);
  EXPECT_EQ(audio().currentMusicId(), "Normal");
}

TEST_F(EffectsScene, EnemySoundsFallBackToTheDefaultForAnUnlistedKind) {
  // Kind 3 has its own entry and gives "Boom". Kind 7 has none, so it gets the default, "Hit".
  qv::SFXSettings::EnemySFX hit{"Hit", {{static_cast<qv::EnemyType>(3), "Boom"}}, false};
  EXPECT_EQ(hit.GetSFX(static_cast<qv::EnemyType>(3)), "Boom");
  EXPECT_EQ(hit.GetSFX(static_cast<qv::EnemyType>(7)), "Hit");

  qv::SFXSettings::EnemySFX bosses{"Boom", {}, true};
  // Of the four kinds passed in, 0 and 4 are left out as they are not bosses, and 1001 is taken
  // once although it comes twice. The entry made for it starts with the table's default sound,
  // "Boom".
  bosses.GetAllBosses({static_cast<qv::EnemyType>(0), static_cast<qv::EnemyType>(4),
                       static_cast<qv::EnemyType>(1001), static_cast<qv::EnemyType>(1001)});
  ASSERT_EQ(bosses.enemies.size(), 1u);
  EXPECT_EQ(static_cast<int>(bosses.enemies[0].type), 1001);
  EXPECT_EQ(bosses.enemies[0].sound, "Boom");
}

TEST_F(EffectsScene, ToggleSoundTwiceMutesAndMarksTheRecordDirtyOnce) {
  qv::EffectsController* effects = AddEffects();
  // Saving first clears the dirty flag, so what is seen below comes from the toggles and not from
  // setting up.
  effects->SaveData();
  ASSERT_FALSE(effects->Dirty());
  effects->ToggleSound(false);
  EXPECT_TRUE(audio().sfxMuted());
  EXPECT_TRUE(effects->Dirty());
  effects->SaveData();
  // The same value again must still leave the sound muted, but must not ask for another save.
  effects->ToggleSound(false);
  EXPECT_TRUE(audio().sfxMuted());
  EXPECT_FALSE(effects->Dirty()) << "an unchanged switch marked the record again";
  EXPECT_FALSE(effects->Sound());
}

// All four saved switches hold after a restart, whatever the audio and the
// haptics were left at.
TEST_F(EffectsScene, TheSavedSwitchesAreAllAppliedAtStart) {
  qv::HapticController* haptics = AddHaptics();
  qv::EffectsController* effects = AddEffects();
  effects->ToggleSound(false);
  effects->ToggleMusic(false);
  effects->ToggleHaptic(true);
  effects->ToggleShake(false);
  effects->SaveData();

  // Each output is moved away from its saved value, so the values expected below can only come
  // from the second Initialize. Switching the haptic controller directly also writes its own
  // stored flag as 0, and the saved switch has to win over that.
  audio().SetSfxMuted(false);
  audio().SetMusicEnabled(true);
  haptics->IsEnabled(false);
  shakeAllowed_.reset();
  effects->Initialize(hub_);
  EXPECT_TRUE(audio().sfxMuted());
  EXPECT_FALSE(audio().musicEnabled());
  EXPECT_TRUE(haptics->IsEnabled());
  ASSERT_TRUE(shakeAllowed_.has_value());
  EXPECT_FALSE(*shakeAllowed_);
  // Applying saved values is not a change by the player, so nothing is left to save.
  EXPECT_FALSE(effects->Dirty());
}

TEST_F(EffectsScene, HapticFlagComesFromTheStoreAndSurvivesARestart) {
  platform::Haptics::SetDevice(&pad_);
  qv::HapticController* haptics = AddHaptics();
  EXPECT_TRUE(haptics->IsEnabled()) << "first start follows enableHapticByDefault";
  haptics->IsEnabled(false);
  // Off is stored as 0. The fallback of -1 would show that the key had not been written at all.
  EXPECT_EQ(store_->GetInt(qv::HapticController::kEnabledKey, -1), 0);
  haptics->isInitialized = false;
  // Set to the opposite of the stored flag, so the false expected after Initialize must have been
  // read from the store.
  haptics->isEnabled = true;
  haptics->Initialize(hub_);
  EXPECT_FALSE(haptics->IsEnabled());
  haptics->Vibrate(Haptic::Heavy);
  EXPECT_TRUE(pad_.pulses.empty());

  store_->SetInt(qv::HapticController::kEnabledKey, 7);  // neither 1 nor 0: the default
  haptics->Initialize(hub_);
  EXPECT_TRUE(haptics->IsEnabled());
}

// A new installation: the haptic switch is as the settings say, for the
// haptic controller and for the saved switches the menus show, and a
// gateway's opening pulses (or not) accordingly.
TEST_F(EffectsScene, AFreshInstallsHapticsFollowTheSettingsDefault) {
  platform::Haptics::SetDevice(&pad_);
  for (const bool byDefault : {true, false}) {
    SCOPED_TRACE(byDefault ? "on by default" : "off by default");
    // Without this the second round would find the flag stored by the first and would not be a
    // fresh installation.
    store_->DeleteAll();
    pad_.pulses.clear();
    // Must be set before the controllers are added, as they read the default while initializing.
    art_->hapticSettings.enableHapticByDefault = byDefault;
    // The scene's order: the haptic controller, then the saved switches.
    qv::HapticController* haptics = AddHaptics();
    qv::EffectsController* effects = AddEffects();
    EXPECT_EQ(effects->Haptic(), byDefault);
    EXPECT_EQ(haptics->IsEnabled(), byDefault);
    EXPECT_EQ(store_->GetInt(qv::HapticController::kEnabledKey, -1), byDefault ? 1 : 0);
    haptics->Vibrate(haptics->HapticNamed("gateOpen"));
    EXPECT_EQ(pad_.pulses.size(), byDefault ? 1u : 0u);
    // The objects stay in the scene, so this round's pair is switched off before the next round
    // adds its own and registers it with the hub.
    haptics->gameObject()->SetActive(false);
    effects->gameObject()->SetActive(false);
  }
}

TEST_F(EffectsScene, PresetsPlayThroughTheRumbleAndLogWhyNot) {
  qv::HapticController* haptics = AddHaptics();
  auto& log = log_;
  log.Clear();
  // No device is attached yet. The event is still logged as sent, with the preset's name, before
  // the log says that it cannot be played.
  haptics->Vibrate(haptics->HapticNamed("gateOpen"));
  EXPECT_TRUE(log.Contains("[HapticController] Vibration event sent with type: P1"));
  EXPECT_TRUE(log.Contains("haptic is not available on this device."));

  platform::Haptics::SetDevice(&pad_);
  haptics->Vibrate(haptics->HapticNamed("gateOpen"));
  ASSERT_EQ(pad_.pulses.size(), 1u);
  EXPECT_EQ(pad_.pulses[0], 20) << "gateOpen is Medium, the preset at index 1";

  log.Clear();
  // Asking for no haptic, or for a name that is not known, is no error: neither a log line nor a
  // pulse may follow.
  haptics->Vibrate(Haptic::none);
  haptics->Vibrate(haptics->HapticNamed("no such haptic"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(pad_.pulses.size(), 1u);

  // The preset is changed in the art settings after Initialize and the change takes effect, so the
  // controller must read the settings at each vibration.
  art_->hapticSettings.hapticPresets[2].iosVibration = qv::IOSVibrationType::Null;
  haptics->Vibrate(Haptic::Heavy);
  EXPECT_TRUE(log.Contains("vibration type is null."));
  haptics->IsEnabled(false);
  haptics->Vibrate(Haptic::Light);
  EXPECT_TRUE(log.Contains("haptic is currently disabled."));
  EXPECT_EQ(pad_.pulses.size(), 1u);

  art_->hapticSettings.hapticPresets.resize(2);  // a content error: logged, no pulse
  haptics->IsEnabled(true);
  // Only P0 and P1 are left. A haptic whose preset is not in the list has to be dropped, not read
  // past the end.
  haptics->Vibrate(Haptic::KillPreset);
  EXPECT_EQ(pad_.pulses.size(), 1u);
}

// The shipped table names only sounds the shipped catalogue holds.
TEST_F(EffectsScene, EveryShippedSoundIdIsInTheCatalogue) {
  const std::string content = std::string(GATERUN_SOURCE_DIR) + "/content/";
  ASSERT_TRUE(audio().LoadCatalogueFile(content + "audio/sounds.json"));
  qv::SoundSettings shipped;
  platform::serial::ReadContext ctx("SoundSettings.json");
  ASSERT_TRUE(platform::serial::ReadJsonFile(content + "settings/SoundSettings.json", shipped, ctx));
  std::vector<std::string> ids;
  IdCollector collect{ids};
  // Fields hands each described field to the collector, so a sound slot added to the description
  // is checked here without a change to this test.
  shipped.SFX.Fields(collect);
  shipped.music.Fields(collect);
  int named = 0;
  for (const std::string& id : ids) {
    if (id == qv::SoundSettings::NOSOUND) continue;
    ++named;
    EXPECT_TRUE(audio().HasItem(id)) << id;
  }
  // Keeps the loop from passing with little or nothing checked. Filling or emptying a sound slot
  // in the content changes this number.
  EXPECT_EQ(named, 30);  // every slot the content fills
  for (const std::string& category : shipped.muteCategoriesOnPause)
    EXPECT_FALSE(audio().ItemIds(category).empty()) << category;
}

}  // namespace

namespace {

TEST_F(EffectsScene, AButtonSoundPlaysItsIdOnEachClickAndNoSoundPlaysNothing) {
  struct Case {
    const char* sound;
    int plays;
  };
  for (const Case& c : {Case{"Hit", 1}, Case{"No Sound", 0}}) {
    SCOPED_TRACE(c.sound);
    // Ends what the case before started, so the count at the end belongs to this button alone.
    audio().StopAll();
    platform::GameObject* object = scene().CreateGameObject(std::string("Button") + c.sound);
    auto* button = object->AddComponent<platform::Button>();
    object->AddComponent<platform::RectTransform>();
    auto* clickSound = object->AddComponent<qv::ButtonSound>();
    clickSound->sound = c.sound;
    Step();
    // Switching the button off and on must not attach the sound a second time, or one click would
    // start "Hit" twice and the count would be 2.
    object->SetActive(false);
    object->SetActive(true);  // attached once, when first active
    platform::PointerEventData click;
    button->OnPointerClick(click);
    Step();
    EXPECT_EQ(audio().PlayingCount("Hit"), c.plays);
  }
  qv::SFXSettings table;
  table.buttonSounds = {"Tap", "Tick"};
  // The choice of no sound comes first, followed by the table's own sounds in their order.
  EXPECT_EQ(qv::ButtonSound::GetButtonSounds(table),
            (std::vector<std::string>{"No Sound", "Tap", "Tick"}));
}

TEST_F(EffectsScene, TheShakeSwitchReachesTheCamerasShaker) {
  auto* camera = scene().CreateGameObject("Rig")->AddComponent<qv::CameraController>();
  camera->cameraShake.Reset(camera->gameObject()->AddComponent<qv::CameraShake>());
  auto* effects = scene().CreateGameObject("Effects")->AddComponent<qv::EffectsController>();
  // The effects controller knows the camera only through this callback, so this joins the two real
  // ends that the other tests replace with a recorded flag.
  effects->SetShakeAllowed = [camera](bool allowed) { camera->SetShakeAllowed(allowed); };
  effects->Initialize(hub_);
  effects->ToggleShake(false);
  EXPECT_FALSE(camera->cameraShake->allowShake);
  effects->ToggleShake(true);
  EXPECT_TRUE(camera->cameraShake->allowShake);
}

}  // namespace
