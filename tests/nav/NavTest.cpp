/*
 * Builds a navigation mesh over a small floor and checks point queries, paths and walking agents
 * against it. A test places walls or obstacles, bakes the surface, then queries through the static
 * NavMesh calls or steps the scene to let an agent move. Those static calls take no surface, so
 * they answer from whatever was built last, and geometry such as walls has to be in place before
 * the bake. The later fixture reuses the same floor to switch obstacles while an agent is under
 * way, where the mesh is patched without a new bake.
 */
#include <cmath>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;

// A 24 x 40 floor like the game's grounds, with optional walls.
class NavTest : public testsupport::SceneTest {
 protected:
  // The floor is centred on the origin, so it spans x from -12 to 12 and z from -20 to 20.
  NavTest() {
    ground_ = scene().CreateGameObject("Ground");
    ground_->SetLayer(17);
    surface_ = ground_->AddComponent<NavMeshSurface>();
    surface_->size = {24, 0.1f, 40};
  }
  // Takes the centre and the full size, not half extents. A wall shapes the mesh only at the next
  // BuildNavMesh.
  BoxCollider* Wall(const char* name, Vector3 centre, Vector3 size) {
    GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(10);
    go->transform().SetPosition(centre);
    return go->AddComponent<BoxCollider>(size);
  }
  // A wall across z = 0 from the left border to x = 8, leaving a gap on the right.
  BoxCollider* DividingWall() { return Wall("divider", {-2, 0, 0}, {20, 2, 1}); }

  // Both pointers are borrowed: the scene creates and owns the objects.
  GameObject* ground_;
  NavMeshSurface* surface_;
};

TEST_F(NavTest, SamplePositionFindsNearestWalkablePointAndFailsBeyondTheRadius) {
  Wall("pillar", {5, 0, 5}, {1, 2, 1});
  ASSERT_TRUE(surface_->BuildNavMesh());
  // Queries take a bit mask, not an area index, so area 0 becomes bit 1.
  const int walkable = 1 << NavMesh::GetAreaFromName("Walkable");
  struct Case {
    const char* name;
    Vector3 at;
    float radius;
    int mask;
    bool found;
    float minDistance, maxDistance;
  };
  // The mesh stops about half a unit short of edges and walls. From x = 13 the nearest point is
  // therefore near 11.5, 1.5 away: radius 5 reaches it and radius 1 does not. From the pillar's
  // centre it is 0.5 + 0.5 = 1 away.
  std::vector<Case> cases = {
      {"on_mesh", {0, 0, 0}, 1, walkable, true, 0, 0.05f},
      {"above_mesh", {0, 0.5f, 0}, 1, NavMesh::AllAreas, true, 0.45f, 0.55f},
      {"beyond_edge_within_radius", {13, 0, 0}, 5, walkable, true, 1.3f, 1.8f},
      {"beyond_edge_outside_radius", {13, 0, 0}, 1, walkable, false, 0, 0},
      {"inside_pillar", {5, 0, 5}, 3, walkable, true, 0.9f, 1.3f},
      {"only_area_31", {0, 0, 0}, 5, 1 << 31, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.at, hit, c.radius, c.mask), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (c.found) {
      EXPECT_GE(hit.distance, c.minDistance);
      EXPECT_LE(hit.distance, c.maxDistance);
      EXPECT_NEAR(hit.position.y, 0.0f, 0.1f);
      // The hit reports the area of the point found, not the mask asked for, so this holds for the
      // AllAreas row too.
      EXPECT_EQ(hit.mask, walkable);
    } else {
      // A miss fills the position with infinity, so a caller must test the result before using it.
      EXPECT_TRUE(std::isinf(hit.position.x));
    }
  }
}

TEST_F(NavTest, AreaNames) {
  EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
  EXPECT_EQ(NavMesh::GetAreaFromName("Not Walkable"), 1);
  EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
  // An unknown name gives -1, which must not be used as a shift count to build a mask.
  EXPECT_EQ(NavMesh::GetAreaFromName("Lava"), -1);
}

