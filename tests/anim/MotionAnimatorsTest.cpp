#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"
#include "toolkit/MotionAnimators.h"
#include "toolkit/Stalker.h"

using namespace platform;
using qv::Stalker;

namespace {

class MotionTest : public testsupport::SceneTest {
 protected:
  template <class T>
  T* Add(const char* name, Vector3 at = {}) {
    GameObject* go = scene().CreateGameObject(name);
    go->transform().SetPosition(at);
    return go->AddComponent<T>();
  }
};

TEST_F(MotionTest, StalkerIgnoreFlagsShapeTheDestination) {
  struct Case {
    const char* name;
    int flags;
    float wantY;
  };
  for (Case c : std::vector<Case>{{"none", Stalker::None, -5},
                                  {"LowerY", Stalker::LowerY, 2},
                                  {"BelowY0", Stalker::BelowY0, 0},
                                  {"Y wins", Stalker::Y | Stalker::BelowY0 | Stalker::LowerY, 2},
                                  {"X and Z", Stalker::X | Stalker::Z, -5}}) {
    SCOPED_TRACE(c.name);
    Stalker s;
    s.ignore = c.flags;
    Vector3 d = s.HandleIgnore({1, 2, 3}, {7, -5, 9});
    EXPECT_EQ(d.y, c.wantY);
    EXPECT_EQ(d.x, (c.flags & Stalker::X) ? 1 : 7);
    EXPECT_EQ(d.z, (c.flags & Stalker::Z) ? 3 : 9);
  }
}

TEST_F(MotionTest, StalkerMovesTowardItsTargetAndReportsArrivalEveryFrame) {
  auto* s = Add<Stalker>("Pet");
  auto* goal = scene().CreateGameObject("Goal");
  goal->transform().SetPosition({3, 0, 0});
  int done = 0;
  s->onDone.AddListener([&] { ++done; });
  Step(5);  // no target: idle
  EXPECT_EQ(s->transform()->position(), Vector3());
  s->Stalk(&goal->transform());
  Step(30);  // 3 units/s for half a second
  EXPECT_NEAR(s->transform()->position().x, 1.5f, 1e-3f);
  Step(60);
  Vector3 arrived = s->transform()->position();
  EXPECT_NEAR(arrived.x, 3, 0.1f);  // stops within its precision
  int before = done;
  Step(3);
  EXPECT_EQ(done - before, 3);  // once per frame while arrived
  EXPECT_EQ(s->transform()->position(), arrived);
}

TEST_F(MotionTest, InstantStalkersJumpAndNeverReportArrival) {
  auto* s = Add<Stalker>("Marker");
  auto* goal = scene().CreateGameObject("Goal");
  goal->transform().SetPosition({3, 1, 0});
  s->movementType = Stalker::MovementType::Instant;
  s->offset = {0, 1, 0};
  int done = 0;
  s->onDone.AddListener([&] { ++done; });
  s->Stalk(&goal->transform());
  Step(3);
  EXPECT_EQ(s->transform()->position(), Vector3(3, 2, 0));
  EXPECT_EQ(done, 0);
}

TEST_F(MotionTest, StalkAtOnceJumpsAndSmoothDampClosesIn) {
  auto* s = Add<Stalker>("Cam");
  auto* goal = scene().CreateGameObject("Goal");
  goal->transform().SetPosition({4, 0, 0});
  s->movementType = Stalker::MovementType::SmoothDamp;
  s->StalkAtOnce(&goal->transform());
  EXPECT_EQ(s->transform()->position(), Vector3(4, 0, 0));
  EXPECT_EQ(s->movementType, Stalker::MovementType::SmoothDamp);
  goal->transform().SetPosition({0, 0, 0});
  Step(10);
  float x = s->transform()->position().x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 4);
  Step(120);
  EXPECT_NEAR(s->transform()->position().x, 0, 0.1f);
}

