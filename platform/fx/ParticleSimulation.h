#pragma once
// Steps every particle system of an engine once per frame.
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace platform {

class ParticleSystem;

class ParticleSimulation : public EngineSystem {
 public:
  int order() const override { return -50; }  // after the animators
  void Update(float dt) override;

  void Add(ParticleSystem* system);
  // The systems that may have something to draw, for the renderer.
  std::vector<ParticleSystem*> LiveSystems() const;

 private:
  std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace platform
