/*
 * Plays catalogue sounds as voices and feeds their mix to the sound device. Start adds a voice to
 * a shared list and hands out a handle that does not keep it alive; stopping, fading and pausing
 * only change fields on the voice. Update moves each voice's clock and is what removes stopped
 * ones, while EndOfFrame mixes enough samples to keep the device's queue filled. Without a device
 * nothing is mixed, yet voices still start, run and end on time.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/log/Log.h"
#include "platform/scene/Transform.h"
#include "platform/serial/Json.h"
#include "platform/time/Time.h"

namespace platform {

namespace {
// Any placement but kFlat makes Gain weaken the sound with distance; only kFollow makes Update
// move the voice.
enum Placement { kFlat = 0, kPoint = 1, kFollow = 2 };
constexpr float kMinDistance = 1;
constexpr float kMaxDistance = 40;
constexpr float kQueueSeconds = 0.08f;  // kept ahead of the sound card
}  // namespace

// Each item is held by its own pointer in `items_`, so its address stays put for the index and for
// voices while the list grows.
struct AudioSystem::Item {
  std::string id;
  int category = 0;
  SoundRecipe recipe;
  float length = 0;
  std::vector<float> samples;  // made when first heard
  bool synthesized = false;
};

// A voice runs on two clocks: `time` follows the frame time and decides when it ends, `cursor`
// follows the samples mixed and decides what is heard.
struct AudioVoice {
  std::string id;
  const void* item = nullptr;
  int category = 0;
  bool music = false;
  bool loop = false;
  float length = 0;
  float time = 0;     // seconds into the sound
  double cursor = 0;  // sample position for the mixer
  float volume = 1;
  float pitch = 1;
  float delay = 0;
  float fadeTotal = 0;
  // Negative means no fade is running.
  float fadeLeft = -1;
  int placement = kFlat;
  Vector3 position;
  Ref<Transform> follow;
  bool paused = false;  // by its category (or everything)
  bool stopped = false;
};

// --- handle ---

bool AudioHandle::IsPlaying() const {
  auto v = voice_.lock();
  // A voice still waiting out its delay counts as playing. Once Update has removed the voice, the
  // lock fails and the answer is false.
  return v && !v->stopped && !v->paused;
}
bool AudioHandle::IsPaused() const {
  auto v = voice_.lock();
  return v && !v->stopped && v->paused;
}
void AudioHandle::Stop() {
  if (auto v = voice_.lock()) v->stopped = true;
}
void AudioHandle::FadeOut(float seconds) {
  auto v = voice_.lock();
  if (!v) return;
  // Written as a negation so that NaN stops the sound at once, as zero and negative times do.
  if (!(seconds > 0)) {
    v->stopped = true;
    return;
  }
  v->fadeTotal = seconds;
  v->fadeLeft = seconds;
}
void AudioHandle::SetPitch(float pitch) {
  // The lower bound keeps playback moving forward: pitch 0 becomes 0.05, so a one-shot sound still
  // reaches its end.
  if (auto v = voice_.lock())
    v->pitch = std::isfinite(pitch) ? Mathf::Clamp(pitch, 0.05f, 8.0f) : 1.0f;
}
float AudioHandle::pitch() const {
  auto v = voice_.lock();
  return v ? v->pitch : 1.0f;
}
void AudioHandle::SetVolume(float volume) {
  if (auto v = voice_.lock()) v->volume = std::isfinite(volume) ? Mathf::Clamp01(volume) : 0.0f;
}
std::string AudioHandle::id() const {
  auto v = voice_.lock();
  return v ? v->id : std::string();
}

// --- system ---

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

AudioSystem& Audio::system() {
  if (AudioSystem* s = Engine::CurrentSystem<AudioSystem>()) return *s;
  static AudioSystem detached;  // no engine: calls still work, silently
  return detached;
}

void AudioSystem::LoadCatalogue(const AudioCatalogue& catalogue) {
  // Voices are flagged first, then dropped before the items, because they hold plain pointers to
  // them. A pause of everything is not lifted by loading: new voices still start paused.
  StopAll();
  voices_.clear();
  items_.clear();
  itemIndex_.clear();
  categoryIndex_.clear();
  categories_.clear();
  categoryVolumes_.clear();
  categoryPaused_.clear();
  for (const AudioCategory& c : catalogue.categories) {
    int index = static_cast<int>(categories_.size());
    if (const auto existing = categoryIndex_.find(c.name); existing != categoryIndex_.end()) {
      // A category named twice is merged: its items join the first one, whose volume stays.
      index = existing->second;
    } else {
      categoryIndex_.emplace(c.name, index);
      categories_.push_back(c.name);
      categoryVolumes_.push_back(std::isfinite(c.volume) ? Mathf::Clamp01(c.volume) : 1.0f);
      categoryPaused_.push_back(false);
    }
    for (const AudioItem& it : c.items) {
      // Find sees the items added so far, so an id used twice keeps its first recipe, even across
      // categories.
      if (it.id.empty() || it.id == kNoSound || Find(it.id)) {
        log::Write(LogLevel::Warning, "Audio: item '" + it.id + "' in category '" + c.name +
                                          "' is empty, reserved or a duplicate; skipped");
        continue;
      }
      auto item = std::make_unique<Item>();
      item->id = it.id;
      item->category = index;
      item->recipe = it.recipe;
      item->length = it.recipe.Length();
      // The index entry must come before the move, which leaves `item` null.
      itemIndex_.emplace(item->id, item.get());
      items_.push_back(std::move(item));
    }
  }
  // With a device open, all sounds are made now, so that Mix needn't stop to make them; otherwise
  // each is made when first mixed.
  if (device_)
    for (auto& item : items_) {
      item->samples = SynthesizeSound(item->recipe, kSampleRate);
      item->synthesized = true;
    }
}

bool AudioSystem::LoadCatalogueFile(const std::filesystem::path& file) {
  // Read into a local first, so a bad file leaves the present sounds and voices alone.
  AudioCatalogue catalogue;
  serial::ReadContext ctx(file.string());
  if (!serial::ReadJsonFile(file, catalogue, ctx)) {
    log::Write(LogLevel::Error, "Audio: catalogue " + file.string() +
                                    " could not be read; keeping the sounds loaded");
    return false;
  }
  LoadCatalogue(catalogue);
  return true;
}

const AudioSystem::Item* AudioSystem::Find(std::string_view id) const {
  const auto it = itemIndex_.find(id);
  return it == itemIndex_.end() ? nullptr : it->second;
}

bool AudioSystem::HasItem(std::string_view id) const { return Find(id) != nullptr; }
std::vector<std::string> AudioSystem::Categories() const { return categories_; }

std::vector<std::string> AudioSystem::ItemIds(std::string_view category) const {
  std::vector<std::string> out;
  for (const auto& item : items_)
    if (categories_[static_cast<size_t>(item->category)] == category) out.push_back(item->id);
  return out;
}

// Every new voice comes from here. An empty or reserved id is silently ignored; an unknown one is
// logged the first time only, and both give an empty handle.
AudioHandle AudioSystem::Start(std::string_view id, int placement, Vector3 at, Transform* follow) {
  if (id.empty() || id == kNoSound) return {};
  const Item* item = Find(id);
  if (!item) {
    std::string key(id);
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
      warned_.push_back(key);
      log::Write(LogLevel::Warning, "Audio: unknown sound id '" + key + "'");
    }
    return {};
  }
  auto v = std::make_shared<AudioVoice>();
  v->id = item->id;
  v->item = item;
  v->category = item->category;
  v->music = categories_[static_cast<size_t>(item->category)] == kMusicCategory;
  v->loop = item->recipe.loop;
  v->length = item->length;
  v->placement = placement;
  v->position = at;
  v->follow = follow;
  // A sound started during a pause waits with the others and begins when its category resumes.
  v->paused = allPaused_ || categoryPaused_[static_cast<size_t>(item->category)];
  voices_.push_back(v);
  return AudioHandle(v);
}

AudioHandle AudioSystem::Play(std::string_view id) { return Start(id, kFlat, {}, nullptr); }
AudioHandle AudioSystem::PlayAt(std::string_view id, Vector3 p) {
  return Start(id, kPoint, p, nullptr);
}
AudioHandle AudioSystem::PlayFollowing(std::string_view id, Transform* target) {
  if (!target) return Play(id);
  return Start(id, kFollow, target->position(), target);
}

bool AudioSystem::IsPlaying(std::string_view id) const { return PlayingCount(id) > 0; }

int AudioSystem::PlayingCount(std::string_view id) const {
  int n = 0;
  for (const auto& v : voices_)
    if (!v->stopped && !v->paused && v->id == id) ++n;
  return n;
}

void AudioSystem::StopAllById(std::string_view id) {
  // Voices are only flagged, so the list keeps its shape until the next Update.
  for (auto& v : voices_)
    if (v->id == id) v->stopped = true;
}

void AudioSystem::StopAll() {
  for (auto& v : voices_) v->stopped = true;
}

AudioHandle AudioSystem::PlayMusic(std::string_view id, float volume, float delay,
                                   float startTime) {
  if (id.empty() || id == kNoSound) return {};
  // Tested before the current music is stopped, so a misspelt id leaves it playing.
  if (!Find(id)) return Start(id, kFlat, {}, nullptr);  // logs the unknown id
  music_.Stop();
  AudioHandle h = Start(id, kFlat, {}, nullptr);
  if (h) {
    AudioVoice& v = *voices_.back();  // the voice Start just added
    v.music = true;
    v.loop = true;
    v.volume = std::isfinite(volume) ? Mathf::Clamp01(volume) : 1.0f;
    v.delay = std::max(0.0f, delay);
    v.time = std::max(0.0f, startTime);
    // Wraps a start past the end: 65 seconds into a 30 second piece begins at 5.
    if (v.length > 0) v.time = std::fmod(v.time, v.length);
    // Both clocks must start at the same place, or the piece would be heard from its beginning.
    v.cursor = static_cast<double>(v.time) * kSampleRate;
  }
  music_ = h;
  return h;
}

void AudioSystem::StopMusic() { music_.Stop(); }

std::string AudioSystem::currentMusicId() const {
  // Paused music is still the current music.
  return music_.IsPlaying() || music_.IsPaused() ? music_.id() : std::string();
}

namespace {
int IndexOf(const std::vector<std::string>& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

void AudioSystem::PauseCategory(std::string_view category) {
  int c = IndexOf(categories_, category);
  if (c < 0) return;
  // The flag is for voices started later; the loop below handles those already there.
  categoryPaused_[static_cast<size_t>(c)] = true;
  for (auto& v : voices_)
    if (v->category == c) v->paused = true;
}

void AudioSystem::ResumeCategory(std::string_view category) {
  int c = IndexOf(categories_, category);
  if (c < 0) return;
  categoryPaused_[static_cast<size_t>(c)] = false;
  // While everything is paused only the flag is cleared; ResumeAll reads it later and lets the
  // category play.
  if (allPaused_) return;
  for (auto& v : voices_)
    if (v->category == c) v->paused = false;
}

bool AudioSystem::IsCategoryPaused(std::string_view category) const {
  int c = IndexOf(categories_, category);
  return c >= 0 && (allPaused_ || categoryPaused_[static_cast<size_t>(c)]);
}

void AudioSystem::PauseAll() {
  allPaused_ = true;
  for (auto& v : voices_) v->paused = true;
}

void AudioSystem::ResumeAll() {
  allPaused_ = false;
  // Voices return to their category's state, so a category paused on its own stays paused.
  for (auto& v : voices_) v->paused = categoryPaused_[static_cast<size_t>(v->category)];
}

void AudioSystem::SetVolume(float v) { volume_ = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }

float AudioSystem::Gain(const AudioVoice& v) const {
  if (v.stopped || v.paused || v.delay > 0) return 0;
  // Music obeys only the music switch and other sounds only the mute, so either can be silenced
  // alone.
  if (v.music ? !musicEnabled_ : sfxMuted_) return 0;
  // The three volumes multiply: 0.5 overall, 0.8 for the voice and 0.5 for the category give 0.2.
  float g = volume_ * v.volume * categoryVolumes_[static_cast<size_t>(v.category)];
  // The fade is linear: 1.5 seconds left of 2 gives a factor of 0.75.
  if (v.fadeLeft >= 0 && v.fadeTotal > 0) g *= v.fadeLeft / v.fadeTotal;
  if (v.placement != kFlat)
    if (Transform* listener = listener_.get()) {
      float d = Vector3::Distance(listener->position(), v.position);
      // Full volume at distance 1, half at 20.5, silent at 40. Without a listener, distance has no
      // effect.
      g *= 1.0f - Mathf::InverseLerp(kMinDistance, kMaxDistance, d);
    }
  return g;
}

float AudioSystem::AudibleVolume(const AudioHandle& handle) const {
  auto v = handle.voice_.lock();
  return v ? Gain(*v) : 0.0f;
}

void AudioSystem::Update(float) {
  // Unscaled time is used and the parameter ignored, so slowing or halting game time does not slow
  // the sounds.
  float dt = Time::unscaledDeltaTime();
  for (auto& v : voices_) {
    if (v->stopped || v->paused) continue;
    // Done before the delay test, so a waiting voice begins where its target is by then.
    if (v->placement == kFollow) {
      if (Transform* t = v->follow.get())
        v->position = t->position();  // keeps the last place when gone
    }
    if (v->delay > 0) {
      v->delay -= dt;
      // Neither the sound nor a fade advances during the delay.
      continue;
    }
    // Pitch speeds the clock as it speeds the cursor: at pitch 2, a 3 second sound ends after 1.5
    // seconds.
    v->time += dt * v->pitch;
    if (v->fadeLeft >= 0) {
      v->fadeLeft -= dt;
      if (v->fadeLeft <= 0) v->stopped = true;
    }
    if (v->time >= v->length) {
      if (v->loop && v->length > 0) {
        v->time = std::fmod(v->time, v->length);
      } else {
        v->stopped = true;
      }
    }
  }
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->stopped; }),
      voices_.end());
}

// Needs an open device; EndOfFrame checks for one. The gain is worked out once per voice and holds
// for the whole block.
void AudioSystem::Mix(size_t samples) {
  mixBuffer_.assign(samples, 0.0f);
  for (auto& v : voices_) {
    float gain = Gain(*v);
    auto* item = const_cast<Item*>(static_cast<const Item*>(v->item));
    if (!item) continue;
    if (!item->synthesized) {
      item->samples = SynthesizeSound(item->recipe, kSampleRate);
      item->synthesized = true;
    }
    const std::vector<float>& src = item->samples;
    if (src.empty()) continue;
    double step = v->pitch;
    for (size_t i = 0; i < samples; ++i) {
      size_t at = static_cast<size_t>(v->cursor);
      if (at >= src.size()) {
        // A finished one-shot adds nothing more; Update is what marks it stopped.
        if (!v->loop) break;
        // Keeps the fraction, so a loop stays even: cursor 1000.5 in 1000 samples goes on at 0.5.
        v->cursor = std::fmod(v->cursor, static_cast<double>(src.size()));
        at = static_cast<size_t>(v->cursor);
      }
      if (gain > 0) mixBuffer_[i] += src[at] * gain;
      // The cursor moves even at zero gain, so a muted sound comes back at the right place. At
      // pitch 1.5 the samples read are 0, 1, 3, 4, 6.
      if (!v->paused && v->delay <= 0) v->cursor += step;
    }
  }
  // Limits the sum, not each voice: 0.8 and 0.6 together give 1.4, cut to 1.
  for (float& s : mixBuffer_) s = Mathf::Clamp(s, -1.0f, 1.0f);
  device_->Queue(mixBuffer_.data(), samples);
}

void AudioSystem::EndOfFrame() {
  if (!device_) return;
  size_t target = static_cast<size_t>(kQueueSeconds * kSampleRate);
  size_t queued = device_->queuedSamples();
  // Tops up only what the card has used: with 3528 samples wanted and 3000 queued, 528 are mixed.
  if (queued < target) Mix(target - queued);
}

bool AudioSystem::OpenDevice() {
  if (device_) return true;
  device_ = AudioDevice::OpenDefault(kSampleRate);
  return device_ != nullptr;
}

// Voices live on: Update keeps their time, but their cursors stand still until a device is open
// again.
void AudioSystem::CloseDevice() { device_.reset(); }

}  // namespace platform
