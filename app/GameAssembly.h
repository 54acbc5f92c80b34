#pragma once
// Builds the game's scenes: the boot scene and the main scene with its hub,
// controllers and screens, wired in the order the hub initialises them.

namespace platform {
class Engine;
}

namespace qv::app {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainScene = "MainGame";

void RegisterScenes(platform::Engine& engine);

}  // namespace qv::app
