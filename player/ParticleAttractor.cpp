#include "player/ParticleAttractor.h"

#include <algorithm>
#include <limits>

#include "platform/render/Camera.h"

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

// ---- linear -----------------------------------------------------------------------

int ParticleAttractorLinear::Clamped(int amount) const {
  return std::clamp(amount, 0, emitLimit == -1 ? std::max(amount, 0) : std::max(emitLimit, 0));
}

void ParticleAttractorLinear::Emit(platform::Vector3 at, int amount) {
  if (!ps) ps.Reset(gameObject()->GetComponent<platform::ParticleSystem>());
  StartCoroutine(EmitOneByOne(amount));
  from = at;
}

platform::Vector3 ParticleAttractorLinear::ToCamera(platform::Vector3 at, const platform::Camera* originCamera,
                                                   const platform::Camera* targetCamera) {
  if (!originCamera || !targetCamera) return at;
  return targetCamera->ViewportToWorldPoint(originCamera->WorldToViewportPoint(at));
}

void ParticleAttractorLinear::EmitToUICamera(platform::Vector3 at, const platform::Camera* originCamera,
                                             const platform::Camera* targetCamera, int amount) {
  Emit(ToCamera(at, originCamera, targetCamera), amount);
}

void ParticleAttractorLinear::BurstToUICamera(platform::Vector3 at, const platform::Camera* originCamera,
                                              const platform::Camera* targetCamera, int amount) {
  Burst(ToCamera(at, originCamera, targetCamera), amount);
}

void ParticleAttractorLinear::Burst(platform::Vector3 at, int amount) {
  if (!ps) ps.Reset(gameObject()->GetComponent<platform::ParticleSystem>());
  from = at;
  StartCoroutine(BurstThenPull(amount));
}

platform::Routine ParticleAttractorLinear::EmitOneByOne(int amount) {
  isActive = true;
  transform()->SetPosition(from);
  const int n = Clamped(amount);
  for (int i = 0; i < n; ++i) {
    ++emitCount;
    if (ps) ps->Emit(1);
    co_await platform::Wait(emitDelay);
  }
}

platform::Routine ParticleAttractorLinear::BurstThenPull(int amount) {
  transform()->SetPosition(from);
  emitCount = Clamped(amount);
  if (ps) ps->Emit(amount);
  co_await platform::Wait(emitDelay + 0.5f);
  isActive = true;
}

void ParticleAttractorLinear::Update() {
  if (!isActive || !ps) return;
  if (static_cast<int>(m_Particles.size()) != emitCount) m_Particles.resize(static_cast<size_t>(std::max(emitCount, 0)));
  numParticlesAlive = ps->GetParticles(std::span<platform::Particle>(m_Particles));
  const platform::Vector3 to = target ? target->position() : transform()->position();
  const float dt = platform::Time::deltaTime();
  for (int i = 0; i < numParticlesAlive; ++i) {
    platform::Particle& p = m_Particles[static_cast<size_t>(i)];
    if (delay > 0 && p.remainingLifetime >= p.startLifetime - delay) continue;
    const platform::Vector3 world = ps->ToWorld(p.position);
    const platform::Vector3 moved = world + (to - world) * (speed * dt);
    p.position = ps->FromWorld(moved);
    if (p.remainingLifetime < 0.1f || platform::Vector3::Distance(moved, to) < maxDistanceFromTarget) {
      OnAttractFinished.Invoke();
      p.remainingLifetime = 0;
      --emitCount;
    }
  }
  ps->SetParticles(m_Particles, numParticlesAlive);
  if (numParticlesAlive <= 0) isActive = false;
}

// ---- moving -----------------------------------------------------------------------

void ParticleAttractorMove::PrepParticles() {
  if (!particleSystem) return;
  const size_t capacity = static_cast<size_t>(std::max(particleSystem->main.maxParticles, 1));
  if (particles_.size() >= capacity) return;
  particles_.assign(capacity, platform::Particle{});
  particleSystem->collision.collidesWith = preActivated;
}

void ParticleAttractorMove::PlayBurst(int amount, platform::Vector3 position) {
  transform()->SetPosition(position);
  if (!particleSystem) return;
  particleSystem->Emit(amount);
  played_ = true;
  if (useCurve) maxLifetime = particleSystem->main.duration;
}

