#pragma once
// Makes the animation, particle and audio systems (and the physics world the
// particles collide with) of an engine together. Adding a system while the
// engine walks its systems would step some of them twice in that frame, so
// the first one asked for, usually outside that walk, brings all the others.
namespace platform {

class Engine;

void EnsureFrameSystems(Engine& engine);

}  // namespace platform
