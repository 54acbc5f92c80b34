// Bodies and colliders leave and join the world all the time (pooled bullets
// switched off on a hit and on again when fired). The world keeps what they
// leave behind for the next ones that join and closes the gaps they leave in
// its lists later; none of that may show: a world that recycles behaves bit
// for bit like one that never had anything to recycle, and the lists keep
// join order.
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/math/Mathf.h"

namespace physicstest {
namespace {

constexpr int kHeroShot = 8, kEnemyShot = 9, kWall = 10, kTarget = 12;

// Switched off on touching a wall or a target; the scene fires it again later.
class PooledShot : public Component {
  PLATFORM_COMPONENT(PooledShot)
 public:
  int landedAt = -1;
  int* clock = nullptr;
  void OnCollisionEnter(const Collision&) override {
    if (landedAt < 0) landedAt = *clock;
  }
};

struct Trace : BitTrace {
  int landings = 0;
};

// An arena of walls and targets with two crowds of continuous-detection shots
// that ignore each other, each shot switched off when it lands and fired again
// three steps later. `recycledBefore` bodies (with colliders) join and leave
// the world before the scene starts, so that every record the scene's own
// joins take is one left behind.
Trace RunArena(int recycledBefore) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  for (int layer : {kHeroShot, kEnemyShot}) {
    Physics::IgnoreLayerCollision(layer, kHeroShot);
    Physics::IgnoreLayerCollision(layer, kEnemyShot);
  }
  for (int i = 0; i < recycledBefore; ++i) {
    GameObject* go = scene.CreateGameObject("leftover");
    go->SetLayer(i % 2 ? kHeroShot : kTarget);
    go->transform().SetPosition({static_cast<float>(i % 7), 0, static_cast<float>(i % 5)});
    go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>(0.3f + 0.01f * static_cast<float>(i % 9));
    if (i % 3 == 0) go->AddComponent<BoxCollider>(Vector3(1, 1, 1))->SetIsTrigger(true);
    engine.Frame(0.02);
    scene.Destroy(go, true);
  }

  auto wall = [&](Vector3 at, Vector3 size, int layer) {
    GameObject* go = scene.CreateGameObject("wall");
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>(size);
  };
  wall({0, 0, 8}, {18, 2, 1}, kWall);
  wall({0, 0, -8}, {18, 2, 1}, kWall);
  wall({8, 0, 0}, {1, 2, 18}, kWall);
  wall({-8, 0, 0}, {1, 2, 18}, kWall);
  for (int i = 0; i < 6; ++i)
    wall({-5.0f + 2.0f * static_cast<float>(i), 0, 3.0f * static_cast<float>(i % 2) - 1.5f}, {0.8f, 2, 0.8f},
         kTarget);

  int clock = 0;
  std::vector<PooledShot*> shots;
  for (int i = 0; i < 80; ++i) {
    GameObject* go = scene.CreateGameObject("shot");
    go->SetLayer(i % 2 ? kHeroShot : kEnemyShot);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(0.1f);
    rb->SetConstraints(FreezeRotation | FreezePositionY);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    go->AddComponent<SphereCollider>(0.15f);
    auto* shot = go->AddComponent<PooledShot>();
    shot->clock = &clock;
    go->SetActive(false);
    shots.push_back(shot);
  }
  auto fire = [&](size_t i, int salt) {
    GameObject* go = shots[i]->gameObject();
    const float a = static_cast<float>(i * 37 + static_cast<size_t>(salt) * 11) * 0.1f;
    go->transform().SetPosition({0.3f * std::cos(a * 3), 0, 0.3f * std::sin(a * 3)});
    go->SetActive(true);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetVelocity(Vector3{std::cos(a), 0, std::sin(a)} * (9.0f + static_cast<float>(i % 5)));
    rb->SetAngularVelocity({0, 0, 0});
    shots[i]->landedAt = -1;
  };
  for (size_t i = 0; i < shots.size(); ++i) fire(i, 0);

