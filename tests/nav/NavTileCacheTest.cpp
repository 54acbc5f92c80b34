// Kept tiles stand in for Recast builds only where the inputs are equal: a
// floor's story told with the tile cache on, and with a cache too small to
// keep much, ends in the very meshes, paths and walks it ends in without one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/EngineSystems.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace {

using namespace platform;

// What the meshes lead to after one step of the story.
struct Snapshot {
  std::string step;
  std::vector<std::vector<unsigned char>> tiles;
  std::vector<Vector3> corners;  // every path's, one path after another
  std::vector<Vector3> walkers;  // after a short walk
  NavWorld::TileCacheStats stats;
};

class Floors {
 public:
  explicit Floors(size_t cacheLimit) {
    StartEngineSystems(engine_);
    world_ = engine_.GetSystem<NavWorld>();
    world_->SetTileCacheLimit(cacheLimit);
  }

  // The story: what a floor goes through, and what a following floor brings.
  std::vector<Snapshot> Tell() {
    FirstFloor();
    EXPECT_TRUE(surface_->BuildNavMesh());
    const Vector3 walkersFrom[3] = {{-8, 0, -15}, {10, 0, -6}, {-10, 0, 17}};
    for (Vector3 at : walkersFrom) {
      GameObject* go = scene().CreateGameObject("walker");
      go->transform().SetPosition(at);
      auto* a = go->AddComponent<NavMeshAgent>();
      a->SetSpeed(3.5f);
      a->SetDestination({-at.x, 0, -at.z});
      walkers_.push_back(a);
    }
    Settle("first floor");
    Build("built again");
    pillars_[0]->transform().SetPosition({5.3f, 0, 5.2f});
    Build("pillar moved a little");
    pillars_[1]->transform().SetPosition({-2, 0, -12});
    Build("pillar moved to another tile");
    ball_->transform().SetPosition({6.5f, 0, -9});
    Build("ball rolled");
    std::erase(floor_, pillars_[2]);
    scene().Destroy(pillars_[2], true);
    Build("pillar removed");
    door_->SetEnabled(false);
    Settle("obstacle off");
    door_->transform()->SetPosition({10, 0, 4});
    door_->SetEnabled(true);
    Settle("obstacle moved and on");
    door_->transform()->SetPosition({10, 0, 0});
    door_->SetEnabled(false);
    door_->SetEnabled(true);
    Settle("obstacle back");

    ClearFloor();
    MakeGround({0, 0, 0});
    Pillar({0, 0, 8}, {2, 2, 2});
    Pillar({-6, 0, -4}, {1, 2, 6});
    Build("new floor in the same place");
    ground_->transform().SetPosition({0, 0.5f, 0});
    Build("ground raised");
    ClearFloor();
    FirstFloor();
    Build("first floor again");
    surface_->agentRadius = 0.7f;
    Build("wider agent");
    ground_->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Build("floor turned");
    surface_->voxelSize = 0.15f;  // the same border in cells, smaller cells
    Build("finer voxels");
    surface_->defaultArea = 2;
    Build("another area");
    // The same floor elsewhere, off the cell grid and a little higher: every
    // tile is new, but its cut ground was carved before.
    for (GameObject* go : floor_) go->transform().SetPosition(go->transform().position() + moved_);
    ground_->transform().SetPosition(ground_->transform().position() + moved_);
    Build("floor moved");
    return std::move(story_);
  }

 private:
  Scene& scene() { return engine_.activeScene(); }

  void MakeGround(Vector3 at) {
    ground_ = scene().CreateGameObject("Ground");
    ground_->SetLayer(17);
    ground_->transform().SetPosition(at);
    surface_ = ground_->AddComponent<NavMeshSurface>();
    surface_->size = {24, 0.1f, 40};
  }
  GameObject* Pillar(Vector3 at, Vector3 size) {
    GameObject* go = scene().CreateGameObject("pillar");
    go->SetLayer(10);
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>(size);
    floor_.push_back(go);
    return go;
  }
  // Walls of every shape a floor has: boxes (one turned), a ball, an upright
  // capsule, and a switchable door in the divider's gap.
  void FirstFloor() {
    MakeGround({0, 0, 0});
    pillars_.clear();
    Pillar({-2, 0, 0}, {20, 2, 1});
    for (Vector3 at : {Vector3(5, 0, 5), Vector3(-6, 0, -12), Vector3(8, 0, 14)})
      pillars_.push_back(Pillar(at, {1, 2, 1}));
    Pillar({-7, 0, 9}, {3, 2, 1})->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    ball_ = scene().CreateGameObject("ball");
    ball_->transform().SetPosition({6, 0, -9});
    ball_->AddComponent<SphereCollider>(0.8f);
    floor_.push_back(ball_);
    GameObject* post = scene().CreateGameObject("post");
    post->transform().SetPosition({-9, 0, -3});
    post->AddComponent<CapsuleCollider>(0.5f, 2.0f);
    floor_.push_back(post);
    GameObject* door = scene().CreateGameObject("door");
    door->transform().SetPosition({10, 0, 0});
    door_ = door->AddComponent<NavMeshObstacle>();
    door_->size = {4.5f, 2, 1};
    floor_.push_back(door);
  }
  void ClearFloor() {
    for (GameObject* go : floor_) scene().Destroy(go, true);
    floor_.clear();
    scene().Destroy(ground_, true);
  }

