#include <gtest/gtest.h>

#include <any>

#include "platform/anim/Animator.h"
#include "platform/fx/ParticlePhysics.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/serial/Json.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

// Remembers the objects reported by OnParticleCollision.
class CollisionProbe : public Component {
  PLATFORM_COMPONENT(CollisionProbe)
 public:
  std::vector<GameObject*> hits;
  int stopped = 0;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override {
    if (name == "OnParticleCollision") {
      hits.push_back(std::any_cast<GameObject*>(arg));
      return true;
    }
    if (name == "OnParticleSystemStopped") return ++stopped, true;
    return false;
  }
};

EmitParams Params(std::optional<Vector3> position, std::optional<Vector3> velocity = {}) {
  EmitParams p;
  p.position = position;
  p.velocity = velocity;
  return p;
}

class ParticleTest : public testsupport::SceneTest {
 protected:
  ~ParticleTest() override { ParticleSystem::SetCollisionQuery(ParticlePhysicsQuery); }

  // A system on an inactive object, configured by the caller, then switched on.
  ParticleSystem* Make(const std::function<void(ParticleSystem&)>& setup, const char* name = "Fx") {
    GameObject* go = scene().CreateGameObject(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 0;
    ps->main.startLifetime = 1;
    ps->main.startSpeed = 0;
    setup(*ps);
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleTest, ABurstEmitsExactlyItsCount) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.loop = false;
    s.main.duration = 1;
    s.emission.bursts = {{0.15f, 7, 1, 0.01f, 1}, {0.45f, 3, 2, 0.1f, 1}};
  });
  Step(6);  // 0.1 s
  EXPECT_EQ(ps->particleCount(), 0);
  Step(6);
  EXPECT_EQ(ps->particleCount(), 7);
  Step(30);  // 0.7 s: the second burst and its repeat
  EXPECT_EQ(ps->particleCount(), 13);
  Step(60);  // past the duration no burst repeats
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, EmissionRateAndMaxParticles) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.emission.rateOverTime = 60;
    s.main.startLifetime = 10;
    s.main.maxParticles = 25;
  });
  Step(12);
  EXPECT_NEAR(ps->particleCount(), 12, 1);
  Step(60);
  EXPECT_EQ(ps->particleCount(), 25);
}

TEST_F(ParticleTest, ParticlesDieAtTheirLifetime) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.playOnAwake = false;
    s.main.startLifetime = MinMaxCurve(0.5f);
  });
  ps->Emit(4);
  EXPECT_TRUE(ps->IsAlive());
  Step(29);
  EXPECT_EQ(ps->particleCount(), 4);
  Step(2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, MovesWithSpeedAndGravityInWorldSpace) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.playOnAwake = false;
    s.main.simulationSpace = ParticleSystemSimulationSpace::World;
    s.main.gravityModifier = 1;
    s.shape.enabled = false;
  });
  ps->transform()->SetPosition({0, 10, 0});
  ps->Emit(Params({}, Vector3{1, 0, 0}), 1);
  Step(30);
  ps->transform()->SetPosition({50, 0, 0});  // world particles stay behind
  std::vector<RenderParticle> drawn;
  ps->GetRenderParticles(drawn);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(drawn[0].position.x, 0.5f, 1e-3f);
  EXPECT_LT(drawn[0].position.y, 10.0f - 1.0f);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheirObject) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.playOnAwake = false;
    s.shape.enabled = false;
  });
  ps->Emit(1);
  ps->transform()->SetPosition({3, 0, 0});
  std::vector<RenderParticle> drawn;
  ps->GetRenderParticles(drawn);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].position, Vector3(3, 0, 0));
}

