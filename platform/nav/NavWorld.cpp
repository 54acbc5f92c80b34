/*
 * Turns surfaces into tiled Detour meshes and runs path queries and crowd agents on them. A build
 * derives a tile grid from the surface, gathers collider and obstacle footprints as cuts, then
 * takes each tile through bare ground, cutting, carving and Detour data, with a cache of earlier
 * results beside the ground, carving and finished-tile steps. Obstacle switches only mark tiles
 * dirty; the next query or update rebuilds them before it reads the mesh. Agents refer to their
 * surface by id and crowd index, so they must be taken off a crowd before it is replaced or
 * destroyed. Each update places or warps agents first, then steps the crowds, then writes
 * positions back to the transforms.
 */
#include "platform/nav/NavWorld.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

constexpr int kMaxAgents = 256;
constexpr int kMaxPath = 256;

// Detour objects come from Detour's own allocator, so the unique_ptrs must release them through
// the matching dtFree call and not through delete.
struct DtNavMeshDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct DtQueryDeleter {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct DtCrowdDeleter {
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

void Copy(float* out, Vector3 v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

// Bit n of the mask admits area n, because FinishTile gives a polygon of area n the flag 1 << n.
// Detour flags are 16 bits wide, so the mask is cut to its low half; -1 becomes 0xffff and admits
// each area that has a flag.
dtQueryFilter FilterFor(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  return f;
}

// 2D convex hull (x, z) of points, counter-clockwise.
std::vector<Vector3> Hull(std::vector<Vector3> pts) {
  // Monotone chain: sorted by x then z, the points give the lower chain on the way up and the
  // upper chain on the way back. A turn of zero or less pops the last point, which also drops
  // collinear points and duplicates.
  std::sort(pts.begin(), pts.end(),
            [](Vector3 a, Vector3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
  auto cross = [](Vector3 o, Vector3 a, Vector3 b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vector3> h(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The upper chain may not pop below t, or it would eat into the finished lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The walk ends on the point it began with, so the last entry repeats the first and is dropped.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// One footprint to cut out of a mesh.
struct Cut {
  // Selects which fields count: base, radius and height for a cylinder, poly with minY and maxY
  // otherwise.
  bool cylinder = false;
  Vector3 base;  // cylinder: bottom centre
  float radius = 0, height = 0;
  std::vector<Vector3> poly;  // convex footprint
  float minY = 0, maxY = 0;
  // WorldBounds() as of CollectCuts: every tile of a build tests every cut.
  Bounds box;

  // Reads poly[0] for a box cut, so the hull must be filled in first. The height range matters
  // when CollectCuts decides whether a shape stands in the volume; the marking in FinishTile
  // ignores it.
  Bounds WorldBounds() const {
    if (cylinder)
      return Bounds::FromMinMax(base - Vector3(radius, 0, radius),
                                base + Vector3(radius, height, radius));
    Bounds b = Bounds::FromMinMax({poly[0].x, minY, poly[0].z}, {poly[0].x, maxY, poly[0].z});
    for (Vector3 p : poly) b.Encapsulate(Vector3(p.x, minY, p.z));
    return b;
  }
};

// The low three bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
void BoxCorners(Vector3 c, Quaternion r, Vector3 he, std::vector<Vector3>& out) {
  for (int i = 0; i < 8; ++i)
    out.push_back(
        c + r * Vector3((i & 1) ? he.x : -he.x, (i & 2) ? he.y : -he.y, (i & 4) ? he.z : -he.z));
}

// The footprint is the hull of all eight projected corners, so a tilted box cuts its whole shadow.
// For an upright box the top and bottom corners fall on the same (x, z) and the hull comes down to
// four points. The box field stays unset here; CollectCuts fills it.
Cut BoxCut(Vector3 c, Quaternion r, Vector3 he) {
  std::vector<Vector3> corners;
  BoxCorners(c, r, he, corners);
  Cut cut;
  cut.minY = cut.maxY = corners[0].y;
  for (Vector3 p : corners) cut.minY = std::min(cut.minY, p.y), cut.maxY = std::max(cut.maxY, p.y);
  cut.poly = Hull(corners);
  return cut;
}

// Accepts a tilt of up to about 2.5 degrees from vertical. An upside-down rotation gives a y near
// -1 and is refused, so CollectCuts then takes such a capsule by its bounding box.
bool Upright(Quaternion r) { return (r * Vector3::up()).y > 0.999f; }

// The grid of tiles one surface is built in. A switched obstacle re-tiles
// only the tiles its footprint (grown by the agent radius) reaches, in place,
// so the crowd keeps its agents, their velocities and their targets.
struct TileGrid {
  rcConfig cfg{};        // per-tile settings; bmin/bmax/width/height set per tile
  float orig[3]{};       // grid corner (volume minimum, y below the ground)
  float top = 0;         // grid ceiling
  int tilesX = 0, tilesZ = 0;
  float tileWorld = 0;   // tile side in world units
  float ground[12]{};    // the walkable quad
  unsigned char area = 1;  // Recast area (our area + 1; 0 is Recast's null area)
  float agentHeight = 0, agentRadius = 0, agentClimb = 0;
  float groundY = 0;

  // Compares just what the dtNavMesh was initialised with: origin, tile size and tile counts.
  // Agent size, area and the ground quad may differ, since Build then redoes every tile in place.
  // The origin's y follows groundY, so a surface moved up or down gets a new mesh.
  bool SameLayout(const TileGrid& o) const {
    return orig[0] == o.orig[0] && orig[1] == o.orig[1] && orig[2] == o.orig[2] &&
           tileWorld == o.tileWorld && tilesX == o.tilesX && tilesZ == o.tilesZ;
  }
  // Tiles whose build (core plus border) can see the given bounds grown by pad.
  void TilesTouching(const Bounds& b, float pad, int& x0, int& z0, int& x1, int& z1) const {
    // With cells of 0.25, a radius of 2 cells and a border of 5, reach is 7 * 0.25 = 1.75 and a
    // tile is 6 wide. A footprint from x = 7 to 8 on a grid starting at 0 gives floor(5.25 / 6) =
    // 0 and floor(9.75 / 6) = 1, so tiles 0 and 1 are rebuilt although it stands in tile 1.
    const float reach = pad + (cfg.borderSize + cfg.walkableRadius) * cfg.cs;
    x0 = std::max(0, static_cast<int>(std::floor((b.min().x - reach - orig[0]) / tileWorld)));
    z0 = std::max(0, static_cast<int>(std::floor((b.min().z - reach - orig[2]) / tileWorld)));
    // The clamps leave x1 below x0 for bounds wholly beside the grid, so a caller's loop from x0
    // to x1 does nothing.
    x1 = std::min(tilesX - 1, static_cast<int>(std::floor((b.max().x + reach - orig[0]) / tileWorld)));
    z1 = std::min(tilesZ - 1, static_cast<int>(std::floor((b.max().z + reach - orig[2]) / tileWorld)));
  }
};

// Finished Detour tile data; empty for a tile with nothing walkable.
using TileData = std::vector<unsigned char>;
// Must stay declared ahead of KeptBuilds: TileData is a plain std::vector, so argument-dependent
// lookup inside the template would search std and not find this overload.
size_t Bytes(const TileData& d) { return d.size(); }

// A tile's bare ground as a compact heightfield, before any cut: equal for
// every tile build with the same settings and ground, whatever stands on it.
struct BareGround {
  // False marks a kept negative result, a tile with no ground at all; the other fields then hold
  // nothing of use.
  bool walkable = false;
  int width = 0, height = 0, spanCount = 0, walkableHeight = 0, walkableClimb = 0,
      borderSize = 0;
  unsigned short maxDistance = 0, maxRegions = 0;
  float bmin[3]{}, bmax[3]{};
  float cs = 0, ch = 0;
  std::vector<rcCompactCell> cells;
  std::vector<rcCompactSpan> spans;
  std::vector<unsigned char> areas;
};
size_t Bytes(const BareGround& b) {
  return sizeof(b) + b.cells.size() * sizeof(rcCompactCell) +
         b.spans.size() * sizeof(rcCompactSpan) + b.areas.size();
}

// A cut tile's regions and polygons, in cells: what erosion, regions, contours
// and the polygon mesh make of the cut compact heightfield. Those steps read
// only its cells, spans and areas and the settings, never where it stands, so
// an equal cut tile elsewhere (on another floor, or this floor moved)
// gives the very same; only the detail mesh and the Detour data, which place
// it in the world, are built again.
struct Outline {
  // False stands for a carving that left no contour. It is kept as well, so an equal tile is known
  // to be empty without carving again.
  bool walkable = false;
  // The compact heightfield after the regions (the detail mesh reads them;
  // the regions set its border).
  int chfBorderSize = 0;
  unsigned short maxDistance = 0, maxRegions = 0;
  std::vector<rcCompactSpan> spans;
  std::vector<unsigned short> dist;
  std::vector<unsigned char> areas;
  // The polygon mesh, before its areas become Detour areas and flags.
  std::vector<unsigned short> verts, polys, regs, flags;
  std::vector<unsigned char> polyAreas;
  int nverts = 0, npolys = 0, maxpolys = 0, nvp = 0, borderSize = 0;
  float cs = 0, ch = 0, maxEdgeError = 0;
};
size_t Bytes(const Outline& o) {
  return sizeof(o) + o.spans.size() * sizeof(rcCompactSpan) +
         (o.dist.size() + o.verts.size() + o.polys.size() + o.regs.size() + o.flags.size()) *
             sizeof(unsigned short) +
         o.areas.size() + o.polyAreas.size();
}

// Builds kept by the bytes of everything they read, so a hit is only ever an
// exact equal of the inputs and its value is what Recast would make again.
// V tells its size with Bytes(v).
template <class V>
class KeptBuilds {
 public:
  // The kept value for the key, or null; a hit becomes the most recent.
  const V* Find(const std::string& key) {
    // The returned pointer lasts until that entry is evicted, which a later Put or SetLimit can
    // do, so use or copy the value before calling either. Moving the entry to the front by splice
    // leaves the iterators in the index valid.
    auto it = index_.find(key);
    if (it == index_.end()) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->value;
  }
  void Put(const std::string& key, V value) {
    const size_t cost = Cost(key, value);
    // A value larger than the whole limit is not kept, since storing it would evict everything
    // else and then itself. The limit starts at 0, so nothing is kept before SetLimit is called.
    if (cost > limit_) return;
    // The index owns the key and the list entry points at it; unordered_map nodes do not move on a
    // rehash, so that pointer holds. For a key already present the old value stays, which loses
    // nothing because equal keys mean equal values.
    auto [it, fresh] = index_.try_emplace(key);
    if (!fresh) return;
    lru_.push_front(Entry{&it->first, std::move(value)});
    it->second = lru_.begin();
    bytes_ += cost;
    // Eviction starts at the oldest end and the new entry alone fits the limit, so the entry just
    // added survives this call.
    Trim();
  }
  void SetLimit(size_t bytes) {
    limit_ = bytes;
    Trim();
  }
  long hits() const { return hits_; }
  long misses() const { return misses_; }
  size_t entries() const { return index_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    const std::string* key;  // the index's own copy
    V value;
  };
  // The key and value, and a rough allowance for the list and index nodes.
  static size_t Cost(const std::string& key, const V& value) {
    return key.size() + Bytes(value) + 128;
  }
  void Trim() {
    while (bytes_ > limit_ && !lru_.empty()) {
      const Entry& last = lru_.back();
      // The cost is computed again instead of stored, so a kept value must not change size after
      // Put. The key belongs to the index, so the cost has to be read before the index entry goes.
      bytes_ -= Cost(*last.key, last.value);
      index_.erase(*last.key);
      lru_.pop_back();
    }
  }

  size_t limit_ = 0;
  size_t bytes_ = 0;
  long hits_ = 0, misses_ = 0;
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace

// Adds the straight legs between neighbouring corners; a path with fewer than two corners has
// length 0.
float NavMeshPath::Length() const {
  float len = 0;
  for (size_t i = 1; i < corners_.size(); ++i)
    len += Vector3::Distance(corners_[i - 1], corners_[i]);
  return len;
}

struct NavWorld::Impl {
  struct Surface {
    // Agents store this id and not a pointer. Ids start at 1 and are not reused, so an id left
    // over from a removed surface finds nothing, and neither does the -1 of an unplaced agent.
    int id = 0;
    Ref<NavMeshSurface> owner;
    // The query and the crowd both point into the mesh. Members are destroyed in reverse order, so
    // declaring the mesh first makes it the last of the three to go.
    std::unique_ptr<dtNavMesh, DtNavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query;
    std::unique_ptr<dtCrowd, DtCrowdDeleter> crowd;
    std::optional<TileGrid> grid;
    bool dirty = false;  // every tile
    std::set<std::pair<int, int>> dirtyTiles;  // (x, z) of tiles an obstacle touched
  };
  // Footprints of the enabled obstacles when they were switched on, so one that
  // moved while on still clears the ground it left.
  std::map<const NavMeshObstacle*, Bounds> obstacleFootprints;
  // Held by pointer so that a Surface* stays valid when the vector grows.
  std::vector<std::unique_ptr<Surface>> surfaces;
  // Not owned. AddAgent enters an agent here, placed or not, and RemoveAgent must take it out
  // before the agent is destroyed.
  std::vector<NavMeshAgent*> agents;
  int nextSurface = 1;
  long tilesBuilt = 0;
  bool obstaclesChanged = false;
  KeptBuilds<TileData> keptTiles;
  KeptBuilds<BareGround> keptGrounds;
  KeptBuilds<Outline> keptOutlines;
  void SetCacheLimit(size_t bytes) {
    // A quarter each for grounds and carvings, the rest for finished tiles: 8 MB splits into 2, 2
    // and 4. Taking the rest by subtraction keeps the sum equal to the given bytes when they do
    // not divide by four.
    keptGrounds.SetLimit(bytes / 4);
    keptOutlines.SetLimit(bytes / 4);
    keptTiles.SetLimit(bytes - 2 * (bytes / 4));
  }

  Surface* Find(int id) {
    for (auto& s : surfaces)
      if (s->id == id) return s.get();
    return nullptr;
  }
  Surface* FindOwner(const NavMeshSurface* o) {
    for (auto& s : surfaces)
      if (s->owner.get() == o) return s.get();
    return nullptr;
  }
  // Queries and agent placement skip a surface that fails this, so switching a surface off hides
  // its mesh without destroying it here.
  bool Usable(const Surface& s) const {
    NavMeshSurface* o = s.owner.get();
    return o && o->isActiveAndEnabled() && s.mesh;
  }
};

// A world's floors keep under 2 MB of finished tiles once built; their bare
// grounds and carvings matter only while tiles are new. 8 MB holds the
// finished tiles of a couple of worlds, so a long session that moves on to
// new worlds stays level instead of keeping every world it passed.
NavWorld::NavWorld() : impl_(std::make_unique<Impl>()) {
  impl_->SetCacheLimit(size_t{8} << 20);
}

NavWorld::~NavWorld() = default;

NavWorld* NavWorld::Current() { return Engine::CurrentSystem<NavWorld>(); }

// --- building ------------------------------------------------------------------------

namespace {

// The absolute values keep extents positive under a mirrored scale. A cylinder ignores the
// object's rotation and takes the larger horizontal scale, so a radius of 1 under scale (2, 1, 3)
// cuts a circle of radius 3 that covers the stretched shape.
Cut ObstacleCut(const NavMeshObstacle& o) {
  Transform* t = o.transform();
  Cut cut;
  if (o.shape == NavMeshObstacleShape::Box) {
    Vector3 s = Vector3::Scale(o.size, t->lossyScale());
    Vector3 he{std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f};
    cut = BoxCut(t->TransformPoint(o.center), t->rotation(), he);
  } else {
    Vector3 sc = t->lossyScale();
    cut.cylinder = true;
    cut.radius = o.radius * std::max(std::fabs(sc.x), std::fabs(sc.z));
    cut.height = o.height * std::fabs(sc.y);
    Vector3 c = t->TransformPoint(o.center);
    cut.base = {c.x, c.y - cut.height * 0.5f, c.z};
  }
  return cut;
}

// Gathers the footprints for a whole surface once, so that its tiles can share them. The order of
// the list matters to the tile cache, because TileKey writes the cuts in this order.
void CollectCuts(const NavMeshSurface& surface, float groundY, std::vector<Cut>& cuts) {
  const Bounds volume = surface.worldVolume();
  // With ground at 0, climb 0.4 and height 2, a kerb topping out at 0.3 is stepped over and a beam
  // starting at 2.5 is walked under; a crate from 0 to 1 is cut out. The tests are strict, so a
  // shape that just touches the volume or the band does not count.
  const float low = groundY + surface.agentClimb, high = groundY + surface.agentHeight;
  auto standsIn = [&](const Bounds& b) {
    Vector3 mn = b.min(), mx = b.max(), vmn = volume.min(), vmx = volume.max();
    return mx.x > vmn.x && mn.x < vmx.x && mx.z > vmn.z && mn.z < vmx.z && mx.y > low &&
           mn.y < high;
  };
  if (auto* world = surface.gameObject()->scene()->engine()->GetSystem<PhysicsWorld>()) {
    for (Collider* c : world->Colliders()) {
      // Triggers do not block, and a collider with a rigid body may move, so neither shapes the
      // mesh. Colliders parented under the surface are skipped further down as well.
      if (c->isTrigger() || c->attachedRigidbody()) continue;
      if ((surface.layerMask & (1 << c->gameObject()->layer())) == 0) continue;
      if (c->transform()->IsChildOf(surface.transform())) continue;
      Bounds b = c->bounds();
      if (!standsIn(b)) continue;
      Cut cut;
      if (c->shape() == Collider::Shape::Box) {
        // WorldShapeSize is taken as half extents for a box, and its x as the radius for a capsule
        // or sphere.
        cut = BoxCut(c->worldCenter(), c->worldRotation(), c->WorldShapeSize());
      } else if (c->shape() == Collider::Shape::Capsule &&
                 static_cast<CapsuleCollider*>(c)->direction() == 1 &&
                 Upright(c->worldRotation())) {
        cut.cylinder = true;
        cut.radius = c->WorldShapeSize().x;
        cut.base = {b.center.x, b.min().y, b.center.z};
        cut.height = b.size().y;
      } else if (c->shape() == Collider::Shape::Sphere) {
        cut.cylinder = true;
        cut.radius = c->WorldShapeSize().x;
        cut.base = {b.center.x, b.min().y, b.center.z};
        cut.height = b.size().y;
      } else {
        // Any other shape, including a lying or tilted capsule, is cut by its axis-aligned bounds,
        // which may take more ground than the shape covers.
        cut = BoxCut(b.center, Quaternion::identity(), b.extents);
      }
      // CutsReaching reads this stored box for each tile, so it must be set before the cut enters
      // the list.
      cut.box = cut.WorldBounds();
      cuts.push_back(std::move(cut));
    }
  }
  if (NavMeshObstacle::Live() == 0) return;  // the scene walk is the dearer part
  // Obstacles are filtered neither by layerMask nor by parent, unlike the colliders above.
  for (NavMeshObstacle* o : surface.gameObject()->scene()->FindObjectsOfType<NavMeshObstacle>()) {
    if (!o->enabled()) continue;
    Cut cut = ObstacleCut(*o);
    cut.box = cut.WorldBounds();
    if (standsIn(cut.box)) cuts.push_back(std::move(cut));
  }
}

// Owns the intermediate Recast objects of one tile, so the early returns in the build steps need
// no cleanup. The free calls accept null, which covers a build that stopped halfway.
struct RecastBuild {
  rcContext ctx{false};
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastBuild() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Cells per tile side: small enough that one obstacle's re-tile is a fraction
// of a whole build, large enough that the border each tile carries stays cheap.
constexpr int kTileCells = 24;
// 4096 tiles need 12 bits of a polygon reference, which leaves 10 bits, or 1024 polygons, for each
// tile under the split made in Build.
constexpr int kMaxTiles = 1 << 12;

// Works out the settings shared by all tiles of a surface; nullopt when the volume has no cells or
// exceeds the cell or tile limit.
std::optional<TileGrid> MakeGrid(const NavMeshSurface& surface) {
  const Bounds volume = surface.worldVolume();
  Transform* t = surface.transform();
  const Vector3 centre = t->position() + t->rotation() * surface.center;
  TileGrid g;
  g.groundY = centre.y;
  const float cs = std::max(surface.voxelSize, 0.01f);
  // Fine vertical cells keep the mesh within a centimetre of the ground.
  const float ch = 0.02f;
  rcConfig& cfg = g.cfg;
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = 45.0f;
  // Height and radius round up and climb rounds down, so the mesh does not promise passages the
  // agent cannot take. A radius of 0.6 over cells of 0.25 is 2.4 cells and becomes 3, which keeps
  // 0.75 units clear.
  cfg.walkableHeight = static_cast<int>(std::ceil(surface.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(surface.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(surface.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;
  cfg.tileSize = kTileCells;
  // Erosion eats walkableRadius cells inwards from the rim of the build box. The border has to be
  // wider than that, or the tile's core would shrink along seams that are not real edges.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.height = kTileCells + 2 * cfg.borderSize;
  Vector3 mn = volume.min(), mx = volume.max();
  // The ground lies 1 - 0.01 above the origin, which is 49.5 cells of 0.02. In the middle of a
  // cell, small rounding errors cannot push it into the next one.
  mn.y = g.groundY - 1.0f + 0.5f * ch;  // the ground lands mid-cell, never a cell up
  mx.y = g.groundY + surface.agentHeight + 1.0f;
  Copy(g.orig, mn);
  g.top = mx.y;
  int gw = 0, gh = 0;
  float bmin[3], bmax[3];
  Copy(bmin, mn);
  Copy(bmax, mx);
  rcCalcGridSize(bmin, bmax, cs, &gw, &gh);
  // This limit also keeps the tile product below small enough for an int.
  if (gw <= 0 || gh <= 0 || static_cast<long>(gw) * gh > 16'000'000) return std::nullopt;
  g.tileWorld = kTileCells * cs;
  // Rounds up: 10 units at 0.25 are 40 cells and need (40 + 23) / 24 = 2 tiles, which span 12
  // units. The excess stays empty because the ground quad ends at the volume.
  g.tilesX = (gw + kTileCells - 1) / kTileCells;
  g.tilesZ = (gh + kTileCells - 1) / kTileCells;
  if (g.tilesX * g.tilesZ > kMaxTiles) return std::nullopt;
  // The ground: the volume's mid-plane, turned with the surface.
  Vector3 he{surface.size.x * 0.5f, 0, surface.size.z * 0.5f};
  Quaternion r = t->rotation();
  Vector3 corners[4] = {centre + r * Vector3(-he.x, 0, -he.z), centre + r * Vector3(he.x, 0, -he.z),
                        centre + r * Vector3(he.x, 0, he.z), centre + r * Vector3(-he.x, 0, he.z)};
  // The corners turn with the surface but are flattened to groundY, so a tilted surface still gets
  // level ground.
  for (int i = 0; i < 4; ++i) Copy(g.ground + 3 * i, {corners[i].x, g.groundY, corners[i].z});
  // Shifted up by one because 0 is Recast's null area; FinishTile shifts it back. Clamping first
  // keeps the stored value between 1 and 32.
  g.area = static_cast<unsigned char>(std::clamp(surface.defaultArea, 0, 31) + 1);
  g.agentHeight = surface.agentHeight;
  g.agentRadius = surface.agentRadius;
  g.agentClimb = surface.agentClimb;
  return g;
}

// One tile's build settings: the grid's, over the tile and its border.
rcConfig TileConfig(const TileGrid& g, int tx, int tz) {
  // Neighbouring build boxes overlap by their borders, so both sides of a seam see the same cuts.
  // With cells of 0.25 and a border of 5, tile 1 of a grid at 0 has its core from 6 to 12 and its
  // box from 4.75 to 13.25, which is the 34 cells set in MakeGrid.
  rcConfig cfg = g.cfg;
  const float pad = cfg.borderSize * cfg.cs;
  cfg.bmin[0] = g.orig[0] + tx * g.tileWorld - pad;
  cfg.bmin[1] = g.orig[1];
  cfg.bmin[2] = g.orig[2] + tz * g.tileWorld - pad;
  cfg.bmax[0] = g.orig[0] + (tx + 1) * g.tileWorld + pad;
  cfg.bmax[1] = g.top;
  cfg.bmax[2] = g.orig[2] + (tz + 1) * g.tileWorld + pad;
  return cfg;
}

// The cuts whose box reaches the tile's build box, in their order.
void CutsReaching(const rcConfig& cfg, const std::vector<Cut>& cuts,
                  std::vector<const Cut*>& out) {
  // Height is not tested, since CollectCuts has already settled it. Leaving out distant cuts also
  // keeps them out of the tile's key, so an obstacle elsewhere does not spoil a cache hit here.
  for (const Cut& cut : cuts) {
    const Bounds& b = cut.box;
    if (b.max().x < cfg.bmin[0] || b.min().x > cfg.bmax[0] || b.max().z < cfg.bmin[2] ||
        b.min().z > cfg.bmax[2])
      continue;
    out.push_back(&cut);
  }
}

template <class T>
void Put(std::string& out, const T& v) {
  // Raw bytes are compared, so pass values without padding; stray padding bytes would make equal
  // inputs look different. For the same reason 0.0 and -0.0 count as different, which costs a
  // rebuild but gives no wrong hit.
  static_assert(std::is_trivially_copyable_v<T>);
  out.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// Every value a tile's build reads, as bytes: equal keys build equal tiles.
// It starts with what BuildGround reads; returns the length of that part.
size_t TileKey(const TileGrid& g, const rcConfig& cfg, int tx, int tz,
               const std::vector<const Cut*>& cuts, std::string& key) {
  // The size check proves that 23 four-byte fields fill the struct. If it fails after a library
  // change, the fields must be written one by one.
  static_assert(sizeof(rcConfig) == 23 * 4, "rcConfig must have no padding to be a key");
  key.clear();
  Put(key, cfg);
  Put(key, g.ground);
  Put(key, g.area);
  // RetileAt cuts the key here to look up the bare ground, so whatever BuildGround reads must be
  // written before this point and cuts after it.
  const size_t groundPart = key.size();
  Put(key, g.groundY);
  Put(key, g.agentHeight);
  Put(key, g.agentRadius);
  Put(key, g.agentClimb);
  Put(key, tx);
  Put(key, tz);
  for (const Cut* cut : cuts) {
    // The heights of a cut are left out because FinishTile cuts through the whole tile height. If
    // FinishTile comes to read another field of a cut, it must be added here, or different tiles
    // would share a key.
    Put(key, cut->cylinder);
    if (cut->cylinder) {
      Put(key, cut->base.x);
      Put(key, cut->base.z);
      Put(key, cut->radius);
    } else {
      // The count marks where one footprint ends, so that two lists of cuts cannot run together
      // into the same bytes.
      Put(key, cut->poly.size());
      for (Vector3 p : cut->poly) {
        Put(key, p.x);
        Put(key, p.z);
      }
    }
  }
  return groundPart;
}

// The tile's bare ground into rb.chf; false when none of it is walkable.
bool BuildGround(const TileGrid& g, const rcConfig& cfg, RecastBuild& rb) {
  rb.hf = rcAllocHeightfield();
  if (!rcCreateHeightfield(&rb.ctx, *rb.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                           cfg.ch))
    return false;
  const int tris[6] = {0, 2, 1, 0, 3, 2};
  // The area is handed to both triangles directly, without a slope test, as the quad is level.
  const unsigned char areas[2] = {g.area, g.area};
  rcRasterizeTriangles(&rb.ctx, g.ground, 4, tris, areas, 2, *rb.hf, cfg.walkableClimb);
  rcFilterLowHangingWalkableObstacles(&rb.ctx, cfg.walkableClimb, *rb.hf);
  rcFilterLedgeSpans(&rb.ctx, cfg.walkableHeight, cfg.walkableClimb, *rb.hf);
  rcFilterWalkableLowHeightSpans(&rb.ctx, cfg.walkableHeight, *rb.hf);
  rb.chf = rcAllocCompactHeightfield();
  if (!rcBuildCompactHeightfield(&rb.ctx, cfg.walkableHeight, cfg.walkableClimb, *rb.hf, *rb.chf))
    return false;
  // The compact heightfield counts walkable spans alone, so 0 means that no walkable ground lies
  // in this box, as in a corner tile beside a turned quad.
  return rb.chf->spanCount > 0;
}

// Must be taken before FinishTile marks the cuts, or the kept ground would carry one tile's
// obstacles into others. There is no distance field to copy yet; Carve makes it.
BareGround Keep(const rcCompactHeightfield& chf) {
  BareGround b;
  b.walkable = true;
  b.width = chf.width;
  b.height = chf.height;
  b.spanCount = chf.spanCount;
  b.walkableHeight = chf.walkableHeight;
  b.walkableClimb = chf.walkableClimb;
  b.borderSize = chf.borderSize;
  b.maxDistance = chf.maxDistance;
  b.maxRegions = chf.maxRegions;
  std::memcpy(b.bmin, chf.bmin, sizeof(b.bmin));
  std::memcpy(b.bmax, chf.bmax, sizeof(b.bmax));
  b.cs = chf.cs;
  b.ch = chf.ch;
  b.cells.assign(chf.cells, chf.cells + chf.width * chf.height);
  b.spans.assign(chf.spans, chf.spans + chf.spanCount);
  b.areas.assign(chf.areas, chf.areas + chf.spanCount);
  return b;
}

// A fresh compact heightfield equal to the one BuildGround made.
bool Restore(const BareGround& b, RecastBuild& rb) {
  rb.chf = rcAllocCompactHeightfield();
  if (!rb.chf) return false;
  rcCompactHeightfield& chf = *rb.chf;
  chf.width = b.width;
  chf.height = b.height;
  chf.spanCount = b.spanCount;
  chf.walkableHeight = b.walkableHeight;
  chf.walkableClimb = b.walkableClimb;
  chf.borderSize = b.borderSize;
  chf.maxDistance = b.maxDistance;
  chf.maxRegions = b.maxRegions;
  std::memcpy(chf.bmin, b.bmin, sizeof(b.bmin));
  std::memcpy(chf.bmax, b.bmax, sizeof(b.bmax));
  chf.cs = b.cs;
  chf.ch = b.ch;
  // The arrays must come from rcAlloc, because rcFreeCompactHeightfield releases them with rcFree.
  // If one allocation fails, the RecastBuild still frees the rest.
  chf.cells = static_cast<rcCompactCell*>(rcAlloc(b.cells.size() * sizeof(rcCompactCell), RC_ALLOC_PERM));
  chf.spans = static_cast<rcCompactSpan*>(rcAlloc(b.spans.size() * sizeof(rcCompactSpan), RC_ALLOC_PERM));
  chf.areas = static_cast<unsigned char*>(rcAlloc(b.areas.size(), RC_ALLOC_PERM));
  if (!chf.cells || !chf.spans || !chf.areas) return false;
  std::memcpy(chf.cells, b.cells.data(), b.cells.size() * sizeof(rcCompactCell));
  std::memcpy(chf.spans, b.spans.data(), b.spans.size() * sizeof(rcCompactSpan));
  std::memcpy(chf.areas, b.areas.data(), b.areas.size());
  return true;
}

// Everything erosion, regions, contours and the polygon mesh read: the
// settings and the cut compact heightfield, both without their place.
void OutlineKey(const rcConfig& cfg, const rcCompactHeightfield& chf, std::string& key) {
  // Called after the cuts are marked, so they are in the key as null areas. Two different shapes
  // that cover the same cells therefore share one carving.
  static_assert(sizeof(rcCompactCell) == 4 && sizeof(rcCompactSpan) == 8,
                "compact cells and spans must have no padding to be a key");
  rcConfig settings = cfg;
  // Clearing the box takes the tile's place out of the key; this is what lets equal tiles in
  // different positions match.
  std::fill(std::begin(settings.bmin), std::end(settings.bmin), 0.0f);
  std::fill(std::begin(settings.bmax), std::end(settings.bmax), 0.0f);
  const size_t cells = static_cast<size_t>(chf.width) * chf.height;
  key.clear();
  key.reserve(sizeof(settings) + 8 * sizeof(int) + 2 * sizeof(float) + cells * sizeof(rcCompactCell) +
              static_cast<size_t>(chf.spanCount) * (sizeof(rcCompactSpan) + 1));
  Put(key, settings);
  for (int v : {chf.width, chf.height, chf.spanCount, chf.walkableHeight, chf.walkableClimb,
                chf.borderSize, int{chf.maxDistance}, int{chf.maxRegions}})
    Put(key, v);
  Put(key, chf.cs);
  Put(key, chf.ch);
  key.append(reinterpret_cast<const char*>(chf.cells), sizeof(rcCompactCell) * cells);
  key.append(reinterpret_cast<const char*>(chf.spans), sizeof(rcCompactSpan) * chf.spanCount);
  key.append(reinterpret_cast<const char*>(chf.areas), chf.spanCount);
}

// The polygon mesh's box as the contours give it: the heightfield's box
// without its border.
void OutlineBox(const rcCompactHeightfield& chf, float* bmin, float* bmax) {
  // Needs chf.borderSize as the regions step leaves it. With a border of 5 cells of 0.25, a box
  // from 4.75 to 13.25 comes out as 6 to 12, the tile's core.
  std::memcpy(bmin, chf.bmin, 3 * sizeof(float));
  std::memcpy(bmax, chf.bmax, 3 * sizeof(float));
  const float pad = chf.borderSize * chf.cs;
  bmin[0] += pad;
  bmin[2] += pad;
  bmax[0] -= pad;
  bmax[2] -= pad;
}

// Empty is a proper result that FinishTile keeps among the outlines; Failed means a Recast step
// gave up, and no outline is kept for it.
enum class Carving { Done, Empty, Failed };

// Erosion, regions, contours and the polygon mesh of the cut rb.chf.
Carving Carve(const rcConfig& cfg, RecastBuild& rb) {
  // Erosion follows the cutting, so the agent's radius is kept from the cuts as well as from the
  // edge of the ground. The distance field must come before the regions, which grow from it.
  rcErodeWalkableArea(&rb.ctx, cfg.walkableRadius, *rb.chf);
  if (!rcBuildDistanceField(&rb.ctx, *rb.chf)) return Carving::Failed;
  if (!rcBuildRegions(&rb.ctx, *rb.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return Carving::Failed;
  rb.cset = rcAllocContourSet();
  if (!rcBuildContours(&rb.ctx, *rb.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rb.cset))
    return Carving::Failed;
  if (rb.cset->nconts == 0) return Carving::Empty;
  rb.pmesh = rcAllocPolyMesh();
  if (!rcBuildPolyMesh(&rb.ctx, *rb.cset, cfg.maxVertsPerPoly, *rb.pmesh)) return Carving::Failed;
  return Carving::Done;
}

// The carving to keep; not walkable (and so not to keep) when the polygon
// mesh's box is not where OutlineBox would put it again.
Outline Keep(const rcCompactHeightfield& chf, const rcPolyMesh& pm) {
  float bmin[3], bmax[3];
  OutlineBox(chf, bmin, bmax);
  // Restore computes the box anew instead of storing it, so a byte-for-byte match is checked here
  // first. A carving that fails the check is still used for this tile; it is just not kept.
  if (std::memcmp(bmin, pm.bmin, sizeof(bmin)) != 0 || std::memcmp(bmax, pm.bmax, sizeof(bmax)) != 0)
    return Outline{};
  Outline o;
  o.walkable = true;
  o.chfBorderSize = chf.borderSize;
  o.maxDistance = chf.maxDistance;
  o.maxRegions = chf.maxRegions;
  o.spans.assign(chf.spans, chf.spans + chf.spanCount);
  if (chf.dist) o.dist.assign(chf.dist, chf.dist + chf.spanCount);
  o.areas.assign(chf.areas, chf.areas + chf.spanCount);
  const size_t polySlots = static_cast<size_t>(pm.maxpolys);
  o.verts.assign(pm.verts, pm.verts + 3 * static_cast<size_t>(pm.nverts));
  // Each polygon slot holds nvp vertex indices followed by nvp neighbour entries, hence the factor
  // 2.
  o.polys.assign(pm.polys, pm.polys + polySlots * 2 * pm.nvp);
  o.regs.assign(pm.regs, pm.regs + polySlots);
  // Recast sizes the flags by the polygons made, not by the slots.
  o.flags.assign(pm.flags, pm.flags + static_cast<size_t>(pm.npolys));
  o.polyAreas.assign(pm.areas, pm.areas + polySlots);
  o.nverts = pm.nverts;
  o.npolys = pm.npolys;
  o.maxpolys = pm.maxpolys;
  o.nvp = pm.nvp;
  o.borderSize = pm.borderSize;
  o.cs = pm.cs;
  o.ch = pm.ch;
  o.maxEdgeError = pm.maxEdgeError;
  return o;
}

template <class T>
T* RecastCopy(const std::vector<T>& v) {
  // At least one element is allocated, so null means a failed allocation even when the vector is
  // empty.
  auto* p = static_cast<T*>(rcAlloc(std::max<size_t>(1, v.size()) * sizeof(T), RC_ALLOC_PERM));
  if (p && !v.empty()) std::memcpy(p, v.data(), v.size() * sizeof(T));
  return p;
}

// rb.chf and rb.pmesh as Carve would leave them, from a kept carving of an
// equal cut heightfield.
bool Restore(const Outline& o, RecastBuild& rb) {
  rcCompactHeightfield& chf = *rb.chf;
  // Written over the existing arrays without a size check. That holds because the key includes
  // spanCount and the span and area bytes, so a hit has the same number of spans as rb.chf.
  std::memcpy(chf.spans, o.spans.data(), o.spans.size() * sizeof(rcCompactSpan));
  std::memcpy(chf.areas, o.areas.data(), o.areas.size());
  if (!o.dist.empty()) {
    rcFree(chf.dist);
    chf.dist = RecastCopy(o.dist);
    if (!chf.dist) return false;
  }
  chf.borderSize = o.chfBorderSize;
  chf.maxDistance = o.maxDistance;
  chf.maxRegions = o.maxRegions;
  rb.pmesh = rcAllocPolyMesh();
  if (!rb.pmesh) return false;
  rcPolyMesh& pm = *rb.pmesh;
  pm.verts = RecastCopy(o.verts);
  pm.polys = RecastCopy(o.polys);
  pm.regs = RecastCopy(o.regs);
  pm.flags = RecastCopy(o.flags);
  pm.areas = RecastCopy(o.polyAreas);
  if (!pm.verts || !pm.polys || !pm.regs || !pm.flags || !pm.areas) return false;
  pm.nverts = o.nverts;
  pm.npolys = o.npolys;
  pm.maxpolys = o.maxpolys;
  pm.nvp = o.nvp;
  pm.borderSize = o.borderSize;
  pm.cs = o.cs;
  pm.ch = o.ch;
  pm.maxEdgeError = o.maxEdgeError;
  // Comes after chf.borderSize is restored, as the box is reduced by that border. The box is taken
  // from this tile's own heightfield, which puts the kept polygons in the right place.
  OutlineBox(chf, pm.bmin, pm.bmax);
  return true;
}

// Cuts the tile's ground in rb.chf and builds its Detour data from it; false
// when nothing walkable is left. The carving comes from `outlines` when an
// equal cut ground was carved before.
bool FinishTile(const TileGrid& g, const rcConfig& cfg, int tx, int tz,
                const std::vector<const Cut*>& cuts, RecastBuild& rb, unsigned char** data,
                int* dataSize, KeptBuilds<Outline>& outlines) {
  for (const Cut* c : cuts) {
    const Cut& cut = *c;
    if (cut.cylinder) {
      // The cylinder runs from the floor to the ceiling of the build box, so the whole column is
      // cut whatever the height of the obstacle.
      float base[3] = {cut.base.x, cfg.bmin[1], cut.base.z};
      rcMarkCylinderArea(&rb.ctx, base, cut.radius, cfg.bmax[1] - cfg.bmin[1], RC_NULL_AREA, *rb.chf);
    } else if (cut.poly.size() >= 3) {
      std::vector<float> pv;
      for (Vector3 p : cut.poly) pv.insert(pv.end(), {p.x, g.groundY, p.z});
      rcMarkConvexPolyArea(&rb.ctx, pv.data(), static_cast<int>(cut.poly.size()), cfg.bmin[1],
                           cfg.bmax[1], RC_NULL_AREA, *rb.chf);
    }
  }
  std::string key;
  OutlineKey(cfg, *rb.chf, key);
  if (const Outline* kept = outlines.Find(key)) {
    if (!kept->walkable || !Restore(*kept, rb)) return false;
  } else {
    switch (Carve(cfg, rb)) {
      case Carving::Failed:
        return false;
      case Carving::Empty:
        outlines.Put(key, Outline{});
        return false;
      case Carving::Done:
        // Kept before the areas are turned into Detour areas below. A restored mesh thus still has
        // Recast areas and goes through the same conversion once.
        if (Outline o = Keep(*rb.chf, *rb.pmesh); o.walkable) outlines.Put(key, std::move(o));
        break;
    }
  }
  // Built for each tile that gets this far, cached carving or not, because its vertices are world
  // positions.
  rb.dmesh = rcAllocPolyMeshDetail();
  if (!rcBuildPolyMeshDetail(&rb.ctx, *rb.pmesh, *rb.chf, cfg.detailSampleDist,
                             cfg.detailSampleMaxError, *rb.dmesh))
    return false;
  if (rb.pmesh->npolys == 0) return false;
  for (int i = 0; i < rb.pmesh->npolys; ++i) {
    // Undoes the shift from MakeGrid: default area 2 was stored as 3, becomes 2 again and gets
    // flag 4. Areas 16 to 31 get no flag, and a polygon without flags passes no filter made by
    // FilterFor.
    int a = rb.pmesh->areas[i] - 1;
    rb.pmesh->areas[i] = static_cast<unsigned char>(a);
    rb.pmesh->flags[i] = static_cast<unsigned short>(a < 16 ? 1 << a : 0);
  }
  dtNavMeshCreateParams p{};
  p.verts = rb.pmesh->verts;
  p.vertCount = rb.pmesh->nverts;
  p.polys = rb.pmesh->polys;
  p.polyAreas = rb.pmesh->areas;
  p.polyFlags = rb.pmesh->flags;
  p.polyCount = rb.pmesh->npolys;
  p.nvp = rb.pmesh->nvp;
  p.detailMeshes = rb.dmesh->meshes;
  p.detailVerts = rb.dmesh->verts;
  p.detailVertsCount = rb.dmesh->nverts;
  p.detailTris = rb.dmesh->tris;
  p.detailTriCount = rb.dmesh->ntris;
  p.walkableHeight = g.agentHeight;
  p.walkableRadius = g.agentRadius;
  p.walkableClimb = g.agentClimb;
  p.tileX = tx;
  // Detour calls the second tile axis y; here it runs along world z.
  p.tileY = tz;
  p.tileLayer = 0;
  std::memcpy(p.bmin, rb.pmesh->bmin, sizeof(p.bmin));
  std::memcpy(p.bmax, rb.pmesh->bmax, sizeof(p.bmax));
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  // On success Detour allocates the buffer and the caller owns it until a mesh takes it over.
  return dtCreateNavMeshData(&p, data, dataSize);
}

// Counts over the tile slots; a slot without a header holds no tile. Build uses a count of 0 to
// detect a mesh with nothing to walk on.
int PolyCount(const dtNavMesh& mesh) {
  int n = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

// Replaces the tile at (tx, tz) with a fresh build, or a copy of the kept one
// from equal inputs; a tile with nothing walkable left is removed. The tile is
// taken out and put in again either way, as a build would, so the mesh and the
// crowd's corridors go on exactly as after one.
void RetileAt(dtNavMesh& mesh, const TileGrid& g, int tx, int tz, const std::vector<Cut>& cuts,
              NavWorld::Impl& world) {
  ++world.tilesBuilt;
  // The old tile goes first because addTile refuses an occupied position. Its data was added with
  // DT_TILE_FREE_DATA, so the mesh frees it.
  if (dtTileRef old = mesh.getTileRefAt(tx, tz, 0)) mesh.removeTile(old, nullptr, nullptr);
  const rcConfig cfg = TileConfig(g, tx, tz);
  std::vector<const Cut*> reaching;
  CutsReaching(cfg, cuts, reaching);
  std::string key;
  const size_t groundPart = TileKey(g, cfg, tx, tz, reaching, key);
  unsigned char* data = nullptr;
  int size = 0;
  if (const TileData* kept = world.keptTiles.Find(key)) {
    // A kept empty tile means there is nothing to add, and the old tile is already gone.
    if (kept->empty()) return;
    size = static_cast<int>(kept->size());
    // Allocated with dtAlloc since the mesh releases the buffer with dtFree later on.
    data = static_cast<unsigned char*>(dtAlloc(kept->size(), DT_ALLOC_PERM));
    if (!data) return;
    std::memcpy(data, kept->data(), kept->size());
  } else {
    RecastBuild rb;
    const std::string groundKey = key.substr(0, groundPart);
    bool walkable;
    if (const BareGround* ground = world.keptGrounds.Find(groundKey)) {
      walkable = ground->walkable && Restore(*ground, rb);
    } else {
      walkable = BuildGround(g, cfg, rb);
      // The ground is copied here, before FinishTile cuts into it. A tile without ground is kept
      // too, as an entry that is not walkable.
      world.keptGrounds.Put(groundKey, walkable ? Keep(*rb.chf) : BareGround{});
    }
    walkable =
        walkable && FinishTile(g, cfg, tx, tz, reaching, rb, &data, &size, world.keptOutlines);
    // addTile writes its links into the data, so the cache keeps its own copy.
    world.keptTiles.Put(key, walkable ? TileData(data, data + size) : TileData{});
    if (!walkable) return;
  }
  // After a successful add the mesh owns the buffer; after a failed one it is still ours and is
  // freed here.
  if (dtStatusFailed(mesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(data);
}

}  // namespace

bool NavWorld::Build(NavMeshSurface* surface) {
  std::optional<TileGrid> grid = MakeGrid(*surface);
  if (!grid) {
    log::Write(LogLevel::Error, "NavMeshSurface '" + surface->objectName() +
                                    "': build volume is empty or too large");
    Remove(surface);
    return false;
  }
  // Collected once, then shared by both ways of building below.
  std::vector<Cut> cuts;
  CollectCuts(*surface, grid->groundY, cuts);
  // Taking the surface out also takes its agents off the crowd, so none is left standing on a mesh
  // without polygons.
  auto nothingWalkable = [&] {
    log::Write(LogLevel::Warning,
               "NavMeshSurface '" + surface->objectName() + "': nothing walkable in the volume");
    Remove(surface);
    return false;
  };

  Impl::Surface* s = impl_->FindOwner(surface);
  // Keeping the mesh object keeps the crowd that points at it, so agents go on with their
  // velocities and targets.
  if (s && s->mesh && s->grid && s->grid->SameLayout(*grid)) {
    // Same grid: every tile again, in place, and the crowd goes on.
    s->grid = std::move(grid);
    for (int tz = 0; tz < s->grid->tilesZ; ++tz)
      for (int tx = 0; tx < s->grid->tilesX; ++tx) RetileAt(*s->mesh, *s->grid, tx, tz, cuts, *impl_);
    s->dirty = false;
    s->dirtyTiles.clear();
    if (PolyCount(*s->mesh) == 0) return nothingWalkable();
    return true;
  }

  std::unique_ptr<dtNavMesh, DtNavMeshDeleter> mesh(dtAllocNavMesh());
  dtNavMeshParams params{};
  std::memcpy(params.orig, grid->orig, sizeof(params.orig));
  params.tileWidth = params.tileHeight = grid->tileWorld;
  // Tile and polygon numbers share 22 bits, which leaves the 10 salt bits Detour asks for in a
  // 32-bit reference. Nine tiles need 4 bits, so 16 tiles and 1 << 18 polygons each; a single tile
  // is raised to 1 bit.
  const int tileBits = std::max(1, static_cast<int>(std::ceil(std::log2(grid->tilesX * grid->tilesZ))));
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  if (dtStatusFailed(mesh->init(&params))) {
    log::Write(LogLevel::Error, "NavMeshSurface '" + surface->objectName() + "': mesh init failed");
    return false;
  }
  for (int tz = 0; tz < grid->tilesZ; ++tz)
    for (int tx = 0; tx < grid->tilesX; ++tx) RetileAt(*mesh, *grid, tx, tz, cuts, *impl_);
  if (PolyCount(*mesh) == 0) return nothingWalkable();

  std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query(dtAllocNavMeshQuery());
  query->init(mesh.get(), 4096);
  std::unique_ptr<dtCrowd, DtCrowdDeleter> crowd(dtAllocCrowd());
  crowd->init(kMaxAgents, 4.0f, mesh.get());
  // All agents use crowd filter 0, which is opened to every flag. An agent's own areaMask applies
  // where it is placed and when its target is looked up.
  crowd->getEditableFilter(0)->setIncludeFlags(0xffff);

  if (!s) {
    impl_->surfaces.push_back(std::make_unique<Impl::Surface>());
    s = impl_->surfaces.back().get();
    s->id = impl_->nextSurface++;
    s->owner.Reset(surface);
  }
  // Agents on the old mesh are placed again on the new one.
  for (NavMeshAgent* a : impl_->agents)
    if (a->surface_ == s->id) Unplace(a);
  // The old crowd and query are dropped before the old mesh, to which both still point. Agents had
  // to leave first, because their indices belong to the old crowd.
  s->crowd = std::move(crowd);
  s->query = std::move(query);
  s->mesh = std::move(mesh);
  s->grid = std::move(grid);
  s->dirty = false;
  s->dirtyTiles.clear();
  // Takes in agents that found no mesh before, too, and each goes to whichever surface is nearest.
  // Those with a destination have it requested again by PlaceAgent.
  for (NavMeshAgent* a : impl_->agents)
    if (a->surface_ < 0 && a->isActiveAndEnabled()) PlaceAgent(a);
  return true;
}

// Agents leave while the crowd still exists, then the surface is destroyed. They stay in the agent
// list, so Update can place them on another surface.
void NavWorld::Remove(const NavMeshSurface* surface) {
  Impl::Surface* s = impl_->FindOwner(surface);
  if (!s) return;
  for (NavMeshAgent* a : impl_->agents)
    if (a->surface_ == s->id) Unplace(a);
  std::erase_if(impl_->surfaces, [s](const auto& p) { return p.get() == s; });
}

long NavWorld::TilesBuilt() const { return impl_->tilesBuilt; }

void NavWorld::SetTileCacheLimit(size_t bytes) { impl_->SetCacheLimit(bytes); }

NavWorld::TileCacheStats NavWorld::tileCacheStats() const {
  const Impl& w = *impl_;
  return {w.keptTiles.hits(), w.keptTiles.misses(), w.keptGrounds.hits(), w.keptOutlines.hits(),
          w.keptTiles.entries() + w.keptGrounds.entries() + w.keptOutlines.entries(),
          w.keptTiles.bytes() + w.keptGrounds.bytes() + w.keptOutlines.bytes()};
}

// One entry for each grid position, row by row, so tile (tx, tz) is at tz * tilesX + tx; a tile
// that was removed gives an empty entry.
std::vector<std::vector<unsigned char>> NavWorld::TileBytes(const NavMeshSurface* surface) const {
  std::vector<std::vector<unsigned char>> tiles;
  Impl::Surface* s = impl_->FindOwner(surface);
  if (!s || !s->mesh || !s->grid) return tiles;
  const dtNavMesh& mesh = *s->mesh;
  for (int tz = 0; tz < s->grid->tilesZ; ++tz)
    for (int tx = 0; tx < s->grid->tilesX; ++tx) {
      auto& bytes = tiles.emplace_back();
      if (const dtMeshTile* t = mesh.getTileAt(tx, tz, 0); t && t->header)
        bytes.assign(t->data, t->data + t->dataSize);
    }
  return tiles;
}

bool NavWorld::HasData(const NavMeshSurface* surface) const {
  Impl::Surface* s = impl_->FindOwner(surface);
  return s && s->mesh;
}

// Only marks the surfaces; the work waits for RebuildDirty, so several changes in a row cost one
// build.
void NavWorld::ObstaclesChanged() {
  for (auto& s : impl_->surfaces) s->dirty = true;
}

void NavWorld::ObstacleSwitched(const NavMeshObstacle* obstacle, bool on) {
  Bounds footprint = ObstacleCut(*obstacle).WorldBounds();
  auto& known = impl_->obstacleFootprints;
  if (auto it = known.find(obstacle); it != known.end()) {
    // Joins the ground it stands on now with the ground it was switched on at. An obstacle enabled
    // at x = 2, moved to x = 8 and switched off dirties the tiles from 2 to 8, so the old hole
    // closes.
    footprint.Encapsulate(it->second);
    known.erase(it);
  }
  if (on) known[obstacle] = ObstacleCut(*obstacle).WorldBounds();
  for (auto& s : impl_->surfaces) {
    if (!s->grid) continue;
    int x0, z0, x1, z1;
    // The pad is 0 because TilesTouching already adds the agent radius and the border.
    s->grid->TilesTouching(footprint, 0, x0, z0, x1, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) s->dirtyTiles.emplace(x, z);
  }
}

// Brings the meshes up to date; queries and Update call it first, so a switched obstacle counts
// from the next call on.
void NavWorld::RebuildDirty() {
  std::erase_if(impl_->surfaces, [this](const auto& s) {
    if (s->owner) return false;
    // The agents are reset by hand since the crowd they were in is destroyed along with the
    // surface.
    for (NavMeshAgent* a : impl_->agents)
      if (a->surface_ == s->id) a->surface_ = -1, a->crowdIndex_ = -1;
    return true;
  });
  // Goes by index and reads the size each time, because Build can remove a surface from this
  // vector and would invalidate a range loop.
  for (size_t i = 0; i < impl_->surfaces.size(); ++i) {
    Impl::Surface* s = impl_->surfaces[i].get();
    // A disabled surface keeps its marks and is rebuilt once it is active again.
    if (!s->owner || !s->owner->isActiveAndEnabled()) continue;
    if (s->dirty) {
      Build(s->owner.get());
    } else if (!s->dirtyTiles.empty() && s->mesh && s->grid) {
      // The cuts are gathered once for all dirty tiles. This way does not count polygons, so a
      // mesh blocked entirely by obstacles stays in place and fills again when they are switched
      // off.
      std::vector<Cut> cuts;
      CollectCuts(*s->owner, s->grid->groundY, cuts);
      for (auto [x, z] : s->dirtyTiles) RetileAt(*s->mesh, *s->grid, x, z, cuts, *impl_);
      s->dirtyTiles.clear();
    }
  }
}

// --- queries ---------------------------------------------------------------------------

bool NavWorld::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  RebuildDirty();
  hit = NavMeshHit{};
  const float inf = std::numeric_limits<float>::infinity();
  // A failed search leaves position and distance infinite, so a caller comparing distances does
  // not mistake it for a near hit.
  hit.position = {inf, inf, inf};
  hit.distance = inf;
  // Written as a negation so that NaN is refused along with zero and negative distances.
  if (!(maxDistance > 0)) return false;
  dtQueryFilter filter = FilterFor(areaMask);
  // The cap keeps the search box finite when the caller passes infinity.
  const float d = std::min(maxDistance, 1e5f);
  float ext[3] = {d, d, d}, src[3], nearest[3];
  Copy(src, source);
  bool found = false;
  for (auto& s : impl_->surfaces) {
    if (!impl_->Usable(*s)) continue;
    dtPolyRef ref = 0;
    if (dtStatusFailed(s->query->findNearestPoly(src, ext, &filter, &ref, nearest)) || !ref)
      continue;
    Vector3 p = V(nearest);
    float dist = Vector3::Distance(p, source);
    // The search box is a cube and reaches past maxDistance at its corners. With a limit of 1, a
    // point off by 0.9 in both x and z lies in the box but is 1.27 away and is refused.
    if (dist > maxDistance || (found && dist >= hit.distance)) continue;
    unsigned char area = 0;
    s->mesh->getPolyArea(ref, &area);
    hit.position = p;
    hit.distance = dist;
    hit.normal = Vector3::up();
    hit.mask = area < 32 ? 1 << area : 0;
    hit.hit = found = true;
  }
  return found;
}

bool NavWorld::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
  RebuildDirty();
  path.ClearCorners();
  dtQueryFilter filter = FilterFor(areaMask);
  float ext[3] = {2, 4, 2}, src[3], dst[3], ns[3], nt[3];
  Copy(src, source);
  Copy(dst, target);
  // The start decides the surface: the one with the nearest point wins. The target is then looked
  // up on that same surface, so a path does not cross from one surface to another.
  Impl::Surface* best = nullptr;
  dtPolyRef startRef = 0;
  float bestDist = 0;
  for (auto& s : impl_->surfaces) {
    if (!impl_->Usable(*s)) continue;
    dtPolyRef ref = 0;
    float p[3];
    if (dtStatusFailed(s->query->findNearestPoly(src, ext, &filter, &ref, p)) || !ref) continue;
    float d = Vector3::Distance(V(p), source);
    if (!best || d < bestDist)
      best = s.get(), startRef = ref, bestDist = d, std::memcpy(ns, p, sizeof(ns));
  }
  if (!best) return false;
  dtPolyRef endRef = 0;
  float far[3] = {10, 10, 10};
  if (dtStatusFailed(best->query->findNearestPoly(dst, far, &filter, &endRef, nt)) || !endRef)
    return false;
  dtPolyRef polys[kMaxPath];
  int npolys = 0;
  best->query->findPath(startRef, endRef, ns, nt, &filter, polys, &npolys, kMaxPath);
  if (npolys == 0) return false;
  float end[3];
  std::memcpy(end, nt, sizeof(end));
  // findPath returns the way to the nearest polygon it could reach when the target is cut off, and
  // stops after kMaxPath polygons. In both cases the last polygon is not the target's, and the
  // path counts as partial.
  const bool complete = polys[npolys - 1] == endRef;
  // A partial path ends at the point of its last polygon nearest to the target, since the target
  // itself lies outside the corridor.
  if (!complete) best->query->closestPointOnPoly(polys[npolys - 1], nt, end, nullptr);
  float straight[kMaxPath * 3];
  int nstraight = 0;
  best->query->findStraightPath(ns, end, polys, npolys, straight, nullptr, nullptr, &nstraight,
                                kMaxPath);
  for (int i = 0; i < nstraight; ++i) path.corners_.push_back(V(straight + 3 * i));
  path.status_ = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return nstraight > 0;
}

// --- agents -----------------------------------------------------------------------------

namespace {
dtCrowdAgentParams ParamsOf(const NavMeshAgent* a) {
  dtCrowdAgentParams p{};
  p.radius = a->radius();
  p.height = a->height();
  p.maxAcceleration = a->acceleration();
  p.maxSpeed = a->speed();
  // The ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
  // units ahead to shorten its path.
  p.collisionQueryRange = a->radius() * 12.0f;
  p.pathOptimizationRange = a->radius() * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2.0f;
  p.queryFilterType = 0;
  return p;
}
}  // namespace

void NavWorld::AddAgent(NavMeshAgent* agent) {
  // Adding an agent twice is harmless: the list keeps one entry, and PlaceAgent returns at once
  // for a placed agent. An agent with no mesh in reach stays listed, and Update tries again.
  if (std::find(impl_->agents.begin(), impl_->agents.end(), agent) == impl_->agents.end())
    impl_->agents.push_back(agent);
  PlaceAgent(agent);
}

void NavWorld::RemoveAgent(NavMeshAgent* agent) {
  Unplace(agent);
  std::erase(impl_->agents, agent);
}

void NavWorld::PlaceAgent(NavMeshAgent* agent) {
  if (agent->surface_ >= 0) return;
  Vector3 pos = agent->transform()->position();
  float src[3], ext[3] = {2, agent->height(), 2};
  Copy(src, pos);
  dtQueryFilter filter = FilterFor(agent->areaMask);
  Impl::Surface* best = nullptr;
  float bestDist = 0, bestPt[3];
  for (auto& s : impl_->surfaces) {
    if (!impl_->Usable(*s)) continue;
    dtPolyRef ref = 0;
    float p[3];
    if (dtStatusFailed(s->query->findNearestPoly(src, ext, &filter, &ref, p)) || !ref) continue;
    float d = Vector3::Distance(V(p), pos);
    if (!best || d < bestDist) best = s.get(), bestDist = d, std::memcpy(bestPt, p, sizeof(bestPt));
  }
  if (!best) return;
  dtCrowdAgentParams params = ParamsOf(agent);
  // Gives -1 when the crowd already holds kMaxAgents; the agent then stays unplaced and is tried
  // again on later updates.
  int idx = best->crowd->addAgent(bestPt, &params);
  if (idx < 0) return;
  // Both must be set before the SetDestination call below, which finds the crowd through them.
  agent->surface_ = best->id;
  agent->crowdIndex_ = idx;
  agent->transform()->SetPosition(V(bestPt));
  // Read back from the transform instead of copied from bestPt, because Update compares it for
  // equality. A rounding difference would look like a move by game code and cause a warp.
  agent->written_ = agent->transform()->position();
  if (agent->hasDestination_ && !agent->isStopped_) SetDestination(agent, agent->destination_);
}

// Does nothing for an unplaced agent. The destination is left alone, so the agent resumes its
// journey when it is placed again.
void NavWorld::Unplace(NavMeshAgent* agent) {
  if (agent->surface_ < 0) return;
  if (Impl::Surface* s = impl_->Find(agent->surface_))
    if (s->crowd) s->crowd->removeAgent(agent->crowdIndex_);
  agent->surface_ = -1;
  agent->crowdIndex_ = -1;
}

void NavWorld::AgentParamsChanged(NavMeshAgent* agent) {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return;
  dtCrowdAgentParams params = ParamsOf(agent);
  s->crowd->updateAgentParameters(agent->crowdIndex_, &params);
}

bool NavWorld::AgentOnMesh(const NavMeshAgent* agent) const {
  return agent->surface_ >= 0 && impl_->Find(agent->surface_);
}

// Checks the target within 10 units on the agent's own surface and requests the move. It does not
// record the destination in the agent; resuming and placing again rely on destination_ being set
// by the caller.
bool NavWorld::SetDestination(NavMeshAgent* agent, Vector3 target) {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return false;
  float dst[3], ext[3] = {10, 10, 10}, nearest[3];
  Copy(dst, target);
  dtQueryFilter filter = FilterFor(agent->areaMask);
  dtPolyRef ref = 0;
  if (dtStatusFailed(s->query->findNearestPoly(dst, ext, &filter, &ref, nearest)) || !ref)
    return false;
  // A stopped agent accepts a reachable target without moving; StopAgent requests it when the
  // agent is released.
  if (agent->isStopped_) return true;
  return s->crowd->requestMoveTarget(agent->crowdIndex_, ref, nearest);
}

void NavWorld::ResetPath(NavMeshAgent* agent) {
  if (Impl::Surface* s = impl_->Find(agent->surface_))
    s->crowd->resetMoveTarget(agent->crowdIndex_);
}

void NavWorld::StopAgent(NavMeshAgent* agent, bool stopped) {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return;
  if (stopped) {
    s->crowd->resetMoveTarget(agent->crowdIndex_);
    dtCrowdAgent* ag = s->crowd->getEditableAgent(agent->crowdIndex_);
    // Clearing the target alone would let the agent brake to a halt; with its velocities at zero
    // it stands at once.
    std::fill(ag->vel, ag->vel + 3, 0.0f);
    std::fill(ag->nvel, ag->nvel + 3, 0.0f);
    std::fill(ag->dvel, ag->dvel + 3, 0.0f);
  } else if (agent->hasDestination_) {
    SetDestination(agent, agent->destination_);
  }
}

Vector3 NavWorld::AgentVelocity(const NavMeshAgent* agent) const {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return {};
  return V(s->crowd->getAgent(agent->crowdIndex_)->vel);
}

void NavWorld::SetAgentVelocity(NavMeshAgent* agent, Vector3 v) {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return;
  dtCrowdAgent* ag = s->crowd->getEditableAgent(agent->crowdIndex_);
  Copy(ag->vel, v);
  Copy(ag->nvel, v);
}

// An agent off the mesh has no crowd position, so its transform answers instead.
Vector3 NavWorld::AgentPosition(const NavMeshAgent* agent) const {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return agent->transform()->position();
  return V(s->crowd->getAgent(agent->crowdIndex_)->npos);
}

bool NavWorld::AgentHasPath(const NavMeshAgent* agent) const {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return false;
  const dtCrowdAgent* ag = s->crowd->getAgent(agent->crowdIndex_);
  // False while a request is still being planned, even if the agent has a destination.
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

float NavWorld::RemainingDistance(const NavMeshAgent* agent) const {
  Impl::Surface* s = impl_->Find(agent->surface_);
  // 0 also covers an agent off the mesh or without a destination, so it does not by itself mean
  // arrival.
  if (!s || !agent->hasDestination_) return 0.0f;
  const dtCrowdAgent* ag = s->crowd->getAgent(agent->crowdIndex_);
  Vector3 pos = V(ag->npos);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
    // Path still being planned, or stopped short: straight distance for now.
    Vector3 d = agent->destination_ - pos;
    // Height is dropped because the destination may lie above or below the mesh.
    d.y = 0;
    return d.magnitude();
  }
  const dtPathCorridor& c = ag->corridor;
  float straight[kMaxPath * 3];
  int n = 0;
  const dtStatus st = s->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(),
                                                 c.getPathCount(), straight, nullptr, nullptr, &n,
                                                 kMaxPath);
  if (dtStatusFailed(st) || n == 0) {
    // A corridor through a re-tiled tile, until the crowd mends it next update.
    Vector3 d = agent->destination_ - pos;
    d.y = 0;
    return d.magnitude();
  }
  // Measured corner by corner along the corridor, starting from the agent's position.
  float len = 0;
  Vector3 prev = pos;
  for (int i = 0; i < n; ++i) {
    Vector3 p = V(straight + 3 * i);
    len += Vector3::Distance(prev, p);
    prev = p;
  }
  return len;
}

bool NavWorld::Warp(NavMeshAgent* agent, Vector3 position) {
  // PlaceAgent returns early for a placed agent and reads the transform, so the agent must leave
  // the crowd and be moved before that call. When no mesh is near, it stays at the given position
  // unplaced and the result is false.
  Unplace(agent);
  agent->transform()->SetPosition(position);
  PlaceAgent(agent);
  return agent->surface_ >= 0;
}

void NavWorld::Move(NavMeshAgent* agent, Vector3 offset) {
  Impl::Surface* s = impl_->Find(agent->surface_);
  if (!s) return;
  dtCrowdAgent* ag = s->crowd->getEditableAgent(agent->crowdIndex_);
  dtPolyRef start = ag->corridor.getFirstPoly();
  if (!start) return;
  float target[3], result[3];
  Copy(target, V(ag->npos) + offset);
  dtPolyRef visited[16];
  int nvisited = 0;
  const dtQueryFilter* filter = s->crowd->getFilter(0);
  // Slides along walls instead of crossing them, so the agent may end up short of the offset.
  if (dtStatusFailed(s->query->moveAlongSurface(start, ag->npos, target, filter, result, visited,
                                                &nvisited, 16)))
    return;
  // moveAlongSurface does not follow the ground's height, so it is looked up on the last polygon
  // visited. Starting from result[1] keeps that height if the lookup fails.
  float h = result[1];
  s->query->getPolyHeight(visited[nvisited - 1], result, &h);
  result[1] = h;
  // The corridor has to move with the agent, or its first polygon would no longer be the one under
  // npos. The written position is updated too, so that Update does not take this for a move by
  // game code.
  ag->corridor.movePosition(result, s->query.get(), filter);
  std::memcpy(ag->npos, ag->corridor.getPos(), sizeof(ag->npos));
  agent->transform()->SetPosition(V(ag->npos));
  agent->written_ = agent->transform()->position();
}

void NavWorld::Update(float dt) {
  RebuildDirty();
  for (NavMeshAgent* a : impl_->agents) {
    if (!a->isActiveAndEnabled()) continue;
    if (a->surface_ < 0) {
      PlaceAgent(a);
      continue;
    }
    Vector3 p = a->transform()->position();
    // Warping enters the agent anew: it loses its velocity but keeps its destination.
    if (!(p == a->written_)) Warp(a, p);  // moved by game code
    // Arrived within the stopping distance: stop steering.
    if (a->hasDestination_ && !a->isStopped_ && a->surface_ >= 0) {
      Impl::Surface* s = impl_->Find(a->surface_);
      const dtCrowdAgent* ag = s->crowd->getAgent(a->crowdIndex_);
      Vector3 v = V(ag->vel);
      // The distance needed to brake, v * v / (2 * a). At speed 3.5 and acceleration 8 it is 12.25
      // / 16 = 0.77, so with a stopping distance of 1 the target is dropped at 1.77 left and the
      // agent rolls out near 1.
      float braking = a->acceleration_ > 0 ? v.sqrMagnitude() / (2 * a->acceleration_) : 0.0f;
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && a->stoppingDistance_ > 0 &&
          RemainingDistance(a) <= a->stoppingDistance_ + braking)
        s->crowd->resetMoveTarget(a->crowdIndex_);
    }
  }
  // With no time passed, the placing, warping and stopping above still take effect, but nothing
  // moves.
  if (dt <= 0) return;
  for (auto& s : impl_->surfaces)
    if (impl_->Usable(*s)) s->crowd->update(dt, nullptr);
  for (NavMeshAgent* a : impl_->agents) {
    if (a->surface_ < 0 || !a->isActiveAndEnabled()) continue;
    Impl::Surface* s = impl_->Find(a->surface_);
    const dtCrowdAgent* ag = s->crowd->getAgent(a->crowdIndex_);
    Transform* t = a->transform();
    t->SetPosition(V(ag->npos));
    a->written_ = t->position();
    Vector3 v = V(ag->vel);
    // Turning follows the horizontal movement, so the agent stays upright on changes of height.
    // The threshold below equals a speed of 0.01, under which the direction is too unsteady to
    // face.
    v.y = 0;
    if (a->updateRotation && v.sqrMagnitude() > 1e-4f) {
      Quaternion want = Quaternion::LookRotation(v);
      // Limits the turn for this step: an angular speed of 120 with dt 0.02 allows 2.4.
      t->SetRotation(Quaternion::RotateTowards(t->rotation(), want, a->angularSpeed_ * dt));
    }
  }
}

// --- NavMesh statics ----------------------------------------------------------------------

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
  auto* w = NavWorld::Current();
  if (!w) {
    // Without a world the hit is reset to its defaults, while a failed search in a world reports
    // infinite position and distance.
    hit = NavMeshHit{};
    return false;
  }
  return w->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask,
                            NavMeshPath& path) {
  auto* w = NavWorld::Current();
  if (!w) {
    path.ClearCorners();
    return false;
  }
  return w->CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

// Gives an area index, not a mask: "Jump" is 2 and its mask is 1 << 2 = 4. Names must match
// exactly, and -1 for an unknown name has to be checked before shifting.
int NavMesh::GetAreaFromName(std::string_view name) {
  if (name == "Walkable") return 0;
  if (name == "Not Walkable") return 1;
  if (name == "Jump") return 2;
  return -1;
}

}  // namespace platform
