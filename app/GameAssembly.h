#pragma once
// Builds the game's scenes: the boot scene and the main scene with its hub,
// controllers and screens, wired in the order the hub initialises them.

namespace platform {
class Engine;
}

namespace qv::app {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainScene = "MainGame";

// Reads the save store's settings first: without them the game could not
// save, so a missing or unreadable file or a missing app key throws
// std::runtime_error with one line saying why, and start-up ends there.
void RegisterScenes(platform::Engine& engine);

}  // namespace qv::app
