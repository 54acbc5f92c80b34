#pragma once
// A coin or gem pickup: a burst of small particles lying where the enemy
// died. The hero collects particles by walking through them (each particle
// inside the hero's pickup range takes the one nearest the hero); after the
// floor is cleared (or when unfrozen) every particle flies to the hero.
// Each arriving particle credits its share, the last one the remainder, and
// particles that expire in flight are credited when the burst ends, so a
// pickup always pays exactly its amount.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace platform {
class GameObject;
}

namespace qv {

class CurrencyPickup : public GameBehaviour {
 public:
  // Authored: the look of one particle (a child, kept hidden) and the motion.
  platform::Ref<platform::GameObject> particleTemplate;
  int maxParticleAmount = 25;
  float flyLifeTime = 6;        // seconds of flight before a particle is lost
  float particleRadius = 0.2f;  // how far a lying particle reaches
  float burstSpeed = 5;
  float flySpeed = 14;
  float groundHeight = 0.25f;

  // Where the particles fly to; unset: the hub's hero.
  std::function<std::optional<platform::Vector3>()> heroPosition;

  bool Flying() const { return flying_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  int AliveParticles() const;
  // Starts the flight to the hero.
  void Unfreeze() { Activate(); }
  void Activate();
  // Moves the burst one frame (the component's Update; tests call it).
  void Step(float dt);

  template <class V>
  void Fields(V& v) {
    v("particleTemplate", particleTemplate);
    v("maxParticleAmount", maxParticleAmount);
    v("flyLifeTime", flyLifeTime);
    v("particleRadius", particleRadius);
    v("burstSpeed", burstSpeed);
    v("flySpeed", flySpeed);
    v("groundHeight", groundHeight);
  }

  void Update() override;

 protected:
  // The number of particles; the amount side is the subclass's.
  void Burst(int count);
  // One particle arrived; `last` when it was the last one left.
  virtual void ParticleArrived(bool last) = 0;
  // The burst ended with particles lost.
  virtual void ParticlesMissed() = 0;
  virtual const std::string& DroppedSound() const;
  virtual const std::string& PickupSound() const;
  void OnInitialize() override;
  void OnDestroy() override;
  void Finish();
  std::optional<platform::Vector3> Hero() const;
  bool finished_ = false;

 private:
  struct Particle {
    platform::Vector3 position;
    platform::Vector3 velocity;
    platform::Ref<platform::GameObject> look;
    bool alive = true;
  };
  void Arrive(Particle& p);
  // Lying particles inside the hero's pickup range: one each, taken from
  // those nearest the hero.
  void CollectTouched(platform::Vector3 hero);
  std::vector<Particle> particles_;
  bool flying_ = false;
  float flightTime_ = 0;
};

}  // namespace qv
