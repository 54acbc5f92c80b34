#pragma once
// Where mixed samples go: the sound card through SDL2's audio queue, in the
// window back-end (platform/render/WindowBackend.h).
#include <cstddef>
#include <memory>

namespace platform {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Samples queued and not yet heard.
  virtual size_t queuedSamples() const = 0;
  virtual void Queue(const float* samples, size_t count) = 0;
  virtual void SetPaused(bool paused) = 0;

  // Null when no sound card can be opened (the reason is logged).
  static std::unique_ptr<AudioDevice> OpenDefault(int sampleRate);
};

}  // namespace platform
