#pragma once
// The window back-end's parts, gathered by its entry point (BackendEntry.cpp).
#include <memory>
#include <string>

namespace platform {

class AudioDevice;
class GpuRenderer;
class Window;
struct WindowOptions;

bool ProbeSdlDisplay(bool driverNamed, std::string* reason);
std::unique_ptr<Window> OpenSdlWindow(const WindowOptions& options, std::string* error);
std::unique_ptr<AudioDevice> OpenSdlAudio(int sampleRate);
std::unique_ptr<GpuRenderer> MakeGlRenderer();

}  // namespace platform
