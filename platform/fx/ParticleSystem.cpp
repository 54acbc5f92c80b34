#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/fx/ParticlePhysics.h"
#include "platform/fx/ParticleSimulation.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {
ParticleCollisionQuery& QuerySlot() {
  static ParticleCollisionQuery query = ParticlePhysicsQuery;
  return query;
}
uint32_t gSeedCounter = 0;
int gSubEmitDepth = 0;

// Lerp value kept per particle so size and colour ranges stay put over its life.
float SeedLerp(uint32_t seed) { return static_cast<float>(seed & 0xFFFF) / 65535.0f; }
}  // namespace

float Particle::GetCurrentSize(const ParticleSystem& system) const {
  float size = startSize;
  if (system.sizeOverLifetime.enabled)
    size *= system.sizeOverLifetime.size.Evaluate(normalizedAge(), SeedLerp(randomSeed));
  return size;
}

Color Particle::GetCurrentColor(const ParticleSystem& system) const {
  Color c = startColor;
  if (system.colorOverLifetime.enabled)
    c = c * system.colorOverLifetime.color.Evaluate(normalizedAge(), SeedLerp(randomSeed >> 16));
  return c;
}

void ParticleSystem::RemapReferences(ReferenceRemap& remap) {
  remap(main.customSimulationSpace);
  for (SubEmitter& s : subEmitters.subEmitters) remap(s.system);
}

void ParticleSystem::SetCollisionQuery(ParticleCollisionQuery query) {
  QuerySlot() = std::move(query);
}
const ParticleCollisionQuery& ParticleSystem::collisionQuery() { return QuerySlot(); }

void ParticleSystem::Awake() {
  run_->rng = randomSeed != 0 ? randomSeed : (++gSeedCounter) * 2654435761u;
  if (run_->rng == 0) run_->rng = 1;
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake) {
    Clear(false);
    run_->playing = false;
    Play(false);
  }
  EnsureListed();
}

void ParticleSystem::EnsureListed() {
  if (run_->listed) return;
  Engine* e = engine();
  if (auto* simulation = e ? e->GetSystem<ParticleSimulation>() : nullptr) {
    simulation->Add(this);
    run_->listed = true;
  }
}

float ParticleSystem::Random01() {
  run_->rng ^= run_->rng << 13;
  run_->rng ^= run_->rng >> 17;
  run_->rng ^= run_->rng << 5;
  return static_cast<float>(run_->rng >> 8) / 16777215.0f;
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.run_->paused) {
      ps.run_->paused = false;
    } else if (!ps.run_->playing || !ps.run_->emitting) {
      ps.run_->playing = true;
      ps.run_->emitting = true;
      ps.run_->time = 0;
      ps.run_->delayLeft = std::max(0.0f, ps.main.startDelay);
      ps.run_->emitAccumulator = 0;
      ps.run_->burstCycles.assign(ps.emission.bursts.size(), 0);
    }
    ps.run_->finished = false;
    ps.EnsureListed();
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
    ps.run_->playing = false;
    ps.run_->emitting = false;
    ps.run_->paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.run_->particles.clear();
    ps.EnsureListed();  // the stop action waits for the last particle
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.run_->playing || !ps.run_->particles.empty()) ps.run_->paused = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.run_->particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (run_->playing || run_->paused || !run_->particles.empty()) return true;
  if (!withChildren || !gameObject()) return false;
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (ps != this && ps->IsAlive(false)) return true;
  return false;
}

Transform* ParticleSystem::SpaceTransform() const {
  switch (main.simulationSpace) {
    case ParticleSystemSimulationSpace::World:
      return nullptr;
    case ParticleSystemSimulationSpace::Local:
      return transform();
    case ParticleSystemSimulationSpace::Custom:
      return main.customSimulationSpace.get();
  }
  return nullptr;
}

Vector3 ParticleSystem::ToWorld(Vector3 p) const {
  Transform* t = SpaceTransform();
  return t ? t->TransformPoint(p) : p;
}

