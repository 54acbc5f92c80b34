// Queries between two steps bring the world up to date only when something it
// copies from the scene changed since the last time. The same scene, put
// through a table of changes with queries after each, must answer every query
// (and leave every body) exactly as a world brought fully up to date before
// each query does.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

std::string Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08x", u);
  return buf;
}
std::string Bits(Vector3 v) { return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z); }
std::string Bits(Quaternion q) { return Bits(q.x) + "," + Bits(q.y) + "," + Bits(q.z) + "," + Bits(q.w); }

std::string Hit(const RaycastHit& h) {
  return (h.collider ? h.collider->objectName() : std::string("-")) + "@" + Bits(h.point) + "/" +
         Bits(h.normal) + "/" + Bits(h.distance);
}

struct Change {
  const char* name;
  std::function<void()> apply;
};

// Every query answer and body state after each change, one line per query.
// stepFirst: a step runs before each change, so the change lands on a world a
// step (not a query) brought up to date last.
std::vector<std::string> RunChanges(bool reuse, bool stepFirst) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  engine.GetSystem<PhysicsWorld>()->reuseSync = reuse;
  Scene& scene = engine.activeScene();
  auto object = [&](const char* name, Vector3 pos, Transform* parent = nullptr, int layer = 0) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    return go;
  };

  GameObject* floor = object("floor", {0, -0.5f, 0});
  floor->AddComponent<BoxCollider>(Vector3(20, 1, 20));
  GameObject* rack = object("rack", {0, 0, 0});
  GameObject* wall = object("wall", {3, 1, 0}, &rack->transform(), 10);
  auto* wallBox = wall->AddComponent<BoxCollider>(Vector3(1, 2, 4));
  GameObject* pillar = object("pillar", {-3, 1, 0});
  auto* pillarBall = pillar->AddComponent<SphereCollider>(0.75f);
  GameObject* post = object("post", {0, 1, 3});
  auto* postCapsule = post->AddComponent<CapsuleCollider>();
  GameObject* gate = object("gate", {0, 1, -3});
  auto* gateBox = gate->AddComponent<BoxCollider>(Vector3(3, 2, 0.5f));
  gateBox->SetIsTrigger(true);

  // A floating ball with a trigger riding on it, and a kinematic crate.
  GameObject* ball = object("ball", {-1, 1, 1});
  auto* ballBody = ball->AddComponent<Rigidbody>();
  ballBody->SetUseGravity(false);
  ball->AddComponent<SphereCollider>(0.5f);
  GameObject* aura = object("aura", {-1, 1, 1}, &ball->transform());
  aura->AddComponent<SphereCollider>(1.25f)->SetIsTrigger(true);
  GameObject* crate = object("crate", {1, 0.5f, -1});
  auto* crateBody = crate->AddComponent<Rigidbody>();
  crateBody->SetIsKinematic(true);
  crate->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  GameObject* spare = nullptr;
  // Colliders away from every query, so that a few moved transforms are a
  // small share of the world's records.
  std::vector<GameObject*> fillers;
  for (int i = 0; i < 24; ++i) {
    fillers.push_back(object("filler", {40.0f + 2 * i, 0.5f, 0}));
    fillers.back()->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  }

  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"same pose written again", [&] { wall->transform().SetLocalPosition({3, 1, 0}); }},
      {"moved", [&] { wall->transform().SetPosition({2.5f, 1, 0.5f}); }},
      {"parent moved", [&] { rack->transform().SetLocalPosition({0.25f, 0, -0.5f}); }},
      {"turned", [&] { wall->transform().SetRotation(Quaternion::Euler(0, 35, 0)); }},
      {"parent scaled", [&] { rack->transform().SetLocalScale({1, 1.5f, 1.25f}); }},
      {"resized", [&] { wallBox->SetSize({1.5f, 2, 3}); }},
      {"centre moved", [&] { wallBox->SetCenter({0, 0.5f, 0.25f}); }},
      {"radius", [&] { pillarBall->SetRadius(1.1f); }},
      {"capsule height", [&] { postCapsule->SetHeight(3.5f); }},
      {"capsule axis", [&] { postCapsule->SetDirection(0); }},
      {"trigger off", [&] { gateBox->SetIsTrigger(false); }},
      {"trigger on", [&] { gateBox->SetIsTrigger(true); }},
      {"layer", [&] { pillar->SetLayer(10); }},
      {"layer back", [&] { pillar->SetLayer(0); }},
      {"collider disabled", [&] { pillarBall->SetEnabled(false); }},
      {"collider enabled", [&] { pillarBall->SetEnabled(true); }},
      {"object off", [&] { wall->SetActive(false); }},
      {"object on", [&] { wall->SetActive(true); }},
      {"collider added",
       [&] {
         spare = object("spare", {0, 0.5f, 0});
         spare->AddComponent<SphereCollider>(0.6f);
       }},
      {"object destroyed", [&] { scene.Destroy(spare, true); }},
      {"layer pair ignored", [&] { Physics::IgnoreLayerCollision(0, 10); }},
      {"body placed", [&] { ballBody->SetPosition({-1.5f, 1, 0.5f}); }},
      {"body moved by hand", [&] { ball->transform().SetPosition({-0.5f, 1.25f, 0.75f}); }},
      {"riding trigger moved", [&] { aura->transform().SetLocalPosition({0.5f, 0, 0}); }},
      {"riding trigger scaled", [&] { aura->transform().SetLocalScale({0.5f, 0.5f, 0.5f}); }},
      {"body scaled by hand", [&] { ball->transform().SetLocalScale({1.5f, 1.5f, 1.5f}); }},
      {"moved, read, moved again",
       [&] {
         pillar->transform().SetPosition({-2.5f, 1, 0.5f});
         (void)pillar->transform().position();
         pillar->transform().SetPosition({-2, 1, 0.75f});
       }},
      {"one filler moved in", [&] { fillers[3]->transform().SetPosition({-0.75f, 0.5f, 0}); }},
      {"fillers moved more often than the log holds",
       [&] {
         for (int i = 0; i < 3000; ++i) {
           Transform& t = fillers[i % fillers.size()]->transform();
           t.SetPosition(t.position() + Vector3(0, 0, 0.001f));
         }
         fillers[5]->transform().SetPosition({2, 0.5f, 1});
       }},
      {"filler moved twice between reads",
       [&] {
         fillers[7]->transform().SetPosition({-2, 0.5f, -1});
         fillers[7]->transform().SetPosition({-1.5f, 0.5f, -1});
       }},
      {"body turned by hand", [&] { ball->transform().SetRotation(Quaternion::Euler(10, 20, 0)); }},
      {"kinematic moved by hand", [&] { crate->transform().SetPosition({1.5f, 0.5f, -1}); }},
      {"collider left its body", [&] { aura->transform().SetParent(nullptr); }},
      {"collider joined a body", [&] { aura->transform().SetParent(&crate->transform()); }},
      {"step at rest", [&] { engine.Frame(0.02); }},
      {"pushed", [&] { ballBody->SetVelocity({2, 0, 0}); }},
      {"step", [&] { engine.Frame(0.02); }},
      {"steps", [&] { for (int i = 0; i < 5; ++i) engine.Frame(0.02); }},
      {"kinematic driven", [&] { crateBody->MovePosition({2, 0.5f, -1.5f}); }},
      {"step after drive", [&] { engine.Frame(0.02); }},
      {"made dynamic", [&] { crateBody->SetIsKinematic(false); }},
      {"falls", [&] { for (int i = 0; i < 10; ++i) engine.Frame(0.02); }},
      {"body removed", [&] { crateBody->SetEnabled(false); }},
      {"body back", [&] { crateBody->SetEnabled(true); }},
  };

  std::vector<std::string> trace;
  auto line = [&](const std::string& where, const std::string& what) {
    trace.push_back(where + ": " + what);
  };
  auto queries = [&](const std::string& where) {
    for (float x : {-3.0f, -1.5f, -0.75f, 0.0f, 1.0f, 2.0f, 3.0f})
      for (float z : {-3.0f, -1.0f, 0.0f, 0.75f, 3.0f}) {
        RaycastHit hit;
        bool got = Physics::Raycast({x, 6, z}, Vector3::down(), hit, 20.0f);
        line(where, "down " + (got ? Hit(hit) : "miss"));
        got = Physics::Raycast({x, 6, z}, Vector3::down(), hit, 20.0f, ~(1 << 10),
                               QueryTriggerInteraction::Ignore);
        line(where, "down, no wall layer or triggers " + (got ? Hit(hit) : "miss"));
      }
    for (float y : {0.5f, 1.0f, 1.75f})
      for (float z : {-3.0f, -1.0f, 0.0f, 1.0f, 3.0f}) {
        std::string all;
        for (const RaycastHit& h : Physics::RaycastAll({-8, y, z}, Vector3::right(), 16.0f))
          all += Hit(h) + " ";
        line(where, "across " + all);
        RaycastHit hit;
        bool got = Physics::SphereCast({-8, y, z}, 0.3f, Vector3::right(), hit, 16.0f);
        line(where, "sweep " + (got ? Hit(hit) : "miss"));
        all.clear();
        for (const RaycastHit& h :
             Physics::SphereCastAll({8, y, z}, 0.4f, Vector3::left(), 16.0f, Physics::AllLayers,
                                    QueryTriggerInteraction::Collide))
          all += Hit(h) + " ";
        line(where, "sweep back " + all);
      }
    for (Vector3 c : {Vector3(-1, 1, 1), Vector3(3, 1, 0), Vector3(0, 1, -3), Vector3(1, 0.5f, -1)}) {
      std::string all;
      for (Collider* col : Physics::OverlapSphere(c, 1.0f)) all += col->objectName() + " ";
      for (Collider* col : Physics::OverlapBox(c, {1.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 20, 0)))
        all += col->objectName() + " ";
      line(where, "overlap " + all);
    }
    for (Rigidbody* rb : {ballBody, crateBody})
      line(where, rb->objectName() + " " + Bits(rb->transform()->position()) + " " +
                      Bits(rb->transform()->rotation()) + " " + Bits(rb->velocity()));
  };

  queries("start");
  for (const Change& c : changes) {
    if (stepFirst) engine.Frame(0.02);
    c.apply();
    queries(c.name);
  }
  return trace;
}

