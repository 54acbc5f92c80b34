// The one symbol the executable looks up in this module.
#include "platform/audio/AudioDevice.h"
#include "platform/backend/BackendParts.h"
#include "platform/render/GpuRenderer.h"
#include "platform/render/Window.h"
#include "platform/render/WindowBackend.h"

extern "C" __attribute__((visibility("default"))) const platform::WindowBackend*
gaterun_window_backend() {
  static const platform::WindowBackend backend = [] {
    platform::WindowBackend b;
    b.abiVersion = platform::kWindowBackendAbi;
    b.probeDisplay = platform::ProbeSdlDisplay;
    b.openWindow = platform::OpenSdlWindow;
    b.openAudio = platform::OpenSdlAudio;
    b.makeRenderer = platform::MakeGlRenderer;
    return b;
  }();
  return &backend;
}
