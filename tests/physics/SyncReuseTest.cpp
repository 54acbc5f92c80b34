// The step reads a collider's or body's pose again only after its transform
// changed. The same scene run once as is and once with every transform
// touched before each step (which forces every pose to be read afresh) must
// give the same bodies, contacts and query answers, bit for bit.
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

struct Trace : BitTrace {
  int sleptSteps = 0;
};

Trace RunScene(bool touchEveryTransform) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  auto object = [&](const char* name, Vector3 pos, Transform* parent = nullptr) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform().SetPosition(pos);
    return go;
  };

  // A floor whose collider hangs below a holder that gets moved by hand.
  GameObject* holder = object("holder", {0, 0, 0});
  GameObject* floor = object("floor", {0, -0.5f, 0}, &holder->transform());
  auto* floorBox = floor->AddComponent<BoxCollider>(Vector3(20, 1, 20));
  GameObject* wall = object("wall", {4, 1, 0});
  auto* wallBox = wall->AddComponent<BoxCollider>(Vector3(1, 2, 6));

  // A ball that falls, bounces, settles and sleeps.
  GameObject* ball = object("ball", {0, 3, 0});
  auto* ballBody = ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>(0.5f);
  auto* ballLog = ball->AddComponent<ContactLog>();
  // A trigger riding on the ball.
  GameObject* aura = object("aura", {0, 3, 0}, &ball->transform());
  auto* auraShape = aura->AddComponent<SphereCollider>(1.5f);
  auraShape->SetIsTrigger(true);

  // A kinematic pusher driven along x, then left standing.
  GameObject* pusher = object("pusher", {-4, 0.5f, 0});
  auto* pusherBody = pusher->AddComponent<Rigidbody>();
  pusherBody->SetIsKinematic(true);
  pusher->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  auto* pusherLog = pusher->AddComponent<ContactLog>();

  // A frozen-rotation box sliding on the floor.
  GameObject* slider = object("slider", {-2, 0.5f, 3});
  auto* sliderBody = slider->AddComponent<Rigidbody>();
  sliderBody->SetFreezeRotation(true);
  auto* sliderBox = slider->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  sliderBody->SetVelocity({3, 0, 0});

  const std::vector<Transform*> all = {
      &holder->transform(), &floor->transform(), &wall->transform(), &ball->transform(),
      &aura->transform(),   &pusher->transform(), &slider->transform()};
  const std::vector<Rigidbody*> bodies = {ballBody, pusherBody, sliderBody};

  Trace trace;
  for (int step = 0; step < 400; ++step) {
    // The changes game code makes between steps.
    if (step < 60) pusherBody->MovePosition(pusher->transform().position() + Vector3(0.05f, 0, 0));
    if (step == 90) ball->transform().SetPosition({1, 2, 1});          // moved by hand
    if (step == 120) holder->transform().SetLocalPosition({0, 0.25f, 0});  // a parent moves
    if (step == 150) wallBox->SetSize({1, 4, 6});                          // resized in place
    if (step == 160) wall->transform().SetLocalScale({1, 1, 2});           // scaled
    if (step == 170) sliderBox->SetCenter({0, 0.2f, 0});                   // centre moved
    if (step == 200) auraShape->SetRadius(2.5f);
    if (step == 330) ballBody->WakeUp();
    if (step == 340) ballBody->AddForce({0, 300, 0});                      // woken by a push
    if (step == 360) floorBox->SetCenter({0, -0.1f, 0});
    if (step == 380) pusher->transform().SetRotation(Quaternion::Euler(0, 30, 0));

    if (touchEveryTransform)
      for (Transform* t : all) {
        Vector3 p = t->localPosition();
        t->SetLocalPosition(p + Vector3(1, 1, 1));
        t->SetLocalPosition(p);
      }
    engine.Frame(0.02);

    for (Rigidbody* rb : bodies) {
      trace.Add(rb->transform()->position());
      trace.Add(rb->transform()->rotation());
      trace.Add(rb->velocity());
      trace.bits.push_back(rb->IsSleeping() ? 1 : 0);
    }
    if (ballBody->IsSleeping()) ++trace.sleptSteps;
    for (float x : {-4.0f, -1.0f, 0.0f, 1.0f, 4.0f}) {
      RaycastHit hit;
      bool got = Physics::Raycast({x, 10, 0.3f}, Vector3::down(), hit, 30.0f);
      trace.bits.push_back(got ? 1 : 0);
      if (got) trace.Add(hit.point);
    }
    trace.bits.push_back(static_cast<uint32_t>(ballLog->enter + 16 * ballLog->triggerEnter +
                                               256 * pusherLog->triggerEnter +
                                               4096 * ballLog->triggerExit));
  }
  return trace;
}

TEST(SyncReuse, UntouchedPosesGiveTheSameStepsAsPosesReadAfresh) {
  testsupport::RegisterGameComponents();
  Trace reused = RunScene(false);
  Trace fresh = RunScene(true);
  // The scene does what it is meant to exercise: the ball sleeps for a while.
  EXPECT_GT(fresh.sleptSteps, 10);
  ASSERT_EQ(reused.bits.size(), fresh.bits.size());
  const size_t firstDiff = FirstDifference(reused, fresh);
  EXPECT_EQ(firstDiff, reused.bits.size()) << "traces part at entry " << firstDiff;
}

}  // namespace
}  // namespace physicstest
