#pragma once
// Plays or bursts a particle system at queued places, the frame after asked.
#include <vector>

#include "platform/fx/ParticleSystem.h"
#include "platform/routine/Routine.h"
#include "toolkit/TypedEvents.h"

namespace platform {
class Collision;
}

namespace qv {

class ParticleStarter : public platform::Component {
  PLATFORM_COMPONENT(ParticleStarter)
 public:
  struct DelayedBurst {
    float delay = -1;  // below -0.1: at once, in the same frame as the entry before
    int emit = 1;
    template <class V>
    void Fields(V& v) {
      v("delay", delay);
      v("emit", emit);
    }
  };

  platform::Ref<platform::ParticleSystem> system;
  bool justPlay = true;
  int burstAmount = 10;
  float betweenDelay = -1;
  std::vector<DelayedBurst> emitBursts;
  std::vector<platform::Vector3> bursts;  // places queued for the next frame

  bool HasEmitArray() const { return !emitBursts.empty(); }
  platform::MinMaxGradient StartGradient() const;
  void SetStartGradient(const platform::MinMaxGradient& g);
  platform::Color StartColor() const;
  void SetStartColor(platform::Color c);

  void Burst() { Burst(burstAmount); }
  // A negative amount is the system's maximum particle count.
  void Burst(int amount);
  void Burst(platform::Vector3 pos) { bursts.push_back(pos); }
  void Burst(const platform::Component* cmp);
  // At the first contact point, or at the other collider's object without one.
  void Burst(const platform::Collision& collision);
  void Burst(const ScorePosition& scorePosition) { bursts.push_back(scorePosition.position); }

  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("system", system);
    v("justPlay", justPlay);
    v("burstAmount", burstAmount);
    v("betweenDelay", betweenDelay);
    v("emitBursts", emitBursts);
  }

 private:
  platform::Routine BurstRoutine(int amount);
};

}  // namespace qv