TEST_F(ParticleTest, EmitParamsOverrideAndShapeOffsetsFromThePosition) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.playOnAwake = false;
    s.main.simulationSpace = ParticleSystemSimulationSpace::World;
    s.shape.shapeType = ParticleSystemShapeType::Sphere;
    s.shape.radius = 2;
    s.shape.radiusThickness = 0;  // on the surface
  });
  EmitParams p;
  p.position = Vector3{10, 0, 0};
  p.startLifetime = 3;
  p.startColor = Color::red();
  ps->Emit(p, 1);
  p.applyShapeToPosition = true;
  ps->Emit(p, 1);
  const auto& parts = ps->particles();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].position, Vector3(10, 0, 0));
  EXPECT_NEAR(Vector3::Distance(parts[1].position, {10, 0, 0}), 2.0f, 1e-4f);
  EXPECT_EQ(parts[1].startLifetime, 3);
  EXPECT_EQ(parts[1].startColor, Color::red());
}

TEST_F(ParticleTest, ParticlesCanBeReadChangedAndKilled) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.playOnAwake = false;
    s.main.startLifetime = 5;
    s.shape.enabled = false;
  });
  ps->Emit(3);
  std::vector<Particle> buffer(2);
  EXPECT_EQ(ps->GetParticles(buffer), 2);
  buffer[0].remainingLifetime = -1;  // dies at the next step
  buffer[1].velocity = {0, 6, 0};
  ps->SetParticles(buffer, 2);
  EXPECT_EQ(ps->particleCount(), 2);
  Step();
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].position.y, 0.1f, 1e-4f);
}

TEST_F(ParticleTest, ACollisionEventReportsTheLayerHit) {
  GameObject* floor = scene().CreateGameObject("Pickup");
  floor->SetLayer(22);
  auto* probe = floor->AddComponent<CollisionProbe>();
  // A floor at y = 0 on layer 22.
  ParticleSystem::SetCollisionQuery(
      [&](Vector3 from, Vector3 to, float, int mask, ParticleHit& hit) {
        if (!(mask & (1 << 22)) || !(from.y >= 0 && to.y < 0)) return false;
        float f = from.y / (from.y - to.y);
        hit = {Vector3::Lerp(from, to, f), Vector3::up(), floor, 22};
        return true;
      });
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.playOnAwake = false;
    s.main.simulationSpace = ParticleSystemSimulationSpace::World;
    s.collision.enabled = true;
    s.collision.collidesWith = 1 << 22;
    s.collision.bounce = 0.5f;
    s.shape.enabled = false;
  });
  auto* own = ps->gameObject()->AddComponent<CollisionProbe>();
  ps->transform()->SetPosition({0, 0.05f, 0});
  ps->Emit(Params({}, Vector3{0, -6, 0}), 1);
  Step();
  std::vector<ParticleCollisionEvent> events;
  ASSERT_EQ(ps->GetCollisionEvents(floor, events), 1);
  EXPECT_EQ(events[0].layer, 22);
  EXPECT_EQ(events[0].colliderComponent.get(), floor);
  EXPECT_NEAR(events[0].intersection.y, 0, 1e-4f);
  EXPECT_NEAR(ps->particles()[0].velocity.y, 3, 1e-3f);  // bounced at half speed
  ASSERT_EQ(own->hits.size(), 1u);
  EXPECT_EQ(own->hits[0], floor);
  ASSERT_EQ(probe->hits.size(), 1u);
  EXPECT_EQ(probe->hits[0], ps->gameObject());

  ps->collision.collidesWith = 1 << 3;  // other layers pass through
  ps->Emit(Params(Vector3{0, 0.05f, 0}, Vector3{0, -6, 0}), 1);
  Step();
  EXPECT_EQ(ps->GetCollisionEvents(nullptr, events), 0);
}

