#include <gtest/gtest.h>

#include <cmath>

#include "platform/fx/ParticleSystem.h"
#include "support/SceneFixture.h"
#include "toolkit/EasyEmitParticles.h"
#include "toolkit/EffectStarter.h"
#include "toolkit/ParticleExtensions.h"
#include "toolkit/ParticleSeek.h"
#include "toolkit/ParticleStarter.h"

using namespace platform;
using qv::EasyEmitParticles;
using qv::ParticleStarter;

namespace {

class ParticleHelpersTest : public testsupport::SceneTest {
 protected:
  // A silent world-space system: no rate, no play on awake, long-lived particles.
  ParticleSystem* System(const char* name, Transform* parent = nullptr) {
    GameObject* go = scene().CreateGameObject(name, parent);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 10;
    ps->main.startSpeed = 0;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0;
    go->SetActive(true);
    return ps;
  }
};

struct EasyEmitRig {
  ParticleSystem* main;
  ParticleSystem* sub;
  EasyEmitParticles* emitter;
};

class EasyEmitTest : public ParticleHelpersTest {
 protected:
  EasyEmitRig Rig(bool withSub = true) {
    EasyEmitRig r{System("Hits"), nullptr, nullptr};
    if (withSub) {
      r.sub = System("Sparks", r.main->transform());
      r.sub->main.startSize = 1;
      r.main->subEmitters.AddSubEmitter(r.sub, ParticleSystemSubEmitterType::Death);
    }
    r.emitter = r.main->gameObject()->AddComponent<EasyEmitParticles>();
    r.emitter->particleSystem = r.main;
    return r;
  }
};

TEST_F(EasyEmitTest, ScaledEmitsKeepAuthoredSizeTimesTheLastScale) {
  EasyEmitRig r = Rig();
  r.emitter->EmitParticle({1, 2, 3}, {0, 90, 0}, 2);
  EXPECT_EQ(r.sub->main.startSize.constant(), 2);
  EXPECT_EQ(r.sub->shape.scale, Vector3(2, 2, 2));
  r.emitter->EmitParticle({1, 2, 3}, {0, 90, 0}, 0.5f);
  EXPECT_EQ(r.sub->main.startSize.constant(), 0.5f);  // half, not a quarter
  EXPECT_EQ(r.emitter->oldScale, 0.5f);
  EXPECT_EQ(r.main->particleCount(), 2);
  EXPECT_EQ(r.main->shape.rotation, Vector3(0, 90, 0));
}

TEST_F(EasyEmitTest, ARangeOfSizesScalesBothEnds) {
  EasyEmitRig r = Rig();
  r.sub->main.startSize = MinMaxCurve(1.0f, 3.0f);
  r.emitter->EmitParticle({}, {}, 2);
  r.emitter->EmitParticle({}, {}, 3);
  EXPECT_FLOAT_EQ(r.sub->main.startSize.constantMin, 3);
  EXPECT_FLOAT_EQ(r.sub->main.startSize.constantMax, 9);
}

TEST_F(EasyEmitTest, NoScaleOrNotANumberLeavesTheSubEmittersAlone) {
  for (float scale : {-1.0f, std::nanf("")}) {
    SCOPED_TRACE(scale);
    EasyEmitRig r = Rig();
    r.emitter->EmitParticle({}, {}, scale);
    EXPECT_EQ(r.sub->main.startSize.constant(), 1);
    EXPECT_EQ(r.sub->shape.scale, Vector3::one());
    EXPECT_EQ(r.emitter->oldScale, 1);
    EXPECT_EQ(r.main->particleCount(), 1);
  }
}

TEST_F(EasyEmitTest, WithoutSubEmittersItOnlyPlacesAndEmits) {
  EasyEmitRig r = Rig(false);
  r.main->shape.enabled = false;
  r.emitter->EmitParticle({4, 0, 0}, {}, 3);
  EXPECT_EQ(r.emitter->oldScale, 3);
  ASSERT_EQ(r.main->particleCount(), 1);
  EXPECT_EQ(r.main->particles()[0].position, Vector3(4, 0, 0));
}

TEST_F(ParticleHelpersTest, ToggleEmissionKeepsLiveParticles) {
  ParticleSystem* ps = System("Trail");
  ps->emission.rateOverTime = 60;
  ps->Play();
  Step(10);
  int alive = ps->particleCount();
  ASSERT_GT(alive, 0);
  qv::ParticleExtensions::ToggleEmissionModule(ps, false);
  Step(10);
  EXPECT_EQ(ps->particleCount(), alive);
}

TEST_F(ParticleHelpersTest, StarterBurstOfMinusOneEmitsTheMaximum) {
  ParticleSystem* ps = System("Confetti");
  ps->main.maxParticles = 40;
  auto* starter = ps->gameObject()->AddComponent<ParticleStarter>();
  starter->system = ps;
  starter->Burst(-1);
  EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(ParticleHelpersTest, StarterEmitsOneByOneWithABetweenDelay) {
  ParticleSystem* ps = System("Drip");
  auto* starter = ps->gameObject()->AddComponent<ParticleStarter>();
  starter->system = ps;
  starter->betweenDelay = 0.1f;
  starter->Burst(3);
  EXPECT_EQ(ps->particleCount(), 1);
  Step(7);
  EXPECT_EQ(ps->particleCount(), 2);
  Step(7);
  EXPECT_EQ(ps->particleCount(), 3);
  Step(20);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleHelpersTest, DelayedBurstsFollowTheirScript) {
  ParticleSystem* ps = System("Fireworks");
  auto* starter = ps->gameObject()->AddComponent<ParticleStarter>();
  starter->system = ps;
  starter->emitBursts = {{-1, 2}, {0, 3}, {-1, 1}, {0.5f, 4}};
  starter->Burst(99);                 // the script replaces the amount
  EXPECT_EQ(ps->particleCount(), 2);  // delay -1: at once
  Step();
  EXPECT_EQ(ps->particleCount(), 6);  // delay 0: a frame later, then -1 in the same frame
  Step(29);
  EXPECT_EQ(ps->particleCount(), 6);
  Step(2);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleHelpersTest, QueuedPlacesPlayOrBurstTheNextFrame) {
  ParticleSystem* ps = System("Coins");
  ps->emission.bursts = {{0, 5, 1, 0.01f, 1}};
  auto* starter = ps->gameObject()->AddComponent<ParticleStarter>();
  starter->system = ps;
  starter->Burst(Vector3{3, 0, 0});
  EXPECT_FALSE(ps->isPlaying());
  Step();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->transform()->position(), Vector3(3, 0, 0));
  EXPECT_TRUE(starter->bursts.empty());

  starter->justPlay = false;
  starter->burstAmount = 4;
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  starter->Burst(qv::ScorePosition{{0, 0, 7}, 10});
  Step();
  EXPECT_EQ(ps->transform()->position(), Vector3(0, 0, 7));
  EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticleHelpersTest, SeekKillsWithinTheDieDistanceUnlessItIsNegative) {
  struct Case {
    float dieDistance;
    int survivors;
  };
  for (Case c : std::vector<Case>{{1, 1}, {-1, 2}}) {
    SCOPED_TRACE(c.dieDistance);
    ParticleSystem* ps = System("Orbs");
    ps->shape.enabled = false;
    GameObject* goal = scene().CreateGameObject("Goal");
    goal->transform().SetPosition({10, 0, 0});
    EmitParams near, far;
    near.position = Vector3{9.5f, 0, 0};
    far.position = Vector3{0, 0, 0};
    ps->Emit(near, 1);
    ps->Emit(far, 1);
    auto* seek = ps->gameObject()->AddComponent<qv::ParticleSeek>();
    seek->system = ps;
    seek->target = &goal->transform();
    seek->dieDistance = c.dieDistance;
    Step();  // the seek runs after the particles moved; they die at the next step
    EXPECT_NEAR(seek->mag, 0.5f, 0.05f);
    Step();
    EXPECT_EQ(ps->particleCount(), c.survivors);
    EXPECT_GT(ps->particles().back().velocity.x, 0);  // pulled toward the goal
    scene().Destroy(ps->gameObject());
    scene().Destroy(goal);
    Step();
  }
}

// Counts the requests it handles.
class CountingStarter : public qv::ParticleEffectStarter<int> {
  PLATFORM_COMPONENT(CountingStarter)
 public:
  std::vector<int> handled;
  void HandleBurst(int info) override { handled.push_back(info); }
};

TEST_F(ParticleHelpersTest, EffectStarterHandlesRequestsTheNextFrameThenSleeps) {
  ParticleSystem* ps = System("Burst");
  ps->main.playOnAwake = true;
  GameObject* go = scene().CreateGameObject("Starter");
  go->SetActive(false);
  auto* starter = go->AddComponent<CountingStarter>();
  starter->control = ps;
  go->SetActive(true);
  EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World);
  EXPECT_FALSE(ps->main.playOnAwake);
  EXPECT_EQ(starter->effectTransform.get(), ps->transform());
  starter->Queue(1);
  starter->Queue(2);
  Step();
  EXPECT_EQ(starter->handled, (std::vector<int>{1, 2}));
  EXPECT_FALSE(starter->enabled());