Vector3 ParticleSystem::FromWorld(Vector3 p) const {
  Transform* t = SpaceTransform();
  return t ? t->InverseTransformPoint(p) : p;
}

Particle ParticleSystem::Spawn(const EmitParams* params) {
  Particle p;
  float t = main.duration > 0 ? Mathf::Clamp01(run_->time / main.duration) : 0.0f;
  p.randomSeed = static_cast<uint32_t>(Random01() * 4294967040.0f);
  p.startLifetime = params && params->startLifetime ? *params->startLifetime
                                                    : main.startLifetime.Evaluate(t, Random01());
  p.remainingLifetime = p.startLifetime;
  p.startSize =
      params && params->startSize ? *params->startSize : main.startSize.Evaluate(t, Random01());
  p.startColor =
      params && params->startColor ? *params->startColor : main.startColor.Evaluate(t, Random01());

  // Point and direction in the shape's own frame.
  Vector3 local, dir = Vector3::forward();
  if (shape.enabled) {
    float thick = Mathf::Clamp01(shape.radiusThickness);
    float r = shape.radius * (1.0f - thick * Random01());
    float arc = shape.arc * Mathf::Deg2Rad;
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Sphere:
      case ParticleSystemShapeType::Hemisphere: {
        float z = 2.0f * Random01() - 1.0f;
        float a = 2.0f * Mathf::PI * Random01();
        float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {s * std::cos(a), s * std::sin(a), z};
        if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
        local = dir * r;
        break;
      }
      case ParticleSystemShapeType::Circle: {
        float a = arc * Random01();
        dir = {std::cos(a), std::sin(a), 0};
        local = dir * r;
        break;
      }
      case ParticleSystemShapeType::Cone: {
        float a = arc * Random01();
        Vector3 radial{std::cos(a), std::sin(a), 0};
        local = radial * r;
        float spread = shape.radius > 0 ? r / shape.radius : 0.0f;
        float tilt = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * spread;
        dir = radial * std::sin(tilt) + Vector3::forward() * std::cos(tilt);
        break;
      }
      case ParticleSystemShapeType::Box:
        local = {Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f};
        break;
    }
    Quaternion rot = Quaternion::Euler(shape.rotation);
    local = shape.position + rot * Vector3::Scale(shape.scale, local);
    dir = rot * dir;
  }

  Vector3 pos, origin;
  if (main.simulationSpace == ParticleSystemSimulationSpace::Local) {
    pos = local;
  } else {
    Transform* own = transform();
    Vector3 world = own ? own->TransformPoint(local) : local;
    Vector3 worldDir = own ? own->TransformDirection(dir) : dir;
    pos = FromWorld(world);
    origin = FromWorld(own ? own->position() : Vector3{});
    Transform* space = SpaceTransform();
    dir = space ? space->InverseTransformDirection(worldDir) : worldDir;
  }
  if (params && params->position) {
    Vector3 offset = params->applyShapeToPosition ? pos - origin : Vector3{};
    pos = *params->position + offset;
  }
  p.position = pos;
  p.velocity = params && params->velocity
                   ? *params->velocity
                   : dir.normalized() * main.startSpeed.Evaluate(t, Random01());
  return p;
}

void ParticleSystem::EmitInternal(const EmitParams* params, int count) {
  if (count <= 0) return;
  int room = std::max(0, main.maxParticles) - particleCount();
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    run_->particles.push_back(Spawn(params));
    TriggerSubEmitters(ParticleSystemSubEmitterType::Birth, ToWorld(run_->particles.back().position));
  }
  EnsureListed();
}

void ParticleSystem::Emit(int count) { EmitInternal(nullptr, count); }
void ParticleSystem::Emit(const EmitParams& params, int count) { EmitInternal(&params, count); }