TEST(QuerySync, QueriesAfterEveryKindOfChangeAnswerAsAFullyUpdatedWorld) {
  testsupport::RegisterGameComponents();
  for (bool stepFirst : {false, true}) {
    SCOPED_TRACE(stepFirst ? "a step before each change" : "changes between queries only");
    const std::vector<std::string> reused = RunChanges(true, stepFirst);
    const std::vector<std::string> fresh = RunChanges(false, stepFirst);
    ASSERT_EQ(reused.size(), fresh.size());
    for (size_t i = 0; i < reused.size(); ++i)
      ASSERT_EQ(reused[i], fresh[i]) << "first difference at line " << i;
    // The changes show in the answers: the table exercises what it claims to.
    int differing = 0;
    size_t perChange = 0;
    while (perChange < reused.size() && reused[perChange].starts_with("start: ")) ++perChange;
    for (size_t i = perChange; i < reused.size(); ++i)
      differing += reused[i] != reused[i - perChange];
    EXPECT_GT(differing, 200);
  }
}

// A world with more records than the moved-transform log holds: a collider
// moved before that many others moved is older than the log reaches, and the
// query must still find it where it went.
TEST(QuerySync, AMoveOlderThanTheLogReachesIsStillSeen) {
  testsupport::RegisterGameComponents();
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 4400; ++i) {
    GameObject* go = scene.CreateGameObject("box" + std::to_string(i));
    go->transform().SetPosition({100.0f + (i % 64) * 2, 0.5f, (i / 64) * 2.0f});
    go->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    boxes.push_back(go);
  }
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10.0f));

  boxes[0]->transform().SetPosition({0, 0.5f, 0});
  for (int i = 1; i <= 2100; ++i) {
    Transform& t = boxes[i]->transform();
    t.SetPosition(t.position() + Vector3(0, 0, 0.5f));
  }
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10.0f));
  EXPECT_EQ(hit.collider->objectName(), "box0");
  EXPECT_FLOAT_EQ(hit.distance, 4.0f);

  // A few moves later, the log covers them again; the last one is seen.
  boxes[1]->transform().SetPosition({0, 2.5f, 0});
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10.0f));
  EXPECT_EQ(hit.collider->objectName(), "box1");
}