void ParticleAttractorMove::PlayOverTime(int amount, platform::Vector3 position) {
  transform()->SetPosition(position);
  if (!particleSystem) return;
  particleSystem->emission.rateOverTime = platform::MinMaxCurve(amountScaler.Evaluate(static_cast<float>(amount)));
  particleSystem->Play();
  played_ = true;
  if (useCurve) maxLifetime = particleSystem->main.duration;
}

void ParticleAttractorMove::Play() {
  if (!particleSystem) return;
  particleSystem->Play();
  played_ = true;
}

void ParticleAttractorMove::Activate() {
  if (!particleSystem) {
    DevLog::LogWarning(this, "Trying to activate ParticleAttractor while no particle system is assigned!");
    return;
  }
  PrepParticles();
  isActive = true;
  numParticlesAlive = particleSystem->GetParticles(particles_);
  for (int i = 0; i < numParticlesAlive; ++i) {
    particles_[static_cast<size_t>(i)].startLifetime = postActivateLifetime;
    particles_[static_cast<size_t>(i)].remainingLifetime = postActivateLifetime;
  }
  particleSystem->SetParticles(particles_, numParticlesAlive);
  particleSystem->collision.collidesWith = postActivated;
}

void ParticleAttractorMove::RecheckAllAliveParticles(platform::GameObject* other) {
  if (isActive || !particleSystem) return;
  std::vector<platform::ParticleCollisionEvent> events;
  particleSystem->GetCollisionEvents(other, events);
  CollectNearest(static_cast<int>(events.size()));
}

int ParticleAttractorMove::CollectNearest(int contacts) {
  if (isActive || !particleSystem || contacts <= 0) return 0;
  PrepParticles();
  numParticlesAlive = particleSystem->GetParticles(particles_);
  const platform::Vector3 to = target_ ? target_->position() : transform()->position();
  int consumed = 0;
  for (int e = 0; e < contacts; ++e) {
    int chosen = -1;
    float best = 100000;
    for (int i = 0; i < numParticlesAlive; ++i) {
      const platform::Particle& p = particles_[static_cast<size_t>(i)];
      if (p.remainingLifetime <= 0) continue;
      const float d = (particleSystem->ToWorld(p.position) - to).sqrMagnitude();
      if (d < best) best = d, chosen = i;
    }
    if (chosen < 0) break;
    particles_[static_cast<size_t>(chosen)].remainingLifetime = 0;
    ++consumed;
  }
  // Written back before anyone hears of it, so a listener that counts the
  // particles left sees the consumed ones gone.
  particleSystem->SetParticles(particles_, numParticlesAlive);
  numParticlesAlive -= consumed;
  for (int i = 0; i < consumed; ++i) onTargetReached.Invoke();
  return consumed;
}

void ParticleAttractorMove::Update() {
  if (!particleSystem) return;
  const int alive = particleSystem->particleCount();
  if (alive > 0) played_ = true;
  if (alive == 0 && played_ && !particleSystem->isEmitting()) {
    // The last particle is gone: settle once.
    numParticlesAlive = 0;
    if (!finished_) {
      finished_ = true;
      onParticlesFinished.Invoke();
    }
    return;
  }
  if (!isActive) return;
  numParticlesAlive = particleSystem->GetParticles(particles_);
  if (numParticlesAlive == 0 || !target_) return;
  const float dt = platform::Time::deltaTime();
  const float step = speed * dt;
  const float loss = lifetimeLossOnTarget * dt;
  const platform::Vector3 to = target_->position();
  int reached = 0;
  for (int i = 0; i < numParticlesAlive; ++i) {
    platform::Particle& p = particles_[static_cast<size_t>(i)];
    float factor = 1;
    if (useCurve && maxLifetime > 0)
      factor = movementCurve.Evaluate(1.0f - std::min(p.remainingLifetime / maxLifetime, 1.0f));
    const platform::Vector3 world =
        platform::Vector3::MoveTowards(particleSystem->ToWorld(p.position), to, step * factor);
    p.position = particleSystem->FromWorld(world);
    p.velocity = {0, 0, 0};
    if (platform::Vector3::Distance(world, to) < targetDistance) p.remainingLifetime -= loss * factor;
    if (p.remainingLifetime <= 0) ++reached;
  }
  particleSystem->SetParticles(particles_, numParticlesAlive);
  for (int i = 0; i < reached; ++i) onTargetReached.Invoke();
}

}  // namespace qv