void ParticleSystem::TriggerSubEmitters(ParticleSystemSubEmitterType type, Vector3 worldPos) {
  if (!subEmitters.enabled || gSubEmitDepth > 4) return;  // a chain that feeds itself stops here
  ++gSubEmitDepth;
  for (const SubEmitter& s : subEmitters.subEmitters) {
    ParticleSystem* sub = s.system.get();
    if (!sub || sub == this || s.type != type) continue;
    if (s.emitProbability < 1 && Random01() > s.emitProbability) continue;
    int count = 0;
    for (const Burst& b : sub->emission.bursts) count += b.count;
    EmitParams ep;
    ep.position = sub->FromWorld(worldPos);
    ep.applyShapeToPosition = true;
    sub->EmitInternal(&ep, count > 0 ? count : 1);
  }
  --gSubEmitDepth;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  size_t n = std::min(out.size(), run_->particles.size());
  std::copy_n(run_->particles.begin(), n, out.begin());
  return static_cast<int>(n);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  return GetParticles(std::span<Particle>(out));
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
  run_->particles.assign(in.begin(), in.end());
  if (particleCount() > main.maxParticles)
    run_->particles.resize(static_cast<size_t>(std::max(0, main.maxParticles)));
  EnsureListed();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
  count = Mathf::Clamp(count, 0, static_cast<int>(in.size()));
  SetParticles(std::span<const Particle>(in.data(), static_cast<size_t>(count)));
}

int ParticleSystem::GetCollisionEvents(const GameObject* other,
                                       std::vector<ParticleCollisionEvent>& out) const {
  out.clear();
  for (const auto& e : run_->collisions)
    if (!other || e.colliderComponent.get() == other) out.push_back(e);
  return static_cast<int>(out.size());
}

void ParticleSystem::GetRenderParticles(std::vector<RenderParticle>& out) const {
  out.clear();
  out.reserve(run_->particles.size());
  for (const Particle& p : run_->particles) {
    if (p.remainingLifetime <= 0) continue;
    out.push_back({ToWorld(p.position), p.GetCurrentSize(*this), p.GetCurrentColor(*this)});
  }
}

