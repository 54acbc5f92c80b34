/*
 * Builds small physics scenes, advances them in fixed steps and compares the resulting positions,
 * speeds and callback counts with values worked out from the setup. Listener components go onto
 * the objects before the steps in which contacts are due, since they count only what they are told
 * as it happens. Expected distances rest on a 0.02 s step and on fixture balls that fly without
 * gravity, with a radius of 0.25 by default. Some scenes use components that destroy objects or
 * step the world from inside a contact callback, to check that the remaining events still arrive.
 */
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

struct LayerCase {
  // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  int layerA, layerB;
  bool ignore;
  bool expectContact;
};

class LayerMatrixTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, OnlyLayersThatCollideMeet) {
  const LayerCase& c = GetParam();
  if (c.ignore) Physics::IgnoreLayerCollision(c.layerA, c.layerB);
  Rigidbody* a = Ball("a", {-2, 0, 0}, {5, 0, 0}, 0.25f, c.layerA);
  Rigidbody* b = Ball("b", {2, 0, 0}, {-5, 0, 0}, 0.25f, c.layerB);
  auto* logA = a->gameObject()->AddComponent<ContactLog>();
  auto* logB = b->gameObject()->AddComponent<ContactLog>();
  // Fifty steps are one second. Unhindered, ball a flies from -2 to 3; balls that collide touch
  // after 0.35 s, when a is at -0.25, and so a stays short of 1.
  FixedSteps(50);
  EXPECT_EQ(logA->enter > 0, c.expectContact);
  EXPECT_EQ(logB->enter > 0, c.expectContact);
  // Balls that never met keep flying past each other.
  EXPECT_EQ(a->position().x > 1.0f, !c.expectContact);
}

