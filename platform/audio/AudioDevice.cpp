/*
 * Opens sound output through the window back-end; without a back-end it logs why and answers null,
 * so callers must cope without a device.
 */
#include "platform/audio/AudioDevice.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/render/WindowBackend.h"

namespace platform {

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(int sampleRate) {
  std::string error;
  const WindowBackend* backend = LoadWindowBackend(&error);
  if (!backend) {
    log::Write(LogLevel::Warning, "Audio: no sound back-end (" + error + "); playing silently");
    return nullptr;
  }
  return backend->openAudio(sampleRate);
}

}  // namespace platform
