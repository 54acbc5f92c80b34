#pragma once
// A coin or gem pickup: a burst of particles of its particle attractor that
// falls and scatters where the enemy died. The hero collects particles by
// walking through them (each particle inside the hero's pickup range takes
// the one nearest the hero); after the floor is cleared (or when unfrozen)
// the attractor homes every particle in on the hero. Each arriving particle
// credits its share, the last one the remainder, and when the burst ends with
// particles lost the rest is credited then, so a pickup always pays exactly
// its amount, and once: it destroys itself when it has paid.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/scene/Ref.h"
#include "player/ParticleAttractor.h"

namespace qv {

class CurrencyPickup : public GameBehaviour {
 public:
  // Authored: the particles (on this object or a child).
  platform::Ref<ParticleAttractorMove> particleAttractor;
  int maxParticleAmount = 25;
  float flyLifeTime = 6;
  float touchRadius = 0.2f;  // how far a lying particle reaches into the pickup range

  // Particles of the burst, and those still alive.
  int ParticleCount() const { return count_; }
  int AliveParticles() const;
  bool Flying() const;
  bool Paid() const { return finished_; }
  // The particles fly to the hero.
  void Unfreeze() { ActivateParticleAttractor(); }
  void ActivateParticleAttractor();
  // Where the particles fly; the hub's hero unless set.
  void Target(platform::Transform* target);

  template <class V>
  void Fields(V& v) {
    v("particleAttractor", particleAttractor);
    v("maxParticleAmount", maxParticleAmount);
    v("flyLifeTime", flyLifeTime);
    v("touchRadius", touchRadius);
  }

  void Update() override;

 protected:
  // Plays `count` particles; answers false (and the caller pays at once)
  // when the template has no particles to play.
  bool Burst(int count);
  // One particle arrived; `last` when it was the last one of the burst.
  virtual void ParticleArrived(bool last) = 0;
  // The burst ended with particles lost.
  virtual void ParticlesMissed() = 0;
  virtual const std::string& DroppedSound() const;
  virtual const std::string& PickupSound() const;
  void OnInitialize() override;
  void OnDestroy() override;
  void Finish();
  bool finished_ = false;

 private:
  void HitPlayer();
  void CalculateMissedCurrency();
  // Lying particles inside a pickup range of the hero: one contact each.
  int CountTouches() const;
  int count_ = 0;
  int left_ = 0;
};

}  // namespace qv