  Trace trace;
  std::vector<int> offSince(shots.size(), -1);
  for (clock = 0; clock < 240; ++clock) {
    engine.Frame(0.02);
    for (size_t i = 0; i < shots.size(); ++i) {
      GameObject* go = shots[i]->gameObject();
      if (offSince[i] < 0 && shots[i]->landedAt >= 0) {
        ++trace.landings;
        go->SetActive(false);
        offSince[i] = clock;
      } else if (offSince[i] >= 0 && clock - offSince[i] >= 3) {
        fire(i, clock);
        offSince[i] = -1;
      }
      trace.bits.push_back(go->activeSelf() ? 1u : 0u);
      if (go->activeSelf()) {
        trace.Add(go->transform().position());
        trace.Add(go->GetComponent<Rigidbody>()->velocity());
      }
    }
    RaycastHit hit;
    const bool got = Physics::Raycast({-7, 0, 0.2f}, Vector3::right(), hit, 14.0f);
    trace.bits.push_back(got ? 1u : 0u);
    if (got) trace.Add(hit.point);
  }
  for (int layer : {kHeroShot, kEnemyShot}) {
    Physics::IgnoreLayerCollision(layer, kHeroShot, false);
    Physics::IgnoreLayerCollision(layer, kEnemyShot, false);
  }
  return trace;
}

TEST(PooledBodies, AWorldThatRecyclesStepsLikeOneThatNeverHadTo) {
  testsupport::RegisterGameComponents();
  const Trace fresh = RunArena(0);
  // The arena does what it is meant to: shots land and are fired again, many times over.
  EXPECT_GT(fresh.landings, 200);
  for (int recycled : {1, 40}) {
    const Trace reused = RunArena(recycled);
    EXPECT_EQ(reused.landings, fresh.landings) << recycled << " recycled first";
    ASSERT_EQ(reused.bits.size(), fresh.bits.size()) << recycled << " recycled first";
    const size_t firstDiff = FirstDifference(reused, fresh);
    EXPECT_EQ(firstDiff, reused.bits.size())
        << recycled << " recycled first: the traces part at entry " << firstDiff;
  }
}

class PooledBodiesTest : public PhysicsTest {};

TEST_F(PooledBodiesTest, CollidersAndBodiesKeepJoinOrderAcrossGapsAndRejoins) {
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 6; ++i)
    balls.push_back(Ball("ball" + std::to_string(i), {static_cast<float>(2 * i), 0, 0}, {}));
  PhysicsWorld* world = PhysicsWorld::Current();
  ASSERT_NE(world, nullptr);
  auto names = [&] {
    std::vector<std::string> out;
    for (Collider* c : world->Colliders()) out.push_back(c->objectName());
    return out;
  };
  balls[1]->gameObject()->SetActive(false);
  balls[4]->gameObject()->SetActive(false);
  EXPECT_EQ(world->bodyCount(), 4u) << "before any step closes the gaps";
  EXPECT_EQ(names(), (std::vector<std::string>{"ball0", "ball2", "ball3", "ball5"}));
  FixedSteps(1);
  balls[4]->gameObject()->SetActive(true);  // joins again: last
  balls[0]->gameObject()->SetActive(false);
  balls[1]->gameObject()->SetActive(true);
  EXPECT_EQ(world->bodyCount(), 5u);
  EXPECT_EQ(names(), (std::vector<std::string>{"ball2", "ball3", "ball5", "ball4", "ball1"}));
  FixedSteps(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"ball2", "ball3", "ball5", "ball4", "ball1"}));

  // Equal distances come back in join order: the rejoined ones last.
  for (Rigidbody* rb : balls) rb->gameObject()->SetActive(true);
  for (size_t i = 0; i < balls.size(); ++i) balls[i]->SetPosition({0, 0, 3.0f * static_cast<float>(i)});
  std::vector<RaycastHit> hits;
  std::vector<std::string> met;
  for (size_t i = 0; i < balls.size(); ++i) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 3.0f * static_cast<float>(i)}, Vector3::down(), hit, 10.0f));
    met.push_back(hit.collider->objectName());
  }
  EXPECT_EQ(met, (std::vector<std::string>{"ball0", "ball1", "ball2", "ball3", "ball4", "ball5"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"ball2", "ball3", "ball5", "ball4", "ball1", "ball0"}));
}