TEST_F(MotionTest, StalkerRigidbodyMovesOnlyInPhysicsSteps) {
  auto* s = Add<qv::StalkerRigidbody>("Bat");
  s->gameObject()->AddComponent<SphereCollider>();
  auto* body = s->gameObject()->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  s->physicsBody = body;
  auto* goal = scene().CreateGameObject("Goal");
  goal->transform().SetPosition({10, 0, 0});
  s->Stalk(&goal->transform());
  StepSeconds(0.01);  // a frame without a fixed step
  EXPECT_EQ(s->transform()->position().x, 0);
  StepSeconds(0.01);  // completes one 0.02 s step
  StepSeconds(0.02);
  EXPECT_GT(s->transform()->position().x, 0);
  EXPECT_LE(s->transform()->position().x, 3 * 0.04f + 1e-4f);
}

TEST_F(MotionTest, StalkerScreenFollowsATargetsPlaceOnTheCanvas) {
  GameObject* camGo = scene().CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 90;
  cam->SetAspect(1);
  GameObject* canvas = scene().CreateGameObject("Canvas");
  auto* rect = canvas->AddComponent<RectTransform>();
  rect->SetSizeDelta({200, 400});
  GameObject* hero = scene().CreateGameObject("Hero");
  hero->transform().SetPosition({1, 0, 1});  // right edge, middle height

  auto* bar = Add<qv::StalkerScreen>("HealthBar");
  bar->rootCanvasRect = rect;
  bar->movementType = Stalker::MovementType::Instant;
  bar->offset = {0, 10, 0};
  bar->SetTarget(&hero->transform());
  Step();
  EXPECT_EQ(bar->screenCamera.get(), cam);
  Vector3 at = bar->transform()->position();
  EXPECT_NEAR(at.x, 200, 0.01f);
  EXPECT_NEAR(at.y, 210, 0.01f);
  bar->SetTarget(nullptr);
  Step();
  EXPECT_EQ(bar->transform()->position(), at);  // no target: stays
}

TEST_F(MotionTest, AnimateRandomlyByDefaultOnlyMovesAndHidesWhenAsked) {
  Random::InitState(7);
  GameObject* go = scene().CreateGameObject("Coin");
  go->SetActive(false);
  auto* a = go->AddComponent<qv::AnimateRandomly>();
  a->distanceX = {2, 2};
  a->distanceY = {1, 1};
  a->scaling = {3, 3};
  a->rotation = {45, 45};
  a->hideWhenDone = true;
  go->transform().SetLocalScale({2, 2, 2});
  a->Animate();
  EXPECT_TRUE(go->activeSelf());
  Step(30);
  Vector3 mid = go->transform().position();
  EXPECT_GT(mid.x, 0);
  EXPECT_LT(mid.x, 2);
  Step(40);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(go->transform().position(), Vector3(2, 1, 0));
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(go->transform().localRotation(), Quaternion::identity());
}

TEST_F(MotionTest, TimedObjectsManagerStartsItsObjectsInTurn) {
  GameObject* root = scene().CreateGameObject("Manager");
  root->SetActive(false);
  auto* tom = root->AddComponent<qv::TimedObjectsManager>();
  std::vector<GameObject*> objects;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = scene().CreateGameObject("Obj", &root->transform());
    go->AddComponent<qv::AnimateRandomly>();
    tom->animatedObjects.emplace_back(go->GetComponent<qv::AnimateRandomly>());
    objects.push_back(go);
  }
  root->SetActive(true);
  for (GameObject* go : objects) EXPECT_FALSE(go->activeSelf());
  std::vector<int> order;
  for (int n = 0; n < 4; ++n) {
    tom->NewTimedObject();
    order.push_back(tom->lastActive);
    EXPECT_TRUE(objects[static_cast<size_t>(tom->lastActive)]->activeSelf());
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
  Step(70);  // started by a manager: hidden when done
  EXPECT_FALSE(objects[1]->activeSelf());
}

TEST_F(MotionTest, PulseIgnoresRepeatsAndLoopsUntilSwitchedOff) {
  auto* p = Add<qv::PulseEffect>("Heart");
  p->animationSpeed = 2;  // half a second per pulse
  p->pulseCurve = AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)});
  p->Pulse();
  EXPECT_TRUE(p->isPulsing);
  Step(15);
  EXPECT_GT(p->transform()->localScale().x, 1.5f);
  p->Pulse();  // already pulsing: nothing new
  Step(20);
  EXPECT_FALSE(p->isPulsing);
  EXPECT_NEAR(p->transform()->localScale().x, 1, 1e-4f);

  p->loop = true;
  p->Pulse();
  Step(120);
  EXPECT_TRUE(p->isPulsing);  // still going, pulse after pulse
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  Step(60);
  EXPECT_TRUE(p->isPulsing);  // a pulse cut short keeps the flag; Pulse() then starts nothing
}

