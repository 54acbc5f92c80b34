/*
 * Plays particle effects by numeric id. Initialisation turns the authored entries into two lookup
 * tables: an easy-emit entry becomes one live shared emitter, another kind gets a pool that clones
 * its template on demand. Firing looks in the emitter table first and then in the pools, so it
 * relies on initialisation having filled both. A pooled copy counts as free while its object is
 * inactive, and activating it is what claims it.
 */
#include "player/ParticleController.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "toolkit/DevLog.h"

namespace qv {

void ParticleType::CheckEasyEmit() {
  if (particleSystem && particleSystem->gameObject() &&
      particleSystem->gameObject()->GetComponent<EasyEmitParticles>())
    isEasyEmit = true;
}

std::string ParticleType::name() const {
  if (!particleSystem || !particleSystem->gameObject()) return "No Particle System Assigned";
  return std::to_string(particleID) + ": " + particleSystem->gameObject()->name();
}

// A linear search for the first inactive copy, with a new one made when none is free, so the pool
// grows to the peak number in use at once. The copy comes back still inactive; a second call
// before the caller activates it would return the same one.
platform::ParticleSystem* ParticlePool::GetParticle() {
  for (const auto& copy : pooledParticles)
    if (copy && copy->gameObject() && !copy->gameObject()->activeSelf()) return copy.get();
  return CreateParticles();
}

platform::ParticleSystem* ParticlePool::CreateParticles() {
  platform::ParticleSystem* original = particleSystem.get();
  platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!original || !scene) return nullptr;
  platform::ParticleSystem* copy = scene->Instantiate(*original, transform());
  if (!copy) return nullptr;
  // Kept inactive until fired, since an active copy would look busy to GetParticle.
  copy->gameObject()->SetActive(false);
  pooledParticles.emplace_back(copy);
  return copy;
}

void ParticleController::OnInitialize() {
  platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!scene) return;
  if (!particleHolder) particleHolder.Reset(&scene->CreateGameObject("Particles", transform())->transform());
  if (!easyEmitParticleHolder)
    easyEmitParticleHolder.Reset(&scene->CreateGameObject("EasyEmitParticles", transform())->transform());
  pools.clear();
  easyEmitLink.clear();
  for (ParticleType& entry : particleSystems) {
    platform::ParticleSystem* original = entry.particleSystem.get();
    if (!original || !original->gameObject()) continue;
    if (entry.isEasyEmit) {
      platform::ParticleSystem* copy = scene->Instantiate(*original, easyEmitParticleHolder.get());
      if (!copy) continue;
      copy->gameObject()->SetActive(true);
      entry.particleSystem.Reset(copy);
      if (auto* emitter = copy->gameObject()->GetComponent<EasyEmitParticles>())
        easyEmitLink[entry.particleID].Reset(emitter);
      else
        DevLog::LogWarning(this, "Particle {0} is marked easy-emit but has no emitter.",
                           entry.particleID);
      continue;
    }
    platform::GameObject* holder =
        scene->CreateGameObject(original->gameObject()->name() + "_pool", particleHolder.get());
    auto* pool = holder->AddComponent<ParticlePool>();
    pool->particleSystem.Reset(original);
    pools[entry.particleID].Reset(pool);
  }
}

void ParticleController::FireParticles(int index, platform::Vector3 position,
                                       platform::Vector3 rotation, std::optional<float> scale) {
  if (index == -1) return;
  if (auto it = easyEmitLink.find(index); it != easyEmitLink.end()) {
    if (EasyEmitParticles* emitter = it->second.get())
      emitter->EmitParticle(position, rotation, scale ? *scale : -1.0f);
    return;
  }
  platform::ParticleSystem* copy = GetParticleFromPool(index);
  if (!copy) return;
  platform::GameObject* go = copy->gameObject();
  go->SetActive(true);
  // Placed before Play so that the first particles already start with the new position, rotation
  // and scale.
  go->transform().SetPosition(position);
  go->transform().SetEulerAngles(rotation);
  // A missing or NaN scale becomes 1, which also wipes the scale left by the copy's previous use.
  const float s = scale && !std::isnan(*scale) ? *scale : 1.0f;
  go->transform().SetLocalScale({s, s, s});
  copy->Play();
}

platform::ParticleSystem* ParticleController::GetParticleFromPool(int index) {
  if (index < 0 || index >= static_cast<int>(particleSystems.size())) {
    DevLog::LogError(this, kOutOfRange);
    return nullptr;
  }
  // An easy-emit id has no pool, so asking for it here directly ends in this error; FireParticles
  // branches off before that.
  auto it = pools.find(index);
  if (it == pools.end() || !it->second) {
    platform::log::Write(platform::LogLevel::Error, kNoPool, this);
    return nullptr;
  }
  return it->second->GetParticle();
}

void ParticleController::AddParticle() {
  // Starting at -1 gives the first entry id 0; ids 0, 1 and 2 give 3.
  int largest = -1;
  for (const ParticleType& e : particleSystems) largest = std::max(largest, e.particleID);
  ParticleType entry;
  entry.particleID = largest + 1;
  particleSystems.push_back(entry);
}

}  // namespace qv