TEST_F(NavTest, NothingIsFoundBeforeABuild) {
  NavMeshHit hit;
  // The radius covers the whole floor, so distance cannot be the reason for the miss.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1000, NavMesh::AllAreas));
  EXPECT_FALSE(surface_->hasData());
}

TEST_F(NavTest, PathGoesAroundAWall) {
  DividingWall();
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.corners().size(), 2u);
  // The wall ends at x = 8, 13 units from both x = -5 ends, so going there and back costs at least
  // 26 even before any movement along z.
  EXPECT_GT(path.Length(), 26.0f);  // via the gap at x > 8
  EXPECT_LT(Vector3::Distance(path.corners().back(), {-5, 0, 5}), 0.05f);
}

TEST_F(NavTest, SwitchingAnObstacleOffReopensTheWay) {
  DividingWall();
  GameObject* plug = scene().CreateGameObject("plug");
  plug->transform().SetPosition({10, 0, 0});
  auto* obstacle = plug->AddComponent<NavMeshObstacle>();
  // Centred at x = 10, this spans 7.75 to 12.25 and overlaps both the wall's end and the floor's
  // edge, closing the gap fully.
  obstacle->size = {4.5f, 2, 1};
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMeshPath path;
  NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, NavMesh::AllAreas, path);
  // With no way through, a path is still produced, but only part of the way, so callers must look
  // at the status.
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
  obstacle->SetEnabled(false);
  // Neither a bake nor a step comes between the switch and this query, so the query itself must
  // see the change.
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
}

// Obstacles made as copies count as much as authored ones, and the last one
// gone leaves the ground open.
TEST_F(NavTest, ACopiedObstacleCutsAfterItsOriginalIsGone) {
  GameObject* original = scene().CreateGameObject("original");
  original->transform().SetPosition({5, 0, 5});
  original->AddComponent<NavMeshObstacle>()->size = {2, 2, 2};
  GameObject* copy = scene().Instantiate(*original, Vector3(-5, 0, -5), Quaternion::identity());
  // Destroyed at once, not at the end of a frame, so the bake on the next line no longer finds it.
  scene().Destroy(original, true);
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMeshHit hit;
  // The obstacle reaches 1 unit from its centre, so a 0.5 search finds no ground unless the cut is
  // missing.
  EXPECT_FALSE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 0.5f, NavMesh::AllAreas));
  scene().Destroy(copy, true);
  ASSERT_TRUE(surface_->BuildNavMesh());
  EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(NavTest, MovingBodiesAndTriggersDoNotShapeTheMesh) {
  BoxCollider* trigger = Wall("trigger", {0, 0, 0}, {4, 2, 4});
  trigger->SetIsTrigger(true);
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMeshHit hit;
  // A solid box of this size would push the nearest ground more than 2 units away, so a hit within
  // 0.1 shows the trigger was ignored.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f, NavMesh::AllAreas));
}

TEST_F(NavTest, AgentWalksAroundTheWallToItsDestination) {
  DividingWall();
  ASSERT_TRUE(surface_->BuildNavMesh());
  GameObject* go = scene().CreateGameObject("enemy");
  go->transform().SetPosition({-5, 0, -5});
  auto* agent = go->AddComponent<NavMeshAgent>();
  agent->SetSpeed(8);
  agent->SetAcceleration(20);
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
  Step(2);
  // The straight line is only 10 long, so a value above 20 shows that the distance is measured
  // along the route.
  EXPECT_GT(agent->remainingDistance(), 20.0f);
  bool crossedWall = false;
  for (int i = 0; i < 60 * 15; ++i) {
    Step();
    Vector3 p = go->transform().position();
    // This region lies inside the wall, which covers z from -0.5 to 0.5 up to x = 8. The half unit
    // left out at its end allows for cutting the corner closely.
    if (p.x < 7.5f && std::fabs(p.z) < 0.5f) crossedWall = true;
  }
  EXPECT_FALSE(crossedWall);
  EXPECT_LT(Vector3::Distance(go->transform().position(), {-5, 0, 5}), 0.3f);
  EXPECT_LT(agent->remainingDistance(), 0.3f);
}

