#include "platform/anim/FrameSystems.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/SystemHost.h"
#include "platform/audio/AudioSystem.h"
#include "platform/fx/ParticleSimulation.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void EnsureFrameSystems(Engine& engine) {
  SystemHost::For<AnimationSystem>(engine, "[AnimationSystem]");
  SystemHost::For<ParticleSimulation>(engine, "[ParticleSimulation]");
  SystemHost::For<AudioSystem>(engine, "[AudioSystem]");
  PhysicsWorld::For(&engine);
}

}  // namespace platform
