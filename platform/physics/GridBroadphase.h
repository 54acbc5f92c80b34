#pragma once
// Broadphase for flat game floors: every step it sorts the boxes of all
// objects into square cells of the ground plane and pairs the boxes that
// share a cell. Unlike a tree it costs nothing to keep up to date, which
// suits a floor where hundreds of bodies move every step.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace platform::physics_detail {

class GridBroadphase : public btBroadphaseInterface {
 public:
  explicit GridBroadphase(btOverlapFilterCallback* filter, float cellSize = 2.0f);
  ~GridBroadphase() override;
  GridBroadphase(const GridBroadphase&) = delete;
  GridBroadphase& operator=(const GridBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // Ray and sweep tests made on behalf of an object with this filter group
  // and mask (a body's continuous-detection sweeps) leave out the boxes the
  // two would not meet: the sweep's own callback turns those down first, so
  // the answer is the same, but a crowd of bullets costs nothing to pass by.
  void SetSweepFilter(int group, int mask) {
    filtered_ = true;
    filterGroup_ = group;
    filterMask_ = mask;
  }
  void ClearSweepFilter() { filtered_ = false; }

 private:
  struct Proxy : btBroadphaseProxy {
    using btBroadphaseProxy::btBroadphaseProxy;
    size_t index = 0;
    int minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // cells covered this step
    bool large = false;
    bool finite = true;
    bool cellsStale = true;      // the box was set since its cells were worked out
    bool fixed = false;          // a static object, as of the last build
    size_t gridSlot = kNone;     // place in the last build's snapshot
    size_t outsideSlot = kNone;  // place in its outside list
    size_t outsideList = kNone;  // which outside list holds it
    uint32_t rayStamp = 0;
    // The proxies this one has a pair with, so that its pairs are found
    // without a walk over every pair.
    std::vector<Proxy*> partners;
  };
  class PairCache;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Entry {
    uint64_t cell;
    int group;
    uint32_t proxy;
    // Copied from the proxy, so that a cell's statics are passed over
    // without reading their proxies.
    bool fixed;
    bool selfIgnoring;  // its group is not in its mask
  };
  void Consider(Proxy* a, Proxy* b);
  bool Filtered(const Proxy* p) const {
    return filtered_ && ((p->m_collisionFilterGroup & filterMask_) == 0 ||
                         (filterGroup_ & p->m_collisionFilterMask) == 0);
  }
  uint64_t CellIndex(int x, int z) const;
  void MarkOutside(Proxy* p);
  void Unlist(Proxy* p);
  // The boxes the swept box may touch, by the cells it crosses; false when
  // testing every box is the cheaper or the only sound answer.
  bool GatherAlong(const btVector3& from, const btVector3& to, const btVector3& aabbMin,
                   const btVector3& aabbMax);

  PairCache* cache_;
  std::vector<Proxy*> proxies_;
  std::vector<Entry> entries_;
  std::vector<size_t> counts_, fill_, runEnd_, nextMoving_;
  std::vector<uint32_t> byGroup_;
  std::vector<int> byGroupKeys_;  // each proxy's group when byGroup_ was sorted
  bool dense_ = false;
  int denseLoX_ = 0, denseLoZ_ = 0, denseDepth_ = 1, denseWidth_ = 1;
  std::vector<Proxy*> large_;
  std::vector<Proxy*> moving_;  // the boxes that are not statics, in index order
  std::vector<Proxy*> spare_;  // destroyed proxies, kept for the next ones made
  // Ray tests between two builds: the cells of the last build hold each box
  // that stayed inside the cells it had then; new, large and strayed boxes
  // are listed apart and tested one by one. They are listed by group, as the
  // cells hold them, so that a sweep passes by a whole crowd of bullets that
  // left their cells (a tenth of them every step) without reading each.
  struct OutsideList {
    int group;
    std::vector<Proxy*> proxies;
  };
  bool cellsValid_ = false;
  std::vector<Proxy*> snapshot_;  // proxies_ at the build; null once destroyed
  std::vector<OutsideList> outside_;
  std::vector<Proxy*> candidates_;
  uint32_t rayStamp_ = 0;
  bool filtered_ = false;
  int filterGroup_ = 0, filterMask_ = 0;
  float inv_;
  int nextId_ = 1;
};

}  // namespace platform::physics_detail