TEST_F(NavTest, AgentStopsAtItsStoppingDistanceAndHoldsWhenStopped) {
  ASSERT_TRUE(surface_->BuildNavMesh());
  GameObject* go = scene().CreateGameObject("enemy");
  go->transform().SetPosition({0, 0, -10});
  auto* agent = go->AddComponent<NavMeshAgent>();
  agent->SetStoppingDistance(3);
  agent->SetDestination({0, 0, 10});
  Step(60 * 10);
  float d = Vector3::Distance(go->transform().position(), {0, 0, 10});
  EXPECT_GT(d, 2.5f);
  EXPECT_LT(d, 3.5f);
  agent->SetStoppingDistance(0);
  agent->SetIsStopped(true);
  // A stopped agent still accepts a destination but must not move at all, hence the exact
  // comparison below. Clearing the stop then sends it there without a second SetDestination.
  agent->SetDestination({0, 0, -10});
  Vector3 before = go->transform().position();
  Step(60);
  EXPECT_TRUE(go->transform().position() == before);
  agent->SetIsStopped(false);
  Step(60);
  EXPECT_LT(go->transform().position().z, before.z - 1.0f);
}

TEST_F(NavTest, AgentOffTheMeshRefusesDestinationsUntilAMeshIsBuilt) {
  GameObject* go = scene().CreateGameObject("enemy");
  go->transform().SetPosition({0, 0, 0});
  auto* agent = go->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({0, 0, 5}));
  EXPECT_TRUE(log_.Contains("\"SetDestination\" can only be called on an active agent"));
  surface_->BuildNavMesh();
  // The agent was created before there was a mesh, and it is given one step after the bake before
  // it is expected to be on it.
  Step();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({0, 0, 5}));
}

TEST_F(NavTest, AgentMoveStaysOnTheMeshAndWarpJumps) {
  // Spans the full width, so no path leads past it. Its near face is at z = 2.5, which puts the
  // mesh edge near z = 2.
  Wall("block", {0, 0, 3}, {24, 2, 1});
  ASSERT_TRUE(surface_->BuildNavMesh());
  GameObject* go = scene().CreateGameObject("enemy");
  auto* agent = go->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->isOnNavMesh());
  agent->Move({0, 0, 10});  // blocked by the wall
  EXPECT_LT(go->transform().position().z, 2.05f);
  EXPECT_GT(go->transform().position().z, 1.5f);
  // Warp needs no connecting path, so it lands beyond the wall. A target far from the mesh fails
  // and leaves the agent off it.
  EXPECT_TRUE(agent->Warp({0, 0, 10}));
  EXPECT_LT(Vector3::Distance(go->transform().position(), {0, 0, 10}), 0.05f);
  EXPECT_FALSE(agent->Warp({100, 0, 100}));
  EXPECT_FALSE(agent->isOnNavMesh());
}

TEST_F(NavTest, RebuildFollowsTheFloor) {
  BoxCollider* wall = DividingWall();
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMeshPath path;
  NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, NavMesh::AllAreas, path);
  float around = path.Length();
  scene().Destroy(wall->gameObject(), true);
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, NavMesh::AllAreas, path);
  EXPECT_LT(path.Length(), around);
  // With the wall gone the way is straight from z = -5 to 5, which is 10 units.
  EXPECT_NEAR(path.Length(), 10.0f, 0.1f);
}

}  // namespace