void ParticleSystem::Step(float dt) {
  if (run_->paused) return;
  run_->collisions.clear();
  dt *= main.simulationSpeed;
  if (dt < 0) dt = 0;

  // --- emission ---
  if (run_->playing && run_->emitting) {
    float span = dt;
    if (run_->delayLeft > 0) {
      run_->delayLeft -= span;
      span = run_->delayLeft < 0 ? -run_->delayLeft : 0;
      if (run_->delayLeft < 0) run_->delayLeft = 0;
    }
    float duration = std::max(main.duration, 1e-3f);
    int guard = 0;
    while (span > 0 && run_->emitting && guard++ < 1000) {
      float t0 = run_->time;
      float chunk = std::min(span, duration - t0);
      float t1 = t0 + chunk;
      if (emission.enabled) {
        run_->emitAccumulator += emission.rateOverTime.Evaluate(t0 / duration, Random01()) * chunk;
        int n = static_cast<int>(std::floor(run_->emitAccumulator));
        run_->emitAccumulator -= static_cast<float>(n);
        EmitInternal(nullptr, n);
        if (run_->burstCycles.size() != emission.bursts.size())
          run_->burstCycles.assign(emission.bursts.size(), 0);
        for (size_t i = 0; i < emission.bursts.size(); ++i) {
          const Burst& b = emission.bursts[i];
          int& done = run_->burstCycles[i];
          float interval = std::max(b.repeatInterval, 1e-3f);
          while (b.cycleCount <= 0 || done < b.cycleCount) {
            float at = b.time + static_cast<float>(done) * interval;
            if (at >= t1) break;
            if (b.probability >= 1 || Random01() <= b.probability) EmitInternal(nullptr, b.count);
            ++done;
          }
        }
      }
      run_->time = t1;
      span -= chunk;
      if (run_->time >= duration) {
        if (main.loop) {
          run_->time = 0;
          run_->burstCycles.assign(emission.bursts.size(), 0);
        } else {
          run_->emitting = false;
        }
      }
    }
  }

  // --- particles ---
  Vector3 gravityStep =
      main.gravityModifier != 0 ? Physics::gravity() * (main.gravityModifier * dt) : Vector3{};
  if (Transform* space = SpaceTransform())
    gravityStep = space->InverseTransformDirection(gravityStep);
  const ParticleCollisionQuery& query = QuerySlot();
  bool collide = collision.enabled && query;
  // The lists keep their room from step to step; a step run from inside this
  // one (a sub-emitter's) finds them taken and makes its own.
  static thread_local std::vector<Vector3> spareDeaths, spareHits;
  std::vector<Vector3> deaths = std::move(spareDeaths), hitsAt = std::move(spareHits);
  deaths.clear();
  hitsAt.clear();
  for (Particle& p : run_->particles) {
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0) {
      deaths.push_back(ToWorld(p.position));
      continue;
    }
    p.velocity += gravityStep;
    Vector3 next = p.position + p.velocity * dt;
    if (collide && dt > 0) {
      Vector3 from = ToWorld(p.position), to = ToWorld(next);
      ParticleHit hit;
      float radius = p.GetCurrentSize(*this) * 0.5f * collision.radiusScale;
      if (query(from, to, radius, collision.collidesWith, hit)) {
        Vector3 worldVel = (to - from) / dt;
        ParticleCollisionEvent e{hit.point, hit.normal, worldVel, hit.object, hit.layer};
        run_->collisions.push_back(e);
        hitsAt.push_back(hit.point);
        Vector3 n = hit.normal.normalized();
        Vector3 reflected = Vector3::Reflect(worldVel, n);
        Vector3 normalPart = n * Vector3::Dot(reflected, n);
        Vector3 out =
            ((reflected - normalPart) + normalPart * collision.bounce) * (1.0f - collision.dampen);
        Transform* space = SpaceTransform();
        p.velocity = space ? space->InverseTransformDirection(out) : out;
        next = FromWorld(hit.point + n * 1e-3f);
        p.remainingLifetime -= collision.lifetimeLoss * p.startLifetime;
        if (p.remainingLifetime <= 0) deaths.push_back(hit.point);
      }
    }
    p.position = next;
  }
  run_->particles.erase(std::remove_if(run_->particles.begin(), run_->particles.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   run_->particles.end());
  for (Vector3 at : hitsAt) TriggerSubEmitters(ParticleSystemSubEmitterType::Collision, at);
  for (Vector3 at : deaths) TriggerSubEmitters(ParticleSystemSubEmitterType::Death, at);
  spareDeaths = std::move(deaths);
  spareHits = std::move(hitsAt);

  if (!run_->collisions.empty() && collision.sendCollisionMessages) {
    std::vector<Ref<GameObject>> hitObjects;
    for (const auto& e : run_->collisions)
      if (e.colliderComponent &&
          std::find(hitObjects.begin(), hitObjects.end(), e.colliderComponent) == hitObjects.end())
        hitObjects.push_back(e.colliderComponent);
    Ref<GameObject> self = gameObject();
    for (const Ref<GameObject>& other : hitObjects) {
      if (self) self->SendMessage("OnParticleCollision", other.get());
      if (other && self) other->SendMessage("OnParticleCollision", self.get());
    }
  }

  if (run_->playing && !run_->emitting && run_->particles.empty()) run_->playing = false;
  if (!run_->playing && run_->particles.empty() && !run_->finished) Finish();
}

void ParticleSystem::Finish() {
  run_->finished = true;
  GameObject* go = gameObject();
  if (!go) return;
  switch (main.stopAction) {
    case ParticleSystemStopAction::None:
      break;
    case ParticleSystemStopAction::Disable:
      go->SetActive(false);
      break;
    case ParticleSystemStopAction::Destroy:
      if (go->scene()) go->scene()->Destroy(go);
      break;
    case ParticleSystemStopAction::Callback:
      go->SendMessage("OnParticleSystemStopped");
      break;
  }
}

}  // namespace platform
