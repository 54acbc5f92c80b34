#include "PhysicsFixture.h"
#include "toolkit/BooleanEventHandler.h"
#include "toolkit/CollisionEvents.h"
#include "toolkit/PostionEventHandler.h"
#include "toolkit/TriggerEvents.h"
#include "toolkit/TriggerZone.h"

namespace physicstest {
namespace {

using namespace qv;

class RelayTest : public PhysicsTest {
 protected:
  Collider* Trigger(const char* name, Vector3 at) {
    auto* c = Object(name, at)->AddComponent<BoxCollider>(Vector3{2, 2, 2});
    c->SetIsTrigger(true);
    return c;
  }
};

TEST_F(RelayTest, CollisionRelaysRaiseEnterStayAndExitWithTheContact) {
  auto* wall = StaticBox("wall", {0, 0, 0}, {1, 4, 4});
  auto* relay = wall->gameObject()->AddComponent<CollisionEventsWithStay>();
  std::vector<std::string> seen;
  relay->onCollisionEnter.AddListener([&](const Collision& c) {
    seen.push_back("enter " + c.collider()->objectName());
    EXPECT_GT(c.contactCount(), 0);
  });
  relay->onCollisionStay.AddListener([&](const Collision&) {
    if (seen.back() != "stay") seen.push_back("stay");
  });
  relay->onCollisionExit.AddListener(
      [&](const Collision& c) { seen.push_back("exit " + c.collider()->objectName()); });
  Rigidbody* ball = Ball("ball", {-2, 0, 0}, {5, 0, 0});
  FixedSteps(20);
  ball->SetVelocity({-5, 0, 0});
  FixedSteps(20);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter ball", "stay", "exit ball"}));
}

TEST_F(RelayTest, TriggerEventsRelayTheOtherCollider) {
  auto* trig = Trigger("zone", {0, 0, 0});
  auto* relay = trig->gameObject()->AddComponent<TriggerEvents>();
  int enters = 0, exits = 0;
  relay->onTriggerEnter.AddListener([&](Collider* c) { enters += c->objectName() == "ball"; });
  relay->onTriggerExit.AddListener([&](Collider* c) { exits += c->objectName() == "ball"; });
  Ball("ball", {-3, 0, 0}, {5, 0, 0});
  FixedSteps(60);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
}

TEST_F(RelayTest, TriggerZoneKeepsEachColliderOnce) {
  auto* trig = Trigger("zone", {0, 0, 0});
  auto* zone = trig->gameObject()->AddComponent<TriggerZone>();
  int enters = 0, exits = 0;
  zone->onEnter.AddListener([&](Collider*) { ++enters; });
  zone->onExit.AddListener([&](Collider*) { ++exits; });
  auto* a = Object("a", {5, 0, 0})->AddComponent<SphereCollider>(0.5f);
  auto* b = Object("b", {6, 0, 0})->AddComponent<SphereCollider>(0.5f);

  zone->OnTriggerEnter(*a);
  zone->OnTriggerEnter(*a);  // already inside
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(zone->targets.size(), 1u);
  zone->OnTriggerExit(*b);  // never entered: still reported
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(zone->targets.size(), 1u);
  EXPECT_FALSE(zone->isEmpty());
  zone->OnTriggerEnter(*b);
  scene().Destroy(a->gameObject(), true);
  scene().Destroy(b->gameObject(), true);
  EXPECT_EQ(zone->targets.size(), 2u);
  EXPECT_TRUE(zone->isEmpty());  // destroyed colliders are forgotten without an exit
  EXPECT_EQ(exits, 1);
}

TEST_F(RelayTest, TriggerZoneTracksBodiesMovingThrough) {
  auto* trig = Trigger("zone", {0, 0, 0});
  auto* zone = trig->gameObject()->AddComponent<TriggerZone>();
  Rigidbody* ball = Ball("ball", {-3, 0, 0}, {5, 0, 0});
  FixedSteps(30);
  EXPECT_FALSE(zone->isEmpty());
  EXPECT_EQ(zone->targets.front().get(), ball->gameObject()->GetComponent<SphereCollider>());
  FixedSteps(40);
  EXPECT_TRUE(zone->isEmpty());
}

TEST_F(RelayTest, BooleanHandlerRaisesOnlyTheMatchingEvent) {
  auto* h = Object("h", {})->AddComponent<BooleanEventHandler>();
  std::string seen;
  h->onTrue.AddListener([&] { seen += "T"; });
  h->onFalse.AddListener([&] { seen += "F"; });
  h->Handle(false);
  h->Handle(true);
  h->OnFalse();
  EXPECT_EQ(seen, "FTF");
}

TEST_F(RelayTest, PositionHandlerAddsTheOffsetAndRaisesPositionBeforeAmount) {
  auto* h = Object("h", {})->AddComponent<PostionEventHandler>();
  h->offset = {0, 1, 0};
  std::vector<std::string> seen;
  h->onPosition.AddListener([&](Vector3 p) { seen.push_back("pos " + p.ToString()); });
  h->onInt.AddListener([&](int n) { seen.push_back("int " + std::to_string(n)); });
  h->SetPosition(ScorePosition{{1, 2, 3}, 7});
  EXPECT_EQ(seen, (std::vector<std::string>{"pos (1.00, 3.00, 3.00)", "int 7"}));
}

}  // namespace
}  // namespace physicstest