TEST_F(PooledBodiesTest, CollidersMoveBetweenBodiesAsBodiesLeaveAndJoin) {
  // A parent body with two colliders on children, one of which has its own body.
  GameObject* parent = Object("parent", {0, 0, 0});
  auto* parentBody = parent->AddComponent<Rigidbody>();
  parentBody->SetUseGravity(false);
  GameObject* left = scene().CreateGameObject("left", &parent->transform());
  left->transform().SetLocalPosition({-2, 0, 0});
  left->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  GameObject* right = scene().CreateGameObject("right", &parent->transform());
  right->transform().SetLocalPosition({2, 0, 0});
  auto* rightBody = right->AddComponent<Rigidbody>();
  rightBody->SetUseGravity(false);
  auto* rightBox = right->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  FixedSteps(1);

  auto bodyHitAt = [&](float x) -> Rigidbody* {
    RaycastHit hit;
    const float z = parent->transform().position().z;
    if (!Physics::Raycast({x, 5, z}, Vector3::down(), hit, 10.0f)) return nullptr;
    return hit.collider->attachedRigidbody();
  };
  EXPECT_EQ(bodyHitAt(-2), parentBody);
  EXPECT_EQ(bodyHitAt(2), rightBody);

  // Without its own body the right box rides on the parent's.
  rightBody->SetEnabled(false);
  FixedSteps(1);
  parentBody->SetVelocity({0, 0, 5});
  FixedSteps(10);
  EXPECT_NEAR(right->transform().position().z, 1.0f, 0.05f) << "the right box moved with the parent";
  EXPECT_NEAR(left->transform().position().z, 1.0f, 0.05f);
  parentBody->SetVelocity({});

  // One of the parent's two colliders leaves; the other still stands for it.
  left->SetActive(false);
  FixedSteps(1);
  EXPECT_EQ(bodyHitAt(-2), nullptr);
  parentBody->SetVelocity({0, 0, -5});
  FixedSteps(10);
  parentBody->SetVelocity({});
  EXPECT_NEAR(right->transform().position().z, 0.0f, 0.05f) << "the right box still moves with the parent";
  EXPECT_NE(bodyHitAt(2), nullptr);

  // The right box's own body again, and the left box back on the parent.
  rightBody->SetEnabled(true);
  left->SetActive(true);
  FixedSteps(1);
  EXPECT_EQ(bodyHitAt(2), rightBody);
  EXPECT_EQ(bodyHitAt(-2), parentBody);

  // The parent's body goes: the left box stands alone, the right keeps its own.
  scene().Destroy(parentBody, true);
  FixedSteps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-2, 5, parent->transform().position().z}, Vector3::down(), hit, 10.0f));
  EXPECT_EQ(hit.collider->objectName(), "left");
  EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);
  EXPECT_EQ(bodyHitAt(2), rightBody);
  EXPECT_EQ(rightBox->attachedRigidbody(), rightBody);
}

// Counts what Bullet allocates through its own allocator while it lives.
std::atomic<long> gBulletAllocations{0};
struct BulletAllocationCount {
  BulletAllocationCount() {
    btAlignedAllocSetCustom(
        [](size_t size) {
          gBulletAllocations.fetch_add(1);
          return std::malloc(size);
        },
        [](void* p) { std::free(p); });
  }
  ~BulletAllocationCount() { btAlignedAllocSetCustom(nullptr, nullptr); }
  long Since(long start) const { return gBulletAllocations.load() - start; }
};