  void Build(const char* step) {
    EXPECT_TRUE(surface_->BuildNavMesh()) << step;
    Settle(step);
  }
  // One frame for switched obstacles to re-tile, the paths, then a short walk.
  void Settle(const char* step) {
    engine_.Frame();
    Snapshot s;
    s.step = step;
    s.tiles = world_->TileBytes(surface_);
    const Vector3 pairs[][2] = {{{-5, 0, -5}, {-5, 0, 5}},
                                {{10, 0, -6}, {10, 0, 6}},
                                {{-10, 0, -18}, {10, 0, 18}},
                                {{0, 0, 0}, {11, 0, 19}}};
    for (const auto& p : pairs) {
      NavMeshPath path;
      world_->CalculatePath(p[0], p[1], NavMesh::AllAreas, path);
      s.corners.insert(s.corners.end(), path.corners().begin(), path.corners().end());
      s.corners.push_back({-1e9f, static_cast<float>(path.status()), 0});
    }
    for (int i = 0; i < 20; ++i) engine_.Frame();
    for (NavMeshAgent* a : walkers_) s.walkers.push_back(a->transform()->position());
    s.stats = world_->tileCacheStats();
    story_.push_back(std::move(s));
  }

  const Vector3 moved_{3.37f, 0.25f, -1.91f};
  Engine engine_{EngineConfig{1.0 / 60.0, nullptr, 0.02f}};
  NavWorld* world_;
  GameObject* ground_ = nullptr;
  NavMeshSurface* surface_ = nullptr;
  NavMeshObstacle* door_ = nullptr;
  GameObject* ball_ = nullptr;
  std::vector<GameObject*> pillars_, floor_;
  std::vector<NavMeshAgent*> walkers_;
  std::vector<Snapshot> story_;
};

bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0;
}

TEST(NavTileCache, KeptTilesGiveTheMeshesPathsAndWalksOfFreshBuilds) {
  const std::vector<Snapshot> fresh = Floors(0).Tell();
  ASSERT_EQ(fresh.size(), 17u);
  EXPECT_EQ(fresh.back().stats.hits, 0);
  EXPECT_EQ(fresh.back().stats.outlineHits, 0);
  EXPECT_EQ(fresh.back().stats.entries, 0u);
  for (size_t limit : {size_t{64} << 20, size_t{150000}}) {
    SCOPED_TRACE("cache limit " + std::to_string(limit));
    const std::vector<Snapshot> kept = Floors(limit).Tell();
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE(kept[i].step);
      ASSERT_EQ(kept[i].tiles.size(), fresh[i].tiles.size());
      for (size_t t = 0; t < kept[i].tiles.size(); ++t)
        EXPECT_TRUE(kept[i].tiles[t] == fresh[i].tiles[t]) << "tile " << t;
      EXPECT_TRUE(SameBits(kept[i].corners, fresh[i].corners));
      EXPECT_TRUE(SameBits(kept[i].walkers, fresh[i].walkers));
      EXPECT_LE(kept[i].stats.bytes, limit);
    }
    // The floor built again is all copies; the first floor come back is too,
    // unless the small cache has let it go for the floors between.
    auto missesAt = [&](size_t i) { return kept[i].stats.misses - kept[i - 1].stats.misses; };
    EXPECT_EQ(missesAt(1), 0);
    if (limit > 1'000'000) {
      EXPECT_EQ(missesAt(11), 0);
      EXPECT_GT(kept.back().stats.groundHits, 0);  // a moved wall keeps the bare ground
      // The moved floor's tiles are all new, and all carved before.
      EXPECT_EQ(missesAt(16), static_cast<long>(kept[16].tiles.size()));
      EXPECT_EQ(kept[16].stats.outlineHits - kept[15].stats.outlineHits, missesAt(16));
    } else {
      EXPECT_GT(missesAt(11), 0);
      EXPECT_LT(kept.back().stats.entries, static_cast<size_t>(kept.back().stats.misses));
    }
  }
}

}  // namespace