TEST_F(ParticleTest, TheStopActionSwitchesTheObjectOffWhenTheLastParticleDies) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main.loop = false;
    s.main.duration = 0.2f;
    s.main.startLifetime = 0.5f;
    s.main.stopAction = ParticleSystemStopAction::Disable;
    s.emission.bursts = {{0, 5, 1, 0.01f, 1}};
  });
  Step(20);  // duration over, particles still alive
  EXPECT_TRUE(ps->gameObject()->activeSelf());
  EXPECT_EQ(ps->particleCount(), 5);
  Step(15);
  EXPECT_FALSE(ps->gameObject()->activeSelf());
  // A pooled copy switched on again plays afresh.
  ps->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, StopWithChildrenAndClearAndIsAliveOfChildren) {
  ParticleSystem* parent = Make([](ParticleSystem& s) { s.emission.rateOverTime = 30; });
  GameObject* childGo = scene().CreateGameObject("Sparks", parent->transform());
  auto* child = childGo->AddComponent<ParticleSystem>();
  child->main.startLifetime = 2;
  child->emission.rateOverTime = 0;
  child->main.playOnAwake = false;
  child->Emit(3);
  Step(10);
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_FALSE(parent->isPlaying());
  child->Emit(1);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Stop(true);  // stop emitting: live particles finish
  EXPECT_EQ(child->particleCount(), 1);
  parent->Clear(true);
  EXPECT_FALSE(parent->IsAlive(true));
}

TEST_F(ParticleTest, DeathSubEmittersFireWhereTheParticleDied) {
  ParticleSystem* sub = Make(
      [](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.simulationSpace = ParticleSystemSimulationSpace::World;
        s.shape.enabled = false;
        s.emission.bursts = {{0, 4, 1, 0.01f, 1}};
      },
      "Pop");
  ParticleSystem* ps = Make([&](ParticleSystem& s) {
    s.main.playOnAwake = false;
    s.main.startLifetime = 0.1f;
    s.main.simulationSpace = ParticleSystemSimulationSpace::World;
    s.subEmitters.AddSubEmitter(sub, ParticleSystemSubEmitterType::Death);
  });
  ps->Emit(Params(Vector3{5, 1, 0}), 2);
  Step(10);
  ASSERT_EQ(sub->particleCount(), 8);
  EXPECT_EQ(sub->particles()[0].position, Vector3(5, 1, 0));
}

TEST_F(ParticleTest, CopiesPointAtTheirOwnSubEmitters) {
  ParticleSystem* ps = Make([](ParticleSystem& s) { s.main.playOnAwake = false; });
  GameObject* childGo = scene().CreateGameObject("Sub", ps->transform());
  auto* sub = childGo->AddComponent<ParticleSystem>();
  ps->subEmitters.AddSubEmitter(sub, ParticleSystemSubEmitterType::Birth);
  GameObject* copy = scene().Instantiate(*ps->gameObject());
  auto* copyPs = copy->GetComponent<ParticleSystem>();
  ASSERT_NE(copyPs->subEmitters.GetSubEmitterSystem(0), nullptr);
  EXPECT_NE(copyPs->subEmitters.GetSubEmitterSystem(0), sub);
  EXPECT_EQ(copyPs->subEmitters.GetSubEmitterSystem(0)->gameObject()->transform().parent(),
            copy->transform().parent() == nullptr ? &copy->transform() : nullptr);
}

TEST_F(ParticleTest, ModulesReadFromJson) {
  ParticleSystem ps;
  serial::ReadContext ctx("fx.json");
  ASSERT_TRUE(serial::ReadJsonText(R"({
    "main": {"duration": 2, "loop": false, "startLifetime": {"mode": "TwoConstants", "constantMin": 1, "constantMax": 2},
             "simulationSpace": "World", "stopAction": "Disable"},
    "emission": {"bursts": [{"time": 0, "count": 12}]},
    "shape": {"shapeType": "Circle", "radius": 0.5},
    "collision": {"enabled": true, "collidesWith": 4194304}
  })",
                                   ps, ctx));
  EXPECT_EQ(ps.main.stopAction, ParticleSystemStopAction::Disable);
  EXPECT_EQ(ps.main.startLifetime.mode, ParticleSystemCurveMode::TwoConstants);
  EXPECT_EQ(ps.emission.bursts[0].count, 12);
  EXPECT_EQ(ps.shape.shapeType, ParticleSystemShapeType::Circle);
  EXPECT_EQ(ps.collision.collidesWith, 1 << 22);
}