TEST_F(MotionTest, ASlideStartingBelowTheBoxIsReleasedAfterOneStep) {
  auto* slide = Add<qv::SlideAlongCollider>("Chute");
  slide->boxCollider = slide->gameObject()->AddComponent<BoxCollider>(Vector3{2, 2, 2});
  slide->slideSpeedOverTime = AnimationCurve::Constant(0, 10, 1);
  GameObject* crate = scene().CreateGameObject("Crate");
  crate->transform().SetPosition({0, -5, 0});
  auto* col = crate->AddComponent<SphereCollider>();
  auto* body = crate->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  slide->Slide(col);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(body->useGravity());
  EXPECT_NEAR(crate->transform().position().y, -5 - 3 * Time::deltaTime(), 1e-4f);
}

TEST_F(MotionTest, ASlideFollowsTheFallDirectionUntilItLeavesTheBox) {
  auto* slide = Add<qv::SlideAlongCollider>("Chute", {0, 0, 0});
  slide->boxCollider = slide->gameObject()->AddComponent<BoxCollider>(Vector3{2, 2, 2});
  slide->slideSpeedOverTime = AnimationCurve::Constant(0, 10, 1);
  GameObject* crate = scene().CreateGameObject("Crate");
  crate->transform().SetPosition({0, 0.5f, 0});
  auto* col = crate->AddComponent<SphereCollider>();
  auto* body = crate->AddComponent<Rigidbody>();
  slide->Slide(col);
  EXPECT_TRUE(body->isKinematic());
  Step(20);
  EXPECT_TRUE(body->isKinematic());
  Step(20);  // 3 units/s: past y = -1 within 0.5 s
  EXPECT_FALSE(body->isKinematic());
}

TEST_F(MotionTest, SettersRotateScaleReparentAndCopyPoses) {
  auto* rot = Add<qv::RotateMe>("Arrow");
  rot->axis = {0, 1, 0};
  rot->SetAngle(90);
  EXPECT_EQ(rot->transform()->localRotation(), Quaternion::AngleAxis(90, {0, 1, 0}));
  rot->SetLookdir({1, 0, 0});
  EXPECT_EQ(rot->transform()->forward(), Vector3(1, 0, 0));

  auto* scaler = Add<qv::Scaler>("Bar");
  scaler->baseScale = {2, 1, 1};
  scaler->offset = {0, 1, 0};
  scaler->SetScale(3);
  EXPECT_EQ(scaler->transform()->localScale(), Vector3(6, 4, 3));

  GameObject* holder = scene().CreateGameObject("Holder");
  holder->transform().SetPosition({5, 0, 0});
  GameObject* child = scene().CreateGameObject("Child");
  child->SetActive(false);
  child->transform().SetPosition({1, 1, 1});
  child->AddComponent<qv::SetParent>()->parent = &holder->transform();
  child->SetActive(true);
  EXPECT_EQ(child->transform().parent(), &holder->transform());
  EXPECT_EQ(child->transform().position(), Vector3(1, 1, 1));

  auto* copy = Add<qv::TransformCopy>("Copy");
  GameObject* from = scene().CreateGameObject("From");
  from->transform().SetLocalPosition({1, 2, 3});
  from->transform().SetLocalScale({2, 2, 2});
  from->transform().SetLocalEulerAngles({0, 45, 0});
  copy->CopyLocalRotationScale(&from->transform());
  EXPECT_EQ(copy->transform()->localPosition(), Vector3());
  EXPECT_EQ(copy->transform()->localScale(), Vector3(2, 2, 2));
  copy->CopyLocal(&from->transform());
  EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy->transform()->localRotation(), from->transform().localRotation());
}

}  // namespace
