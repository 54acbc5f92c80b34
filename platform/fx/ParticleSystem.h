#pragma once
// A CPU particle system. The particle simulation system steps every playing
// system once per frame, after the per-frame updates and before LateUpdate;
// the renderer reads GetRenderParticles() and draws camera-facing quads.
// Headless runs simulate the same way without drawing.
//
// Positions and velocities live in the simulation space: world space, the
// object's local space, or the space of customSimulationSpace.
//
// Collisions: when the collision module is on, each moving particle asks the
// collision query (see SetCollisionQuery) for a hit along its step against
// collision.collidesWith. A hit bounces the particle, may shorten its life,
// fires collision sub-emitters, is kept for GetCollisionEvents, and, with
// sendCollisionMessages, sends "OnParticleCollision" (argument: the
// GameObject* hit) to the components of the system's object.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/fx/ParticleModules.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"

namespace platform {

class GameObject;

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float remainingLifetime = 0;
  float startLifetime = 0;
  float startSize = 1;
  Color startColor = Color::white();
  uint32_t randomSeed = 0;

  float normalizedAge() const {
    return startLifetime > 0 ? Mathf::Clamp01(1.0f - remainingLifetime / startLifetime) : 1.0f;
  }
  float GetCurrentSize(const ParticleSystem& system) const;
  Color GetCurrentColor(const ParticleSystem& system) const;
};

// Overrides for Emit(params, count); unset values come from the modules.
struct EmitParams {
  std::optional<Vector3> position;  // in the simulation space
  std::optional<Vector3> velocity;
  std::optional<float> startLifetime;
  std::optional<float> startSize;
  std::optional<Color> startColor;
  // With a position override: the shape still offsets the particle from it.
  bool applyShapeToPosition = false;
  void ResetPosition() { position.reset(); }
};

struct ParticleCollisionEvent {
  Vector3 intersection;  // world space
  Vector3 normal;
  Vector3 velocity;                   // of the particle before the hit
  Ref<GameObject> colliderComponent;  // the object hit
  int layer = 0;
};

// What the collision query answers for one particle step.
struct ParticleHit {
  Vector3 point;
  Vector3 normal;
  GameObject* object = nullptr;
  int layer = 0;
};
// Segment from -> to (world space) against the layers of mask.
using ParticleCollisionQuery =
    std::function<bool(Vector3 from, Vector3 to, float radius, int mask, ParticleHit& hit)>;

// A particle as the renderer draws it: world position, size and colour now.
struct RenderParticle {
  Vector3 position;
  float size = 1;
  Color color = Color::white();
};

class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<ParticleSystem>(*this);
  }
  std::string_view TypeName() const override { return "ParticleSystem"; }
  void RemapReferences(ReferenceRemap& remap) override;

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  CollisionModule collision;
  SubEmittersModule subEmitters;
  uint32_t randomSeed = 0;  // 0: a seed from the order of creation

  // --- control (withChildren: also the systems on child objects) ---
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits at once, whatever the play state (up to maxParticles).
  void Emit(int count);
  void Emit(const EmitParams& params, int count);

  bool isPlaying() const { return run_->playing; }
  bool isEmitting() const { return run_->playing && run_->emitting; }
  bool isPaused() const { return run_->paused; }
  bool isStopped() const { return !run_->playing && !run_->paused; }
  // Playing or holding live particles.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(run_->particles.size()); }
  float time() const { return run_->time; }

  // --- per-particle access ---
  // Copies up to out.size() live particles; answers how many.
  int GetParticles(std::span<Particle> out) const;
  int GetParticles(std::vector<Particle>& out) const;
  // Replaces the live particles with the first `count` of `in`; a remaining
  // lifetime at or below 0 kills that particle.
  void SetParticles(std::span<const Particle> in);
  void SetParticles(const std::vector<Particle>& in, int count);
  const std::vector<Particle>& particles() const { return run_->particles; }

  // Collision events of the last step with the given object (all when null).
  int GetCollisionEvents(const GameObject* other, std::vector<ParticleCollisionEvent>& out) const;
  const std::vector<ParticleCollisionEvent>& collisionEvents() const { return run_->collisions; }

  // --- drawing and spaces ---
  void GetRenderParticles(std::vector<RenderParticle>& out) const;
  Vector3 ToWorld(Vector3 simulationPoint) const;
  Vector3 FromWorld(Vector3 worldPoint) const;

  // Advances by dt seconds (the particle simulation system calls this).
  void Step(float dt);

  // The physics world by default (ParticlePhysicsQuery); tests install their own,
  // an empty query turns particle collisions off.
  static void SetCollisionQuery(ParticleCollisionQuery query);
  static const ParticleCollisionQuery& collisionQuery();

  void Awake() override;
  void OnEnable() override;

  template <class V>
  void Fields(V& v) {
    v("main", main);
    v("emission", emission);
    v("shape", shape);
    v("colorOverLifetime", colorOverLifetime);
    v("sizeOverLifetime", sizeOverLifetime);
    v("collision", collision);
    v("subEmitters", subEmitters);
    v("randomSeed", randomSeed);
  }

 private:
  friend class ParticleSimulation;
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void EnsureListed();
  float Random01();
  Particle Spawn(const EmitParams* params);
  void EmitInternal(const EmitParams* params, int count);
  void TriggerSubEmitters(ParticleSystemSubEmitterType type, Vector3 worldPos);
  void Finish();
  Transform* SpaceTransform() const;

  // Run-time state: a copy starts with no particles, stopped.
  struct Run {
    std::vector<Particle> particles;
    std::vector<ParticleCollisionEvent> collisions;
    std::vector<int> burstCycles;
    float time = 0;
    float delayLeft = 0;
    float emitAccumulator = 0;
    uint32_t rng = 0;
    bool playing = false;
    bool emitting = false;
    bool paused = false;
    bool listed = false;
    bool finished = true;  // the stop action ran (or nothing has played yet)
  };
  Fresh<Run> run_;
};

}  // namespace platform
