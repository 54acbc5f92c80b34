// The benchmark floor: walls, pillars, 40 enemies walking to the centre and
// 500 bullets fired from it, all as scene objects with bodies and colliders
// moved by their components in the fixed step. Prints one line.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine/EngineSystems.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

constexpr int kBulletLayer = 8;
constexpr int kWallLayer = 10;
constexpr int kEnemyLayer = 12;
constexpr int kSteps = 3000;

// Counts calls to FloorEnemy::Hit over the whole run. gBounces counts reflected wall touches only,
// so a bullet fired again after a wall touch adds to neither.
long gHits = 0;
long gBounces = 0;

class FloorEnemy : public Component {
  PLATFORM_COMPONENT(FloorEnemy)
 public:
  int hp = 5;
  // The body must be on the object before this component is added, because the lookup happens
  // once, here. main() relies on that order, since it calls Spawn() straight after AddComponent
  // and Spawn() uses body_ without a null check.
  void Awake() override { body_ = gameObject()->GetComponent<Rigidbody>(); }
  void Spawn() {
    // The end walls' inner faces are at z = -20 and 20 and the side walls' at x = -12 and 12. An
    // enemy of radius 0.5 placed at x up to 11 and z of 19 therefore starts clear of them.
    float x = Random::Range(-11.0f, 11.0f);
    float z = Random::Range(0, 2) == 0 ? -19.0f : 19.0f;
    body_->SetPosition({x, 0, z});
    body_->SetVelocity({});
    hp = 5;
  }
  void FixedUpdate() override {
    Vector3 p = body_->position();
    Vector3 flat{p.x, 0, p.z};
    float d = flat.magnitude();
    // Dividing by d makes the direction a unit vector before the speed of 3 is applied: from (0,
    // 0, 19) the factor is -3/19 and the velocity is (0, 0, -3). Within 1 unit of the centre the
    // enemy stands still, which also keeps d = 0 out of the division.
    body_->SetVelocity(d > 1.0f ? flat * (-3.0f / d) : Vector3{});
  }
  void Hit() {
    ++gHits;
    // From hp 5 the fifth hit brings it to 0, and Spawn() puts the same object back at an edge
    // with full hp. The number of enemies therefore stays constant.
    if (--hp <= 0) Spawn();
  }

 private:
  Rigidbody* body_ = nullptr;
};

class FloorBullet : public Component {
  PLATFORM_COMPONENT(FloorBullet)
 public:
  void Awake() override { body_ = gameObject()->GetComponent<Rigidbody>(); }
  void Fire() {
    float a = Random::Range(0.0f, 2.0f * Mathf::PI);
    velocity_ = Vector3{std::cos(a), 0, std::sin(a)} * 15.0f;
    // Each flight may bounce off a wall once, so a new shot has to forget the touches of the
    // previous one.
    wallTouches_ = 0;
    body_->SetPosition({0, 0, 0});
    body_->SetVelocity(velocity_);
  }
  // The stored velocity is written back every step, so a contact that slows or deflects the body
  // has no lasting effect. A real change of direction has to go through velocity_.
  void FixedUpdate() override { body_->SetVelocity(velocity_); }
  void OnCollisionEnter(const Collision& c) override {
    int layer = c.collider()->gameObject()->layer();
    if (layer == kEnemyLayer) {
      if (auto* e = c.collider()->gameObject()->GetComponent<FloorEnemy>()) e->Hit();
      Fire();
    } else if (layer == kWallLayer) {
      // The count goes up before the test. The first touch reflects if it has a contact point to
      // take the normal from; a second touch, or a first one without contacts, fires the bullet
      // again from the centre.
      if (++wallTouches_ == 1 && c.contactCount() > 0) {
        // With velocity (15, 0, 0) and normal (-1, 0, 0) the result is (-15, 0, 0), so the speed
        // is kept.
        velocity_ = Vector3::Reflect(velocity_, c.GetContact(0).normal);
        body_->SetVelocity(velocity_);
        ++gBounces;
      } else {
        Fire();
      }
    }
  }

 private:
  Rigidbody* body_ = nullptr;
  Vector3 velocity_;
  int wallTouches_ = 0;
};

void Wall(Scene& s, Vector3 centre, Vector3 halfExtents) {
  GameObject* go = s.CreateGameObject("Wall");
  go->SetLayer(kWallLayer);
  go->transform().SetPosition(centre);
  go->AddComponent<BoxCollider>(halfExtents * 2.0f);
}

Rigidbody* Body(GameObject* go, float mass) {
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(mass);
  rb->SetUseGravity(false);
  // Motion stays in the horizontal plane, as the enemy steering and the bullet directions assume.
  // Gravity is off for the same reason, since no ground collider is created.
  rb->SetConstraints(FreezeRotation | FreezePositionY);
  return rb;
}

}  // namespace

int main() {
  Engine engine(EngineConfig{0.02, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& s = engine.activeScene();
  Random::InitState(1);
  // Bullets are left colliding with walls and enemies but not with each other. Enemies keep walls,
  // other enemies and bullets; the extra bullet test in the second condition stops it from
  // cancelling that last pair.
  for (int layer = 0; layer < 32; ++layer) {
    if (layer != kWallLayer && layer != kEnemyLayer)
      Physics::IgnoreLayerCollision(kBulletLayer, layer);
    if (layer != kWallLayer && layer != kEnemyLayer && layer != kBulletLayer)
      Physics::IgnoreLayerCollision(kEnemyLayer, layer);
  }

  Wall(s, {0, 0, -20.5f}, {13, 1, 0.5f});
  Wall(s, {0, 0, 20.5f}, {13, 1, 0.5f});
  Wall(s, {-12.5f, 0, 0}, {0.5f, 1, 21});
  Wall(s, {12.5f, 0, 0}, {0.5f, 1, 21});
  // Five columns by eight rows: i = 7 gives column 2 and row 1, so x = 0 and z = -12.2.
  for (int i = 0; i < 40; ++i)
    Wall(s, {-9.0f + (i % 5) * 4.5f, 0, -17.0f + (i / 5) * 4.8f}, {0.5f, 1, 0.5f});

  for (int i = 0; i < 40; ++i) {
    GameObject* go = s.CreateGameObject("Enemy");
    go->SetLayer(kEnemyLayer);
    Body(go, 1.0f);
    go->AddComponent<CapsuleCollider>(0.5f, 2.0f);
    go->AddComponent<FloorEnemy>()->Spawn();
  }
  for (int i = 0; i < 500; ++i) {
    GameObject* go = s.CreateGameObject("Bullet");
    go->SetLayer(kBulletLayer);
    Body(go, 0.1f);
    go->AddComponent<SphereCollider>(0.15f);
    go->AddComponent<FloorBullet>()->Fire();
  }

  // The clock starts after the scene is built, so only the frames are in the printed rate.
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) engine.Frame();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("floor: %d steps in %.3f s = %.0f steps/s (hits %ld, bounces %ld)\n", kSteps, seconds,
              kSteps / seconds, gHits, gBounces);
  return 0;
}