TEST(MinMaxValues, CurvesAndGradientsEvaluateByMode) {
  MinMaxCurve range(2.0f, 4.0f);
  EXPECT_EQ(range.Evaluate(0, 0.5f), 3);
  MinMaxCurve curve(2.0f, AnimationCurve::Linear(0, 0, 1, 1));
  EXPECT_EQ(curve.Evaluate(0.5f), 1);
  MinMaxGradient fade(Gradient({{Color::white(), 0}, {Color::white(), 1}}, {{1, 0}, {0, 1}}));
  EXPECT_NEAR(fade.Evaluate(0.25f).a, 0.75f, 1e-5f);
}

}  // namespace

namespace {

class ParticlePhysicsTest : public testsupport::SceneTest {};

TEST_F(ParticlePhysicsTest, ParticlesBounceOffRealCollidersOnTheirMaskOnly) {
  struct Case {
    int wallLayer;
    bool hits;
  };
  for (Case c : std::vector<Case>{{22, true}, {9, false}}) {
    SCOPED_TRACE(c.wallLayer);
    GameObject* wall = scene().CreateGameObject("Wall");
    wall->SetLayer(c.wallLayer);
    wall->transform().SetPosition({0, 0, 2});
    wall->AddComponent<BoxCollider>(Vector3{10, 10, 1});
    GameObject* go = scene().CreateGameObject("Coins");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSize = 0.1f;
    ps->shape.enabled = false;
    ps->collision.enabled = true;
    ps->collision.collidesWith = 1 << 22;
    go->SetActive(true);
    Step();  // the wall joins the physics world
    ps->Emit(Params(Vector3{0, 0, 0}, Vector3{0, 0, 30}), 1);
    std::vector<ParticleCollisionEvent> events;
    int hits = 0;
    for (int i = 0; i < 10; ++i) {
      Step();
      hits += ps->GetCollisionEvents(wall, events);
      if (hits) {
        EXPECT_EQ(events[0].layer, 22);
        EXPECT_NEAR(events[0].normal.z, -1, 1e-3f);
      }
    }
    EXPECT_EQ(hits > 0, c.hits);
    if (c.hits) {
      EXPECT_LT(ps->particles()[0].velocity.z, 0);  // bounced back
    }
    scene().Destroy(wall);
    scene().Destroy(go);
    Step();
  }
}

}  // namespace

namespace {

class FrameSystemsTest : public testsupport::SceneTest {};

TEST_F(FrameSystemsTest, AnEffectFirstStartedByAnAnimationEventStepsOncePerFrame) {
  auto controller = std::make_shared<AnimatorController>();
  AnimatorControllerLayer layer;
  AnimatorState state;
  state.name = "Spawn";
  state.events.push_back({0, "Spawn", "", 0, 0});
  layer.states.push_back(state);
  controller->layers.push_back(layer);
  Animator* anim = scene().CreateGameObject("Boss")->AddComponent<Animator>();
  anim->SetController(controller);
  ParticleSystem* ps = nullptr;
  // The first particles of this engine, with collisions, made inside the animation pass.
  anim->SetEventHandler("Spawn", [&](const AnimationEventRecord&) {
    GameObject* go = scene().CreateGameObject("Dust");
    go->SetActive(false);
    ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->shape.enabled = false;
    ps->collision.enabled = true;
    go->SetActive(true);
    ps->Emit(Params({}, Vector3{60, 0, 0}), 1);
  });
  Step();
  ASSERT_NE(ps, nullptr);
  float first = ps->particles()[0].position.x;
  EXPECT_LE(first, 1.0f + 1e-3f);  // at most one step in the frame it was made
  Step(10);
  EXPECT_NEAR(ps->particles()[0].position.x - first, 10.0f, 1e-3f);
}

}  // namespace
