#pragma once
// Sound effects and music by text id, grouped in named categories.
//
// Every call works headless: without an open device nothing is heard, but the
// same voices are kept and timed, so is-playing queries answer as they would
// with sound. Voices run on real time (a paused run with time scale 0 still
// hears its menu sounds); pausing a category holds its voices where they are.
//
// "No Sound" names no item: playing it plays nothing and answers an empty
// handle, silently. Other unknown ids are logged once each.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/SoundRecipe.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace platform {

class Transform;
class AudioDevice;
struct AudioVoice;

// A playing sound. Empty (false) when nothing was played; goes on answering
// safely after its sound ended.
class AudioHandle {
 public:
  AudioHandle() = default;
  explicit AudioHandle(std::weak_ptr<AudioVoice> v) : voice_(std::move(v)) {}
  explicit operator bool() const { return !voice_.expired(); }
  bool IsPlaying() const;  // false while paused
  bool IsPaused() const;
  void Stop();
  // Lowers the volume to 0 over `seconds` of real time, then stops.
  void FadeOut(float seconds);
  void SetPitch(float pitch);
  float pitch() const;
  void SetVolume(float volume);
  std::string id() const;

 private:
  friend class AudioSystem;
  std::weak_ptr<AudioVoice> voice_;
};

class AudioSystem : public EngineSystem {
 public:
  static constexpr const char* kNoSound = "No Sound";
  static constexpr const char* kMusicCategory = "Music";
  static constexpr int kSampleRate = 22050;

  AudioSystem();
  ~AudioSystem() override;

  // --- catalogue ---
  // Replaces the catalogue; stops every voice. Duplicate ids keep the first.
  void LoadCatalogue(const AudioCatalogue& catalogue);
  // Reads a catalogue file; on a bad file logs and keeps the current one.
  bool LoadCatalogueFile(const std::filesystem::path& file);
  bool HasItem(std::string_view id) const;
  std::vector<std::string> Categories() const;
  std::vector<std::string> ItemIds(std::string_view category) const;

  // --- sound effects ---
  AudioHandle Play(std::string_view id);
  AudioHandle PlayAt(std::string_view id, Vector3 worldPosition);
  AudioHandle PlayFollowing(std::string_view id, Transform* target);
  bool IsPlaying(std::string_view id) const;
  int PlayingCount(std::string_view id) const;
  void StopAllById(std::string_view id);
  void StopAll();

  // --- music (items of the "Music" category, or any id) ---
  AudioHandle PlayMusic(std::string_view id, float volume = 1, float delay = 0,
                        float startTime = 0);
  void StopMusic();
  // Id of the song that plays now; empty when none.
  std::string currentMusicId() const;
  AudioHandle currentMusic() const { return music_; }

  // --- mixing state ---
  void PauseCategory(std::string_view category);
  void ResumeCategory(std::string_view category);
  bool IsCategoryPaused(std::string_view category) const;
  void PauseAll();
  void ResumeAll();
  bool allPaused() const { return allPaused_; }
  // Sound effects: everything outside the "Music" category.
  void SetSfxMuted(bool muted) { sfxMuted_ = muted; }
  bool sfxMuted() const { return sfxMuted_; }
  void SetMusicEnabled(bool on) { musicEnabled_ = on; }
  bool musicEnabled() const { return musicEnabled_; }
  void SetVolume(float v);
  float volume() const { return volume_; }
  // Sounds at a point fade with distance from the listener (none: no fading).
  void SetListener(Transform* listener) { listener_ = listener; }

  // Volume a voice would be heard at now (0 when muted, paused or far away).
  float AudibleVolume(const AudioHandle& handle) const;

  // --- device ---
  // Opens the sound card; false (logged) when there is none.
  bool OpenDevice();
  void CloseDevice();
  bool hasDevice() const { return device_ != nullptr; }

  void Update(float dt) override;
  void EndOfFrame() override;

 private:
  struct Item;
  const Item* Find(std::string_view id) const;
  AudioHandle Start(std::string_view id, int placement, Vector3 at, Transform* follow);
  float Gain(const AudioVoice& v) const;
  void Mix(size_t samples);

  std::vector<std::unique_ptr<Item>> items_;
  // By id and by name, so loading a catalogue stays linear in its size.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, const Item*, TextHash, std::equal_to<>> itemIndex_;
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> categoryIndex_;
  std::vector<std::string> categories_;
  std::vector<float> categoryVolumes_;
  std::vector<bool> categoryPaused_;
  std::vector<std::shared_ptr<AudioVoice>> voices_;
  std::vector<std::string> warned_;
  AudioHandle music_;
  Ref<Transform> listener_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<float> mixBuffer_;
  uint64_t serial_ = 0;
  float volume_ = 1;
  bool sfxMuted_ = false;
  bool musicEnabled_ = true;
  bool allPaused_ = false;
};

// The audio of the current engine, for game code.
class Audio {
 public:
  static AudioSystem& system();
  static AudioHandle Play(std::string_view id) { return system().Play(id); }
  static AudioHandle Play(std::string_view id, Vector3 worldPosition) {
    return system().PlayAt(id, worldPosition);
  }
  static AudioHandle Play(std::string_view id, Transform* follow) {
    return system().PlayFollowing(id, follow);
  }
  static bool IsPlaying(std::string_view id) { return system().IsPlaying(id); }
  static void StopAllById(std::string_view id) { system().StopAllById(id); }
};

}  // namespace platform
