#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/serial/Json.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

SoundRecipe Beep(float seconds, bool loop = false) {
  SoundRecipe r;
  r.duration = seconds;
  r.loop = loop;
  return r;
}

class AudioTest : public testsupport::SceneTest {
 protected:
  AudioTest() {
    AudioCatalogue c;
    c.categories = {{"SFX", 1, {{"Shoot", Beep(0.5f)}, {"Step", Beep(0.2f)}}},
                    {"UI", 0.5f, {{"Click", Beep(0.3f)}}},
                    {"Music", 1, {{"Menu", Beep(2.0f, true)}, {"Boss", Beep(2.0f, true)}}}};
    audio().LoadCatalogue(c);
  }
  AudioSystem& audio() { return Audio::system(); }
};

TEST_F(AudioTest, NoSoundPlaysNothingAndSaysNothing) {
  AudioHandle h = Audio::Play(AudioSystem::kNoSound);
  EXPECT_FALSE(h);
  EXPECT_FALSE(h.IsPlaying());
  h.Stop();  // harmless on an empty handle
  EXPECT_FALSE(audio().PlayMusic("No Sound"));
  EXPECT_FALSE(Audio::IsPlaying("No Sound"));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AudioTest, UnknownIdsPlayNothingAndAreLoggedOnce) {
  EXPECT_FALSE(Audio::Play("Nope"));
  EXPECT_FALSE(Audio::Play("Nope", Vector3{1, 2, 3}));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
}

TEST_F(AudioTest, SoundsPlayForTheirLengthHeadless) {
  AudioHandle h = Audio::Play("Shoot");
  ASSERT_TRUE(h);
  EXPECT_FALSE(audio().hasDevice());
  EXPECT_TRUE(Audio::IsPlaying("Shoot"));
  Step(29);
  EXPECT_TRUE(h.IsPlaying());
  Step(2);
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_FALSE(Audio::IsPlaying("Shoot"));
}

TEST_F(AudioTest, PitchShortensAndTimeScaleDoesNot) {
  AudioHandle h = Audio::Play("Shoot");
  h.SetPitch(2);
  Time::SetTimeScale(0);  // a paused run still hears its sounds
  Step(16);
  Time::SetTimeScale(1);
  EXPECT_FALSE(h.IsPlaying());
}

TEST_F(AudioTest, StopAllByIdStopsEveryInstanceOfThatIdOnly) {
  AudioHandle a = Audio::Play("Step"), b = Audio::Play("Step"), other = Audio::Play("Shoot");
  EXPECT_EQ(audio().PlayingCount("Step"), 2);
  Audio::StopAllById("Step");
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_TRUE(other.IsPlaying());
  Audio::StopAllById("Step");  // nothing playing: nothing happens
}

TEST_F(AudioTest, PausingACategoryPausesOnlyIt) {
  AudioHandle click = Audio::Play("Click");
  AudioHandle shot = Audio::Play("Shoot");
  audio().PauseCategory("UI");
  EXPECT_TRUE(click.IsPaused());
  EXPECT_FALSE(click.IsPlaying());
  EXPECT_TRUE(shot.IsPlaying());
  EXPECT_TRUE(audio().IsCategoryPaused("UI"));
  Step(60);  // the paused click keeps its place; the shot ends
  EXPECT_FALSE(shot.IsPlaying());
  AudioHandle later = Audio::Play("Click");  // started while its category is paused
  EXPECT_TRUE(later.IsPaused());
  audio().ResumeCategory("UI");
  EXPECT_TRUE(click.IsPlaying());
  Step(17);
  EXPECT_TRUE(click.IsPlaying());
  Step(2);
  EXPECT_FALSE(click.IsPlaying());
}

TEST_F(AudioTest, PauseAllHoldsEverythingUntilResumed) {
  AudioHandle shot = Audio::Play("Shoot");
  audio().PauseCategory("SFX");
  audio().PauseAll();
  audio().ResumeAll();
  EXPECT_TRUE(shot.IsPaused());  // its own category is still paused
  audio().ResumeCategory("SFX");
  EXPECT_TRUE(shot.IsPlaying());
}

TEST_F(AudioTest, MusicPlaysByIdLoopsAndSwitches) {
  audio().PlayMusic("Menu");
  EXPECT_EQ(audio().currentMusicId(), "Menu");
  Step(180);  // longer than the song: it loops
  EXPECT_EQ(audio().currentMusicId(), "Menu");
  AudioHandle boss = audio().PlayMusic("Boss", 1, 0, 0.5f);
  EXPECT_EQ(audio().currentMusicId(), "Boss");
  EXPECT_FALSE(Audio::IsPlaying("Menu"));
  audio().PlayMusic("Unknown");  // keeps the current song
  EXPECT_EQ(audio().currentMusicId(), "Boss");
  audio().SetMusicEnabled(false);
  EXPECT_EQ(audio().AudibleVolume(boss), 0);
  audio().SetMusicEnabled(true);
  EXPECT_GT(audio().AudibleVolume(boss), 0);
  audio().StopMusic();
  EXPECT_EQ(audio().currentMusicId(), "");
}

