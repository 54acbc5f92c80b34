// The sound card through SDL2's audio queue.
#include <SDL2/SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/backend/BackendParts.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  size_t queuedSamples() const override { return SDL_GetQueuedAudioSize(id_) / sizeof(float); }
  void Queue(const float* samples, size_t count) override {
    if (count) SDL_QueueAudio(id_, samples, static_cast<Uint32>(count * sizeof(float)));
  }
  void SetPaused(bool paused) override { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

 private:
  SDL_AudioDeviceID id_;
};
// The sound libraries under SDL write their own complaints straight to the
// terminal when there is no sound card; while the device is looked for,
// standard error goes nowhere, and the game says what happened itself.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudio(int sampleRate) {
  std::optional<QuietStderr> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    log::Write(LogLevel::Warning,
               std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    quiet.reset();
    log::Write(LogLevel::Warning,
               "Audio: cannot open the sound device (" + error + "); playing silently");
    return nullptr;
  }
  auto device = std::make_unique<SdlAudioDevice>(id);
  device->SetPaused(false);
  return device;
}

}  // namespace platform