TEST_F(PooledBodiesTest, APooledColliderKeepsItsShapeOnlyWhileItComesBackAtTheSameSize) {
  Rigidbody* shot = Ball("shot", {0, 0, 0}, {}, 0.25f);
  GameObject* go = shot->gameObject();
  auto* sphere = go->GetComponent<SphereCollider>();
  auto reaches = [](float x) { return Physics::CheckSphere({x, 0, 0}, 0.01f); };
  auto cycle = [&] {
    go->SetActive(false);
    FixedSteps(1);
    go->SetActive(true);
    FixedSteps(1);
  };
  FixedSteps(1);
  ASSERT_TRUE(reaches(0.2f));
  ASSERT_FALSE(reaches(0.4f));
  for (int i = 0; i < 3; ++i) cycle();  // the world's spare records and pairs have their room

  BulletAllocationCount count;
  const long start = gBulletAllocations.load();
  for (int i = 0; i < 20; ++i) cycle();
  EXPECT_EQ(count.Since(start), 0) << "switched off and on again at the same size";
  EXPECT_TRUE(reaches(0.2f));

  // Grown while switched off, by its radius and then by its object's scale:
  // it comes back with a shape of the new size.
  go->SetActive(false);
  sphere->SetRadius(0.5f);
  FixedSteps(1);
  go->SetActive(true);
  FixedSteps(1);
  EXPECT_TRUE(reaches(0.45f));
  EXPECT_FALSE(reaches(0.6f));
  go->SetActive(false);
  go->transform().SetLocalScale({2, 2, 2});
  go->SetActive(true);
  FixedSteps(1);
  EXPECT_TRUE(reaches(0.9f));
  // Back to the first size: the record's shape no longer fits and is made again.
  go->SetActive(false);
  go->transform().SetLocalScale({1, 1, 1});
  sphere->SetRadius(0.25f);
  go->SetActive(true);
  FixedSteps(1);
  EXPECT_TRUE(reaches(0.2f));
  EXPECT_FALSE(reaches(0.4f));
}

// A body record keeps its emptied compound shape for the next body that
// needs one. Taken over, it must be what a new compound is: a box left from
// the wider body before would give the next body a wider broadphase box, and
// with it other pairs, in another order, than a new compound gives.
TEST(PooledBodies, AnEmptiedCompoundStartsOverAsANewOne) {
  btSphereShape small(0.15f), wide(1.5f);
  platform::physics_detail::BodyRec rec;
  rec.compound = std::make_unique<btCompoundShape>(false, 2);
  rec.compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)), &small);
  rec.compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(2, 0, 0)), &wide);
  rec.RetireCompound();
  ASSERT_FALSE(rec.compound);
  ASSERT_TRUE(rec.spareCompound);
  btCompoundShape& reused = *rec.spareCompound;
  EXPECT_EQ(reused.getNumChildShapes(), 0);
  btCompoundShape fresh(false, 1);
  const btTransform offCentre(btQuaternion::getIdentity(), btVector3(0, 0, 0.02f));
  reused.addChildShape(offCentre, &small);
  fresh.addChildShape(offCentre, &small);
  const btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(3, 0, -4));
  btVector3 lo, hi, freshLo, freshHi;
  reused.getAabb(pose, lo, hi);
  fresh.getAabb(pose, freshLo, freshHi);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(lo[k], freshLo[k]) << "axis " << k;
    EXPECT_EQ(hi[k], freshHi[k]) << "axis " << k;
  }
  btVector3 inertia, freshInertia;
  reused.calculateLocalInertia(0.1f, inertia);
  fresh.calculateLocalInertia(0.1f, freshInertia);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(inertia[k], freshInertia[k]) << "inertia, axis " << k;
}

}  // namespace
}  // namespace physicstest