TEST_F(AudioTest, MuteVolumeFadeAndDistanceShapeWhatIsHeard) {
  AudioHandle click = Audio::Play("Click");
  EXPECT_NEAR(audio().AudibleVolume(click), 0.5f, 1e-5f);  // category volume
  audio().SetVolume(0.5f);
  EXPECT_NEAR(audio().AudibleVolume(click), 0.25f, 1e-5f);
  audio().SetSfxMuted(true);
  EXPECT_EQ(audio().AudibleVolume(click), 0);
  EXPECT_TRUE(click.IsPlaying());  // muted sounds still run
  audio().SetSfxMuted(false);
  audio().SetVolume(1);

  GameObject* ear = scene().CreateGameObject("Camera");
  audio().SetListener(&ear->transform());
  AudioHandle near = Audio::Play("Shoot", Vector3{0.5f, 0, 0});
  AudioHandle far = Audio::Play("Shoot", Vector3{100, 0, 0});
  EXPECT_EQ(audio().AudibleVolume(near), 1);
  EXPECT_EQ(audio().AudibleVolume(far), 0);

  click.FadeOut(0.1f);
  Step(3);
  EXPECT_LT(audio().AudibleVolume(click), 0.5f);
  Step(4);
  EXPECT_FALSE(click.IsPlaying());
}

TEST_F(AudioTest, FollowingSoundsTrackTheirObjectAndOutliveIt) {
  GameObject* hero = scene().CreateGameObject("Hero");
  GameObject* ear = scene().CreateGameObject("Camera");
  audio().SetListener(&ear->transform());
  AudioHandle h = Audio::Play("Shoot", &hero->transform());
  hero->transform().SetPosition({100, 0, 0});
  Step();
  EXPECT_EQ(audio().AudibleVolume(h), 0);
  scene().Destroy(hero);
  Step();
  EXPECT_TRUE(h.IsPlaying());
}

TEST_F(AudioTest, CatalogueFromJsonSkipsBadItemsAndListsItsContent) {
  AudioCatalogue c;
  serial::ReadContext ctx("sounds.json");
  ASSERT_TRUE(serial::ReadJsonText(R"({"categories": [
      {"name": "SFX", "items": [{"id": "Hit", "recipe": {"wave": "Noise", "duration": 0.1}},
                                {"id": "Hit"}, {"id": "No Sound"}]},
      {"name": "Music", "items": [{"id": "Song", "recipe": {"loop": true,
          "notes": [{"frequency": 440, "duration": 0.5}, {"frequency": 0, "duration": 0.25}]}}]}]})",
                                   c, ctx));
  audio().LoadCatalogue(c);
  EXPECT_EQ(audio().Categories(), (std::vector<std::string>{"SFX", "Music"}));
  EXPECT_EQ(audio().ItemIds("SFX"), (std::vector<std::string>{"Hit"}));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 2);
  EXPECT_FALSE(audio().LoadCatalogueFile("/nonexistent/sounds.json"));
  EXPECT_TRUE(audio().HasItem("Song"));  // a bad file keeps what was loaded
}

TEST(SoundRecipe, SynthesisHasTheRecipeLengthAndStaysInRange) {
  struct Case {
    Waveform wave;
    float seconds;
  };
  for (Case c : std::vector<Case>{{Waveform::Sine, 0.2f},
                                  {Waveform::Square, 0.1f},
                                  {Waveform::Triangle, 0.05f},
                                  {Waveform::Saw, 0.3f},
                                  {Waveform::Noise, 0.1f}}) {
    SCOPED_TRACE(static_cast<int>(c.wave));
    SoundRecipe r;
    r.wave = c.wave;
    r.duration = c.seconds;
    r.volume = 1;
    std::vector<float> s = SynthesizeSound(r, 22050);
    EXPECT_NEAR(static_cast<float>(s.size()), c.seconds * 22050, 1);
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f);
    EXPECT_NEAR(s.back(), 0, 0.05f);  // the release ends in silence, no click
  }
  SoundRecipe huge;
  huge.duration = 1e9f;
  EXPECT_LE(huge.Length(), 120.0f);
  SoundRecipe notes;
  notes.notes = {{440, 0.1f, 1}, {0, 0.2f, 1}};
  EXPECT_NEAR(notes.Length(), 0.3f, 1e-6f);
}

}  // namespace

namespace {
TEST(AudioContent, TheShippedCatalogueReadsCleanly) {
  AudioCatalogue c;
  serial::ReadContext ctx("sounds.json");
  ASSERT_TRUE(
      serial::ReadJsonFile(std::string(GATERUN_SOURCE_DIR) + "/content/audio/sounds.json", c, ctx));
  EXPECT_EQ(ctx.WarningCount(), 0u);
  bool hasMusic = false;
  for (const auto& cat : c.categories)
    hasMusic = hasMusic || (cat.name == "Music" && !cat.items.empty());
  EXPECT_TRUE(hasMusic);
}
}  // namespace