  auto* orphan = scene().CreateGameObject("Orphan")->AddComponent<CountingStarter>();
  EXPECT_FALSE(orphan->enabled());
  orphan->Queue(3);
  Step();
  EXPECT_FALSE(orphan->enabled());
  EXPECT_TRUE(orphan->handled.empty());
}

}  // namespace

#include "platform/anim/AnimationWaits.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "toolkit/Explode.h"

namespace {

TEST_F(ParticleHelpersTest, ExplodeSwitchesEffectsOnAndThrowsBodiesFromItsPlace) {
  GameObject* barrel = scene().CreateGameObject("Barrel");
  barrel->SetActive(false);
  auto* explode = barrel->AddComponent<qv::Explode>();
  explode->explosionForce = 500;
  explode->explosionRadius = 5;
  GameObject* flash = scene().CreateGameObject("Flash");
  flash->SetActive(false);
  explode->particles.emplace_back(flash);
  GameObject* piece = scene().CreateGameObject("Piece");
  piece->transform().SetPosition({1, 0, 0});
  piece->AddComponent<SphereCollider>();
  auto* body = piece->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  explode->rigidBodies.emplace_back(body);
  explode->autoStart = true;
  barrel->SetActive(true);
  Step(3);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_GT(piece->transform().position().x, 1);  // pushed away from the barrel
}

// Runs until its particles are gone and counts the frames.
class WaitsForParticles : public Component {
  PLATFORM_COMPONENT(WaitsForParticles)
 public:
  bool done = false;
  Routine Run(ParticleSystem* ps) {
    co_await WaitForParticlesFinished(ps);
    done = true;
  }
};

TEST_F(ParticleHelpersTest, ARoutineCanWaitForParticlesToFinish) {
  ParticleSystem* ps = System("Smoke");
  ps->main.startLifetime = 0.25f;
  ps->Emit(3);
  auto* waiter = scene().CreateGameObject("Waiter")->AddComponent<WaitsForParticles>();
  waiter->StartCoroutine(waiter->Run(ps));
  Step(10);
  EXPECT_FALSE(waiter->done);
  Step(10);
  EXPECT_TRUE(waiter->done);
}

}  // namespace
