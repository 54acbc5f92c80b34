#include <SDL2/SDL.h>

#include <string>

#include "platform/audio/AudioDevice.h"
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
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(int sampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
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
    log::Write(LogLevel::Warning, std::string("Audio: cannot open the sound device (") +
                                      SDL_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto device = std::make_unique<SdlAudioDevice>(id);
  device->SetPaused(false);
  return device;
}

}  // namespace platform
