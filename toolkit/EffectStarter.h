#pragma once
// Bases for components that play an effect per request: the request is queued
// and handled in the next frame's update; the component runs only in frames
// that follow a request. Nothing in the game derives from them yet.
#include <deque>

#include "platform/fx/ParticleSystem.h"
#include "toolkit/ParticleBrain.h"

namespace qv {

template <class E, class T>
class EffectStarter : public platform::Component {
 public:
  platform::Ref<E> control;
  platform::Ref<platform::Transform> effectTransform;  // where the effect plays

  void Awake() override { OnCreate(); }
  virtual void OnCreate() {
    if (control && !effectTransform) effectTransform = control->transform();
  }
  virtual void Queue(T info) = 0;
};

template <class T>
class ParticleEffectStarter : public EffectStarter<platform::ParticleSystem, T> {
 public:
  ParticleBrain particleBrain;
  std::deque<T> bursts;

  void OnCreate() override {
    if (!this->control) {
      this->SetEnabled(false);  // nothing to drive: stays off and ignores requests
      return;
    }
    particleBrain = ParticleBrain(this->control.get());
    particleBrain.SetupForBursting();
    if (!this->effectTransform) this->effectTransform = this->control->transform();
  }

  void Queue(T info) override {
    bursts.push_back(std::move(info));
    if (this->control) this->SetEnabled(true);
  }

  virtual void HandleBurst(T info) = 0;

  void Update() override {
    if (this->control) {
      while (!bursts.empty()) {
        T info = std::move(bursts.front());
        bursts.pop_front();
        HandleBurst(std::move(info));
      }
    }
    this->SetEnabled(false);
  }
};

// Every particle system on an object and its children, with a brain for each.
template <class T>
class ComplexParticleSystem : public platform::Component {
 public:
  std::vector<platform::Ref<platform::ParticleSystem>> systems;
  std::vector<ParticleBrain> brains;

  void Get() {
    systems.clear();
    for (platform::ParticleSystem* ps :
         this->gameObject()->template GetComponentsInChildren<platform::ParticleSystem>(true))
      systems.emplace_back(ps);
  }
};

}  // namespace qv