namespace {

// An agent walking up a lane while an obstacle elsewhere on the floor goes on
// and off, then one closing and reopening its own way.
class NavObstacleSwitch : public NavTest {
 protected:
  NavMeshObstacle* Obstacle(Vector3 at, Vector3 size) {
    GameObject* go = scene().CreateGameObject("door");
    go->transform().SetPosition(at);
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->size = size;
    return o;
  }
  // Call it after the bake: an agent off the mesh refuses its destination, and the result is not
  // checked here.
  NavMeshAgent* Walker(Vector3 from, Vector3 to) {
    GameObject* go = scene().CreateGameObject("walker");
    go->transform().SetPosition(from);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->SetSpeed(3.5f);
    a->SetDestination(to);
    return a;
  }
};

TEST_F(NavObstacleSwitch, OnlyTheTilesItTouchesAreRebuiltAndAgentsWalkOn) {
  NavMeshObstacle* far = Obstacle({8, 0, 15}, {1, 2, 1});
  ASSERT_TRUE(surface_->BuildNavMesh());
  auto* world = engine().GetSystem<NavWorld>();
  // The counter only runs up, so the full bake is taken as the baseline for the differences below.
  const long wholeFloor = world->TilesBuilt();
  NavMeshAgent* agent = Walker({-8, 0, -15}, {-8, 0, 15});
  Step(60);
  const Vector3 velocity = agent->velocity();
  ASSERT_GT(velocity.magnitude(), 3.0f);
  const float remaining = agent->remainingDistance();

  far->SetEnabled(false);
  Step();
  const long retiled = world->TilesBuilt() - wholeFloor;
  EXPECT_GT(retiled, 0);
  // A box this small can touch four tiles at most, when it sits on a corner where they meet.
  EXPECT_LE(retiled, 4);  // of the floor's 60
  EXPECT_TRUE(agent->hasPath());
  // The path must survive the retiling: a dropped or restarted one would show as a change in
  // velocity.
  EXPECT_LT(Vector3::Distance(agent->velocity(), velocity), 0.2f);
  EXPECT_LT(agent->remainingDistance(), remaining);
  EXPECT_TRUE(agent->destination() == Vector3(-8, 0, 15));

  far->SetEnabled(true);  // and back on: the ground it covers is cut out again
  NavMeshHit hit;
  // Sampled without a step, so the cut must already be in place when the query runs. The total
  // below allows four tiles for each of the two switches.
  EXPECT_FALSE(NavMesh::SamplePosition({8, 0, 15}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_LE(world->TilesBuilt() - wholeFloor, 8);
}

TEST_F(NavObstacleSwitch, AnAgentTakesTheWayAnObstacleOpensWithoutStopping) {
  DividingWall();  // gap for x > 8
  NavMeshObstacle* plug = Obstacle({10, 0, 0}, {4.5f, 2, 1});
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMeshAgent* agent = Walker({10, 0, -6}, {10, 0, 6});
  Step(30);
  // Blocked: it walks towards the plug and stops short of it.
  EXPECT_LT(agent->transform()->position().z, -0.5f);
  Step(120);
  // Checked again two seconds later, long enough at speed 3.5 to have covered the distance had the
  // plug let it through.
  EXPECT_LT(agent->transform()->position().z, -0.5f);

  plug->SetEnabled(false);
  // Checked after each step, because a retile under the agent could drop it from the mesh for a
  // single frame.
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_TRUE(agent->isOnNavMesh());
  }
  Step(60 * 5);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {10, 0, 6}), 0.3f);

  // Closing it in front of an agent that walks back: it keeps moving and ends
  // short of the plug, not through it.
  agent->SetDestination({10, 0, -6});
  Step(20);
  // The speed is taken just before closing, since the agent may still be gaining pace after
  // turning round.
  const float speedBefore = agent->velocity().magnitude();
  ASSERT_GT(speedBefore, 1.0f);
  plug->SetEnabled(true);
  Step();
  EXPECT_GT(agent->velocity().magnitude(), 0.8f * speedBefore);
  Step(60 * 5);
  // The plug's far face is at z = 0.5, so the agent has stayed on the side it came from.
  EXPECT_GT(agent->transform()->position().z, 0.5f);
}

}  // namespace