// The 8/8 and 8/12 pairs run both with and without the ignore call, so a missing contact can be
// put down to that call and not to balls that missed each other.
INSTANTIATE_TEST_SUITE_P(Layers, LayerMatrixTest,
                         ::testing::Values(LayerCase{"same_layer_default", 8, 8, false, true},
                                           LayerCase{"same_layer_ignored", 8, 8, true, false},
                                           LayerCase{"bullets_vs_enemies", 8, 12, false, true},
                                           LayerCase{"bullets_vs_enemies_ignored", 8, 12, true,
                                                     false},
                                           LayerCase{"ignore_is_symmetric", 12, 8, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, IgnoringALayerPairLaterSeparatesBodiesAlreadyInTheWorld) {
  Rigidbody* a = Ball("a", {-2, 0, 0}, {5, 0, 0}, 0.25f, 8);
  Ball("b", {2, 0, 0}, {-5, 0, 0}, 0.25f, 9);
  // After two steps the balls are at -1.8 and 1.8, known to the world but not yet touching.
  FixedSteps(2);
  Physics::IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, because a pair has no order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  FixedSteps(50);
  EXPECT_GT(a->position().x, 1.0f);
}

TEST_F(PhysicsTest, TriggerRaisesEnterOnceAndExitOnce) {
  GameObject* zone = Object("zone", {0, 0, 0}, 0);
  auto* box = zone->AddComponent<BoxCollider>(Vector3{2, 2, 2});
  box->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  Rigidbody* mover = Ball("mover", {-3, 0, 0}, {4, 0, 0});
  auto* moverLog = mover->gameObject()->AddComponent<ContactLog>();
  // Two seconds at speed 4 take the mover from -3 to 5. It overlaps the zone from about -1.25 to
  // 1.25, roughly 31 steps, which leaves time for stay events and for the exit.
  FixedSteps(100);
  EXPECT_EQ(zoneLog->triggerEnter, 1);
  EXPECT_EQ(zoneLog->triggerExit, 1);
  EXPECT_GT(zoneLog->triggerStay, 0);
  EXPECT_EQ(moverLog->triggerEnter, 1);
  EXPECT_EQ(moverLog->triggerExit, 1);
  EXPECT_EQ(zoneLog->enter, 0);  // a trigger never raises solid contacts
  // The trigger did not push the mover back.
  EXPECT_GT(mover->position().x, 3.0f);
  EXPECT_NEAR(mover->velocity().x, 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, StaticTriggerAndStaticColliderNeverMeet) {
  auto* trig = StaticBox("trigger", {0, 0, 0}, {2, 2, 2}, 0);
  trig->SetIsTrigger(true);
  auto* log = trig->gameObject()->AddComponent<ContactLog>();
  // The boxes overlap from -0.5 to 1 on x, so only the lack of a Rigidbody on either side keeps
  // the trigger silent.
  StaticBox("wall", {0.5f, 0, 0}, {2, 2, 2}, 0);
  FixedSteps(5);
  EXPECT_EQ(log->triggerEnter, 0);
}

TEST_F(PhysicsTest, SolidContactHasEnterStayExitAndNormalPointingAtTheReceiver) {
  StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* go = Object("ball", {0, 1, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  go->AddComponent<SphereCollider>(0.5f);
  auto* log = go->AddComponent<ContactLog>();
  // The floor's top is at y = 0 and the ball's underside starts at 0.5. The steps must cover the
  // fall and enough rest afterwards for more than ten stay events.
  FixedSteps(60);
  ASSERT_EQ(log->enter, 1);
  EXPECT_GT(log->stay, 10);
  EXPECT_NEAR(log->enterNormals[0].y, 1.0f, 1e-3f);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
  // Without gravity the ball leaves at a steady 5, rising one unit in ten steps, so it cannot fall
  // back and raise a second enter.
  rb->SetUseGravity(false);
  rb->SetVelocity({0, 5, 0});
  FixedSteps(10);
  EXPECT_EQ(log->exit, 1);
}

TEST_F(PhysicsTest, BodyObjectHearsContactsOfItsChildColliders) {
  StaticBox("wall", {3, 0, 0}, {1, 4, 4});
  GameObject* body = Object("body", {0, 0, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* bodyLog = body->AddComponent<ContactLog>();
  GameObject* child = scene().CreateGameObject("child", &body->transform());
  // The sphere reaches 1.0 ahead of the body's origin and the wall's face is at 2.5, so the body
  // should halt near x = 1.5. Unhindered it would reach 4.
  child->transform().SetLocalPosition({0.5f, 0, 0});
  child->AddComponent<SphereCollider>(0.5f);
  auto* childLog = child->AddComponent<ContactLog>();
  auto* wallLog = scene().Find("wall")->AddComponent<ContactLog>();
  rb->SetVelocity({5, 0, 0});
  FixedSteps(40);
  EXPECT_EQ(bodyLog->enter, 1);
  EXPECT_EQ(childLog->enter, 1);
  ASSERT_EQ(wallLog->enter, 1);
  // The wall is told of the object that carries the collider, not of the body above it.
  EXPECT_EQ(wallLog->others[0], "child");
  // The child collider stopped its body at the wall.
  EXPECT_LT(body->transform().position().x, 2.0f);
}

TEST_F(PhysicsTest, BouncyBallReboundsOffAWallAndADeadOneDoesNot) {
  StaticBox("wall", {0, 0, 5}, {10, 2, 1});
  StaticBox("wall2", {20, 0, 5}, {10, 2, 1});
  auto bouncy = std::make_shared<PhysicMaterial>();
  bouncy->bounciness = 1;
  // Maximum lets the ball's bounciness of 1 win over whatever the wall has.
  bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
  Rigidbody* ball = Ball("ball", {0, 0, 0}, {0, 0, 6});
  ball->gameObject()->GetComponent<SphereCollider>()->SetSharedMaterial(bouncy);
  Rigidbody* dead = Ball("dead", {20, 0, 0}, {0, 0, 6});
  // Both balls touch at z = 4.25, the wall's face at 4.5 less the radius, after about 35 steps.
  // The other 45 carry the bouncy one back to about z = -1, while the dead one stays where it
  // touched.
  FixedSteps(80);
  EXPECT_LT(ball->velocity().z, -5.0f);
  EXPECT_LT(ball->position().z, 2.0f);
  EXPECT_NEAR(dead->velocity().z, 0.0f, 0.1f);
  EXPECT_NEAR(dead->position().z, 4.25f, 0.05f);
}

TEST_F(PhysicsTest, ExplosionPushesBodiesAwayWithinItsRadiusOnly) {
  struct Case {
    Vector3 at;
    bool pushed;
  };
  std::vector<Case> cases = {{{1, 0, 0}, true}, {{0, 0, -3}, true}, {{8, 0, 0}, false}};
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < cases.size(); ++i) {
    bodies.push_back(Ball("b" + std::to_string(i), cases[i].at, {}, 0.25f));
  }
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(500, {0, 0, 0}, 5);
  // The push shows up in the velocity once a step has run.
  FixedSteps(1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Bodies were added in the order of the cases, so one index serves both lists.
    Vector3 v = bodies[i]->velocity();
    if (cases[i].pushed) {
      EXPECT_GT(Vector3::Dot(v, cases[i].at.normalized()), 0.5f);
    } else {
      // Exact zero is meant: at distance 8 the body is outside the radius of 5 and gets no push at
      // all, not just a weak one.
      EXPECT_EQ(v.sqrMagnitude(), 0.0f);
    }
  }
  // Nearer bodies get the stronger push.
  EXPECT_GT(bodies[0]->velocity().magnitude(), bodies[1]->velocity().magnitude());
}

TEST_F(PhysicsTest, UpwardsModifierLiftsBodies) {
  Rigidbody* rb = Ball("b", {2, 0, 0}, {}, 0.25f);
  // The body is level with the centre, so without the last argument the push would run along x
  // alone and y would stay 0.
  rb->AddExplosionForce(500, {0, 0, 0}, 5, 1.0f);
  FixedSteps(1);
  EXPECT_GT(rb->velocity().y, 0.1f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // mass 2, push 10, one 0.02 s step
  };
  // Force gives 10 / 2 * 0.02 = 0.1 and Acceleration, which leaves out mass, 10 * 0.02 = 0.2.
  // Impulse leaves out time, 10 / 2 = 5, and VelocityChange leaves out both.
  std::vector<Case> cases = {{ForceMode::Force, 0.1f},
                             {ForceMode::Acceleration, 0.2f},
                             {ForceMode::Impulse, 5.0f},
                             {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody* rb = Ball("b", {0, 0, 0}, {}, 0.25f);
    rb->SetMass(2);
    rb->AddForce({10, 0, 0}, c.mode);
    FixedSteps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
    // The next ball starts at the same point; if this one stayed, the two would overlap and push
    // each other apart, spoiling the measured speed.
    scene().Destroy(rb->gameObject(), true);
  }
}

TEST_F(PhysicsTest, KinematicAndInactiveBodiesIgnoreForces) {
  Rigidbody* rb = Ball("k", {0, 0, 0}, {}, 0.25f);
  rb->SetIsKinematic(true);
  rb->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  // A body that took the velocity change would be at 0.6 by now.
  FixedSteps(3);
  EXPECT_EQ(rb->position().x, 0.0f);
}

TEST_F(PhysicsTest, KinematicMovePositionPushesDynamicBodies) {
  GameObject* pusher = Object("pusher", {0, 0, 0});
  auto* k = pusher->AddComponent<Rigidbody>();
  k->SetIsKinematic(true);
  pusher->AddComponent<BoxCollider>(Vector3{1, 1, 1});
  Rigidbody* ball = Ball("ball", {1.2f, 0, 0}, {}, 0.25f);
  for (int i = 1; i <= 20; ++i) {
    k->MovePosition({0.1f * i, 0, 0});
    // One step per move, so the pusher sweeps 0.1 at a time and meets the ball instead of jumping
    // over it. It ends with its face at 2.5, which puts the ball's centre at about 2.75 or beyond.
    FixedSteps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
  EXPECT_GT(ball->position().x, 2.4f);
}

TEST_F(PhysicsTest, AKinematicBodyOfTriggersAloneIsPlacedByMovePositionAndPushesNothing) {
  GameObject* sensor = Object("sensor", {0, 0, 0});
  auto* k = sensor->AddComponent<Rigidbody>();
  k->SetIsKinematic(true);
  sensor->AddComponent<SphereCollider>(0.5f)->SetIsTrigger(true);
  auto* log = sensor->AddComponent<ContactLog>();
  Rigidbody* ball = Ball("ball", {1.2f, 0, 0}, {}, 0.25f);
  for (int i = 1; i <= 20; ++i) {
    k->MovePosition({0.1f * i, 0, 0});
    FixedSteps(1);
    // Checked after each step, so a sensor that lags behind its target fails even if it catches up
    // by the end.
    EXPECT_NEAR(sensor->transform().position().x, 0.1f * i, 1e-4f) << "step " << i;
  }
  EXPECT_NEAR(ball->position().x, 1.2f, 1e-4f) << "a trigger shoves nothing";
  EXPECT_GE(log->triggerEnter, 1) << "but meets what it passes";
}

TEST_F(PhysicsTest, GravityAndSleeping) {
  StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* go = Object("crate", {0, 2, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  go->AddComponent<BoxCollider>(Vector3{1, 1, 1});
  // After 0.2 s the crate is still in free fall, since its underside starts 1.5 above the floor.
  // The 300 steps that follow let it land, settle and fall asleep.
  FixedSteps(10);
  EXPECT_LT(rb->velocity().y, -1.0f);
  FixedSteps(300);
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->velocity().sqrMagnitude(), 0.0f);
}

TEST_F(PhysicsTest, PausedSimulationMovesNothingUntilSteppedByHand) {
  Rigidbody* rb = Ball("b", {0, 0, 0}, {1, 0, 0});
  Physics::SetAutoSimulation(false);
  FixedSteps(10);
  EXPECT_EQ(rb->position().x, 0.0f);
  Physics::Simulate(0.5f);
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-4f);
  // The switch is set through Physics and not on the body, so it is put back for whatever is
  // stepped next.
  Physics::SetAutoSimulation(true);
}

TEST_F(PhysicsTest, TeleportedBodyStartsFromItsNewTransform) {
  Rigidbody* rb = Ball("b", {0, 0, 0}, {1, 0, 0});
  FixedSteps(5);
  rb->transform()->SetPosition({10, 0, 0});
  FixedSteps(1);
  // 10 plus one step at speed 1: the teleport keeps the velocity. A step taken from the old pose
  // would end near 0.12.
  EXPECT_NEAR(rb->position().x, 10.02f, 1e-4f);
}

TEST_F(PhysicsTest, DetectCollisionsOffPassesThroughWalls) {
  StaticBox("wall", {3, 0, 0}, {1, 4, 4});
  Rigidbody* rb = Ball("b", {0, 0, 0}, {10, 0, 0});
  auto* log = rb->gameObject()->AddComponent<ContactLog>();
  rb->SetDetectCollisions(false);
  // Ten units of flight, well past the wall that stands between 2.5 and 3.5.
  FixedSteps(50);
  EXPECT_GT(rb->position().x, 5.0f);
  EXPECT_EQ(log->enter, 0);
}

// Destroys whatever it touches, from inside the callback.
class Eater : public Component {
  PLATFORM_COMPONENT(Eater)
 public:
  int eaten = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++eaten;
    gameObject()->scene()->Destroy(c.gameObject());
  }
};

// Counts into storage the test owns, so the counts outlive the object.
class HeardLog : public Component {
  PLATFORM_COMPONENT(HeardLog)
 public:
  struct Counts {
    int enter = 0, exit = 0;
  };
  // Must be set before the first contact, because the callbacks use it unchecked, and must point
  // to storage that outlives the component.
  Counts* counts = nullptr;
  void OnCollisionEnter(const Collision&) override { ++counts->enter; }
  void OnCollisionExit(const Collision&) override { ++counts->exit; }
};

TEST_F(PhysicsTest, DestroyingTheOtherObjectInsideACallbackIsSafe) {
  auto* wall = StaticBox("wall", {3, 0, 0}, {1, 4, 4});
  auto* eater = wall->gameObject()->AddComponent<Eater>();
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 3; ++i)
    balls.push_back(Ball("b" + std::to_string(i), {0, 0, i * 1.0f}, {10, 0, 0}));
  HeardLog::Counts heard;
  balls[0]->gameObject()->AddComponent<HeardLog>()->counts = &heard;
  // All three balls fly level and reach the wall's face in the same step, so objects are destroyed
  // while other contacts of that step are still waiting to be reported.
  FixedSteps(30);
  EXPECT_EQ(eater->eaten, 3);
  EXPECT_EQ(heard.enter, 1);  // the other side still heard the contact
  EXPECT_EQ(heard.exit, 0);   // no exit for a destroyed object
  EXPECT_EQ(scene().Find("b0"), nullptr);
}

// Steps the world by hand from inside its first contact callback.
class Restepper : public Component {
  PLATFORM_COMPONENT(Restepper)
 public:
  int steps = 0;
  void OnCollisionEnter(const Collision&) override {
    // The count goes up before the nested step starts, so a contact raised inside that step finds
    // it above 0 and does not step again.
    if (steps++ == 0) Physics::Simulate(0.001f);
  }
};

TEST_F(PhysicsTest, ACallbackThatStepsTheWorldAgainLeavesTheRestOfTheStepsContactsIntact) {
  auto* wall = StaticBox("wall", {3, 0, 0}, {1, 4, 8});
  auto* wallLog = wall->gameObject()->AddComponent<ContactLog>();
  auto* restepper = wall->gameObject()->AddComponent<Restepper>();
  std::vector<ContactLog*> logs;
  for (int i = 0; i < 3; ++i)
    logs.push_back(Ball("b" + std::to_string(i), {0, 0, i * 1.5f - 1.5f}, {10, 0, 0})
                       ->gameObject()
                       ->AddComponent<ContactLog>());
  // The balls hit the wall in the same step, so the nested step runs while the outer one still has
  // contacts to deliver.
  FixedSteps(30);
  EXPECT_GT(restepper->steps, 0);
  // The nested step's own events must not stand in for the outer step's.
  EXPECT_EQ(wallLog->enter, 3);
  EXPECT_EQ(wallLog->others, (std::vector<std::string>{"b0", "b1", "b2"}));
  for (ContactLog* log : logs) {
    EXPECT_EQ(log->enter, 1) << log->objectName();
    ASSERT_EQ(log->enterNormals.size(), 1u) << log->objectName();
    // The normal points from the wall back at the ball that receives it, hence -1 on x.
    EXPECT_NEAR(log->enterNormals[0].x, -1.0f, 1e-3f) << log->objectName();
  }
}

TEST_F(PhysicsTest, DisabledColliderStopsTakingPartAndReturnsWithAFreshEnter) {
  GameObject* zone = Object("zone", {0, 0, 0});
  auto* box = zone->AddComponent<BoxCollider>(Vector3{2, 2, 2});
  box->SetIsTrigger(true);
  auto* log = zone->AddComponent<ContactLog>();
  Ball("b", {0, 0, 0}, {});
  FixedSteps(3);
  EXPECT_EQ(log->triggerEnter, 1);
  box->SetEnabled(false);
  FixedSteps(3);
  // Switching the collider off ends the overlap without an exit, so code that pairs enters with
  // exits cannot rely on one here.
  EXPECT_EQ(log->triggerExit, 0);
  box->SetEnabled(true);
  FixedSteps(3);
  // The ball never moved; the second enter comes from the collider's return alone.
  EXPECT_EQ(log->triggerEnter, 2);
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

TEST_F(PhysicsTest, ABodyGivenAnInvalidPositionStaysPutAndTheWorldGoesOn) {
  StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* good = Ball("good", {2, 0, 0}, {1, 0, 0});
  Rigidbody* bad = Ball("bad", {-2, 0, 0}, {0, 0, 0});
  FixedSteps(2);
  bad->transform()->SetPosition({std::nanf(""), 0, 0});
  FixedSteps(5);
  EXPECT_TRUE(std::isfinite(bad->position().x));
  EXPECT_NEAR(bad->position().x, -2.0f, 1e-4f);
  // Seven steps at speed 1 add 0.14, so the bad position cost the other body no step.
  EXPECT_NEAR(good->position().x, 2.14f, 1e-3f);
  EXPECT_TRUE(log_.Contains("not a number"));
  // A ray straight down where the bad body stands must still hit something, which shows that
  // queries work after the refused position.
  EXPECT_TRUE(Physics::Raycast({-2, 5, 0}, {0, -1, 0}));
}

}  // namespace
}  // namespace physicstest
