#include "platform/engine/EngineSystems.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/audio/AudioSystem.h"
#include "platform/fx/ParticleSimulation.h"
#include "platform/input/Haptics.h"
#include "platform/nav/NavWorld.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/thread/MainThreadQueue.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

void StartEngineSystems(Engine& engine) {
  MainThreadQueue& mainThread = engine.AddSystem<MainThreadQueue>();
  engine.AddSystem<HttpClient>(mainThread.poster());
  engine.AddSystem<PhysicsWorld>();
  engine.AddSystem<NavWorld>();
  engine.AddSystem<AnimationSystem>();
  engine.AddSystem<ParticleSimulation>();
  engine.AddSystem<AudioSystem>();
  engine.AddSystem<TweenSystem>();
  engine.AddSystem<DelayedCompletions>();
  engine.AddSystem<Haptics>();
  engine.AddSystem<RenderSystem>();
}

}  // namespace platform