// A collider that is part of a body's shape: rescaling its object (or the
// object it hangs under) between queries shows in the next one, with or
// without a step in between.
TEST(QuerySync, ABodysColliderRescaledBetweenQueriesIsHitAtItsNewSize) {
  testsupport::RegisterGameComponents();
  for (bool step : {false, true}) {
    SCOPED_TRACE(step ? "a step between" : "queries only");
    Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
    StartEngineSystems(engine);
    Scene& scene = engine.activeScene();
    GameObject* ball = scene.CreateGameObject("ball");
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    ball->AddComponent<SphereCollider>(0.5f);
    GameObject* arm = scene.CreateGameObject("arm", &ball->transform());
    arm->transform().SetLocalPosition({0, 0, 3});
    arm->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    auto hitAt = [&](float x, float z) {
      if (step) engine.Frame(0.02);
      RaycastHit hit;
      return Physics::Raycast({x, 5, z}, Vector3::down(), hit, 10.0f) ? hit.collider->objectName()
                                                                     : std::string("-");
    };
    EXPECT_EQ(hitAt(0.7f, 0), "-");
    EXPECT_EQ(hitAt(0, 3), "arm");
    ball->transform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(hitAt(0.7f, 0), "ball");
    EXPECT_EQ(hitAt(0, 6), "arm");  // the arm went out with its parent's scale
    arm->transform().SetLocalScale({0.25f, 1, 1});
    EXPECT_EQ(hitAt(0.4f, 6), "-");
    EXPECT_EQ(hitAt(0.2f, 6), "arm");
    ball->transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(hitAt(0.7f, 0), "-");
    EXPECT_EQ(hitAt(0, 3), "arm");
  }
}

}  // namespace
}  // namespace physicstest
