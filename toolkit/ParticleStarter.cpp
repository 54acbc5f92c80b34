#include "toolkit/ParticleStarter.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Transform.h"

namespace qv {

platform::MinMaxGradient ParticleStarter::StartGradient() const {
  return system ? system->main.startColor : platform::MinMaxGradient();
}
void ParticleStarter::SetStartGradient(const platform::MinMaxGradient& g) {
  if (system) system->main.startColor = g;
}
platform::Color ParticleStarter::StartColor() const {
  return system ? system->main.startColor.color() : platform::Color::white();
}
void ParticleStarter::SetStartColor(platform::Color c) {
  if (system) system->main.startColor = platform::MinMaxGradient(c);
}

void ParticleStarter::Burst(int amount) {
  if (!system) return;
  if (amount < 0) amount = system->main.maxParticles;
  StartCoroutine(BurstRoutine(amount));
}

void ParticleStarter::Burst(const platform::Component* cmp) {
  if (cmp && cmp->transform()) bursts.push_back(cmp->transform()->position());
}

void ParticleStarter::Burst(const platform::Collision& collision) {
  if (collision.contactCount() > 0) {
    bursts.push_back(collision.GetContact(0).point);
  } else if (platform::Collider* other = collision.collider()) {
    bursts.push_back(other->transform()->position());
  }
}

void ParticleStarter::Update() {
  if (bursts.empty()) return;
  std::vector<platform::Vector3> queued;
  queued.swap(bursts);
  for (platform::Vector3 pos : queued) {
    platform::ParticleSystem* ps = system.get();
    if (!ps) break;
    ps->transform()->SetPosition(pos);
    if (justPlay) {
      ps->Play();
    } else {
      Burst(burstAmount);
    }
  }
}

platform::Routine ParticleStarter::BurstRoutine(int amount) {
  if (emitBursts.empty()) {
    if (betweenDelay > -1) {
      while (amount > 0) {
        if (system) system->Emit(1);
        --amount;
        co_await platform::Wait(betweenDelay);
      }
    } else {
      if (system) system->Emit(amount);
      co_await platform::NextFrame();
    }
    co_return;
  }
  for (size_t i = 0; i < emitBursts.size(); ++i) {
    DelayedBurst entry = emitBursts[i];  // the list may change while we wait
    if (entry.delay >= -0.1f) co_await platform::Wait(entry.delay);
    if (system) system->Emit(entry.emit);
  }
}

}  // namespace qv
