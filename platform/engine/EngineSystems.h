#pragma once
// The systems every game engine runs, made in one place when the engine
// starts: the main-thread queue and the HTTP client, the physics world,
// navigation, animation, particles, audio, tweens, the delayed completions of
// asynchronous operations, haptics, and the renderer (which draws nothing
// until a GL context is attached). Components reach them through their engine
// (Engine::GetSystem<T>()); nothing makes a system on first use, so no system
// joins while the engine walks the others. A new engine system is added here.
namespace platform {

class Engine;

void StartEngineSystems(Engine& engine);

}  // namespace platform
