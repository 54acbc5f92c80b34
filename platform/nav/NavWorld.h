#pragma once
// The navigation meshes and agents of one engine. Surfaces hand it their
// built meshes; agents are steered by one Detour crowd per mesh in the
// engine's update phase, and their objects follow. Meshes are built in tiles;
// switching an obstacle rebuilds only the tiles it touches, in place, before
// the next update or query, and the agents walk on.
#include <memory>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/scene/Engine.h"

namespace platform {

class NavMeshSurface;
class NavMeshAgent;
class NavMeshObstacle;

class NavWorld : public EngineSystem {
 public:
  NavWorld();
  ~NavWorld() override;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // The current engine's world; null without one.
  static NavWorld* Current();

  int order() const override { return 100; }
  void Update(float dt) override;

  // --- surfaces ---
  bool Build(NavMeshSurface* surface);
  void Remove(const NavMeshSurface* surface);
  bool HasData(const NavMeshSurface* surface) const;
  // Every tile of every mesh is rebuilt before the next update or query.
  void ObstaclesChanged();
  // Only the tiles the obstacle's footprint (now, and when it was switched on) reaches.
  void ObstacleSwitched(const NavMeshObstacle* obstacle, bool on);
  // Mesh tiles built since the world was made (for the benchmarks and tests).
  long TilesBuilt() const;
  // Finished tiles kept for builds from equal inputs; each tile's bare ground
  // before the cuts (a quarter of the limit); and the regions and polygons of
  // each cut ground, wherever it stands (another quarter). Least recently used
  // out past the limit; a limit of 0 keeps none (every tile goes through Recast).
  struct TileCacheStats {
    long hits = 0, misses = 0;  // finished tiles
    long groundHits = 0;        // misses that started from a kept bare ground
    long outlineHits = 0;       // misses whose cut ground was carved before
    size_t entries = 0, bytes = 0;
  };
  void SetTileCacheLimit(size_t bytes);
  TileCacheStats tileCacheStats() const;
  // The data of each tile of the surface's mesh as the mesh holds it (grid
  // order, empty where no tile stands); for the tests.
  std::vector<std::vector<unsigned char>> TileBytes(const NavMeshSurface* surface) const;

  // --- queries ---
  bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
  bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);

  // --- agents ---
  void AddAgent(NavMeshAgent* agent);
  void RemoveAgent(NavMeshAgent* agent);
  void AgentParamsChanged(NavMeshAgent* agent);
  bool AgentOnMesh(const NavMeshAgent* agent) const;
  bool SetDestination(NavMeshAgent* agent, Vector3 target);
  void ResetPath(NavMeshAgent* agent);
  void StopAgent(NavMeshAgent* agent, bool stopped);
  Vector3 AgentVelocity(const NavMeshAgent* agent) const;
  void SetAgentVelocity(NavMeshAgent* agent, Vector3 v);
  Vector3 AgentPosition(const NavMeshAgent* agent) const;
  float RemainingDistance(const NavMeshAgent* agent) const;
  bool AgentHasPath(const NavMeshAgent* agent) const;
  bool Warp(NavMeshAgent* agent, Vector3 position);
  void Move(NavMeshAgent* agent, Vector3 offset);

  struct Impl;

 private:
  void RebuildDirty();
  void PlaceAgent(NavMeshAgent* agent);
  void Unplace(NavMeshAgent* agent);

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
