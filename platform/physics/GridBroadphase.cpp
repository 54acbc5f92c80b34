#include "platform/physics/GridBroadphase.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform::physics_detail {

namespace {
constexpr int kLargeCells = 64;  // boxes over more cells are tested against everything

int CellOf(float v, float inv) {
  if (!std::isfinite(v)) return 0;  // a broken box must not span the world
  float c = std::clamp(v * inv, -1.0e6f, 1.0e6f);
  int i = static_cast<int>(c);
  return c < static_cast<float>(i) ? i - 1 : i;
}

uint64_t Key(int x, int z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x + (1 << 30))) << 32) |
         static_cast<uint32_t>(z + (1 << 30));
}

bool Overlap(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
  return a->m_aabbMin.x() <= b->m_aabbMax.x() && a->m_aabbMax.x() >= b->m_aabbMin.x() &&
         a->m_aabbMin.y() <= b->m_aabbMax.y() && a->m_aabbMax.y() >= b->m_aabbMin.y() &&
         a->m_aabbMin.z() <= b->m_aabbMax.z() && a->m_aabbMax.z() >= b->m_aabbMin.z();
}

bool FiniteBox(const btBroadphaseProxy* p) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(p->m_aabbMin[k]) || !std::isfinite(p->m_aabbMax[k])) return false;
  return true;
}

bool SelfIgnoring(const btBroadphaseProxy* p) {
  return (p->m_collisionFilterGroup & p->m_collisionFilterMask) == 0;
}

bool IsStatic(const btBroadphaseProxy* p) {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  return o && o->isStaticObject();
}

struct DropSeparated : btOverlapCallback {
  bool processOverlap(btBroadphasePair& pair) override {
    return !Overlap(pair.m_pProxy0, pair.m_pProxy1);
  }
};
}  // namespace

// Bullet's hashed pair cache, which also keeps each proxy's partners: taking a
// proxy's pairs out (an object leaving the world) then visits those pairs
// alone instead of every pair, in the same order the walk over all of them
// would, so the pairs left (and the manifolds freed) come out the same.
class GridBroadphase::PairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
      static_cast<Proxy*>(a)->partners.push_back(static_cast<Proxy*>(b));
      static_cast<Proxy*>(b)->partners.push_back(static_cast<Proxy*>(a));
    }
    return pair;
  }

  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
    if (getNumOverlappingPairs() < before) {
      Unlink(static_cast<Proxy*>(a), static_cast<Proxy*>(b));
      Unlink(static_cast<Proxy*>(b), static_cast<Proxy*>(a));
    }
    return info;
  }

  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) override {
    // The walk over all pairs cleans them in the order they are stored.
    PairsOf(static_cast<Proxy*>(proxy));
    std::sort(found_.begin(), found_.end());
    for (btBroadphasePair* pair : found_) cleanOverlappingPair(*pair, d);
  }

  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override {
    // The walk over all pairs takes out the first stored pair of the proxy,
    // moves the last pair into its place and goes on from there: always the
    // proxy's pair stored first, which is what this takes each time.
    auto* p = static_cast<Proxy*>(proxy);
    while (!p->partners.empty()) {
      PairsOf(p);
      if (found_.empty()) break;
      btBroadphasePair* first = *std::min_element(found_.begin(), found_.end());
      removeOverlappingPair(first->m_pProxy0, first->m_pProxy1, d);
    }
  }

 private:
  static void Unlink(Proxy* from, Proxy* other) {
    auto it = std::find(from->partners.begin(), from->partners.end(), other);
    if (it != from->partners.end()) from->partners.erase(it);
  }

  void PairsOf(Proxy* p) {
    found_.clear();
    for (Proxy* other : p->partners)
      if (btBroadphasePair* pair = findPair(p, other)) found_.push_back(pair);
  }

  std::vector<btBroadphasePair*> found_;
};

GridBroadphase::GridBroadphase(btOverlapFilterCallback* filter, float cellSize)
    : cache_(new PairCache()), inv_(1.0f / cellSize) {
  cache_->setOverlapFilterCallback(filter);
}

GridBroadphase::~GridBroadphase() {
  for (Proxy* p : proxies_) delete p;
  for (Proxy* p : spare_) delete p;
  delete cache_;
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                               int, void* userPtr, int group, int mask,
                                               btDispatcher*) {
  Proxy* p = nullptr;
  if (spare_.empty()) {
    p = new Proxy(aabbMin, aabbMax, userPtr, group, mask);
  } else {
    // Objects that leave and join again (pooled bullets) reuse a proxy's room.
    p = spare_.back();
    spare_.pop_back();
    std::vector<Proxy*> partners = std::move(p->partners);  // empty, with its room
    p->~Proxy();
    ::new (p) Proxy(aabbMin, aabbMax, userPtr, group, mask);
    p->partners = std::move(partners);
    p->partners.clear();
  }
  p->m_uniqueId = nextId_++;
  p->index = proxies_.size();
  proxies_.push_back(p);
  if (cellsValid_) MarkOutside(p);
  return p;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  cache_->removeOverlappingPairsContainingProxy(p, dispatcher);
  Unlist(p);
  Proxy* last = proxies_.back();
  proxies_[p->index] = last;
  last->index = p->index;
  proxies_.pop_back();
  spare_.push_back(p);
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                             const btVector3& aabbMax, btDispatcher*) {
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  auto* p = static_cast<Proxy*>(proxy);
  p->cellsStale = true;
  if (!cellsValid_ || p->outsideSlot != kNone) return;
  // A box that left the cells it was sorted into is tested apart until the next build.
  if (!FiniteBox(p) || CellOf(aabbMin.x(), inv_) < p->minX || CellOf(aabbMax.x(), inv_) > p->maxX ||
      CellOf(aabbMin.z(), inv_) < p->minZ || CellOf(aabbMax.z(), inv_) > p->maxZ)
    MarkOutside(p);
}

void GridBroadphase::MarkOutside(Proxy* p) {
  if (p->outsideSlot != kNone) return;
  size_t list = 0;
  while (list < outside_.size() && outside_[list].group != p->m_collisionFilterGroup) ++list;
  if (list == outside_.size()) outside_.push_back({p->m_collisionFilterGroup, {}});
  std::vector<Proxy*>& proxies = outside_[list].proxies;
  p->outsideList = list;
  p->outsideSlot = proxies.size();
  proxies.push_back(p);
}

void GridBroadphase::Unlist(Proxy* p) {
  if (p->gridSlot < snapshot_.size() && snapshot_[p->gridSlot] == p) snapshot_[p->gridSlot] = nullptr;
  if (p->outsideSlot != kNone) {
    std::vector<Proxy*>& proxies = outside_[p->outsideList].proxies;
    Proxy* last = proxies.back();
    proxies[p->outsideSlot] = last;
    last->outsideSlot = p->outsideSlot;
    proxies.pop_back();
    p->outsideSlot = p->outsideList = kNone;
  }
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                             btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                             btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) {
  auto test = [&](Proxy* p) {
    if (Filtered(p)) return;
    btScalar param = 1;
    btVector3 normal;
    if (btRayAabb(rayFrom, rayTo, p->m_aabbMin - aabbMax, p->m_aabbMax - aabbMin, param, normal) ||
        TestPointAgainstAabb2(p->m_aabbMin - aabbMax, p->m_aabbMax - aabbMin, rayFrom))
      callback.process(p);
  };
  if (GatherAlong(rayFrom, rayTo, aabbMin, aabbMax)) {
    for (Proxy* p : candidates_) test(p);
    return;
  }
  for (size_t i = 0; i < proxies_.size(); ++i) test(proxies_[i]);
}

bool GridBroadphase::GatherAlong(const btVector3& from, const btVector3& to,
                                 const btVector3& aabbMin, const btVector3& aabbMax) {
  if (!cellsValid_) return false;
  float reach = 0;
  for (int k = 0; k < 3; ++k) {
    for (float v : {from[k], to[k], aabbMin[k], aabbMax[k]}) {
      if (!std::isfinite(v)) return false;
      reach = std::max(reach, std::fabs(v));
    }
  }
  if (reach > 1.0e5f) return false;
  const float cell = 1.0f / inv_;
  // The region swept is the segment from-to plus the box aabbMin..aabbMax; it
  // is widened a little so that rounding never leaves a touched cell out.
  const float slack = 1.0e-4f * (cell + reach);
  const float dx = to.x() - from.x(), dz = to.z() - from.z();
  const int hiX = denseLoX_ + denseWidth_ - 1, hiZ = denseLoZ_ + denseDepth_ - 1;
  const int cx0 = std::max(denseLoX_, CellOf(std::min(from.x(), to.x()) + aabbMin.x() - slack, inv_));
  const int cx1 = std::min(hiX, CellOf(std::max(from.x(), to.x()) + aabbMax.x() + slack, inv_));
  if (++rayStamp_ == 0) {
    for (Proxy* p : proxies_) p->rayStamp = 0;
    rayStamp_ = 1;
  }
  candidates_.clear();
  size_t visited = 0;
  for (int cx = cx0; cx <= cx1; ++cx) {
    // The part of the segment whose swept box reaches into this column.
    const float sx0 = static_cast<float>(cx) * cell - slack - aabbMax.x();
    const float sx1 = static_cast<float>(cx + 1) * cell + slack - aabbMin.x();
    float t0 = 0, t1 = 1;
    if (dx != 0) {
      float a = (sx0 - from.x()) / dx, b = (sx1 - from.x()) / dx;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a), t1 = std::min(t1, b);
      if (t0 > t1) continue;
    } else if (from.x() < sx0 || from.x() > sx1) {
      continue;
    }
    const float za = from.z() + dz * t0, zb = from.z() + dz * t1;
    const int cz0 = std::max(denseLoZ_, CellOf(std::min(za, zb) + aabbMin.z() - slack, inv_));
    const int cz1 = std::min(hiZ, CellOf(std::max(za, zb) + aabbMax.z() + slack, inv_));
    if (cz0 > cz1) continue;
    visited += static_cast<size_t>(cz1 - cz0 + 1);
    if (visited > proxies_.size()) return false;  // testing every box is cheaper
    for (uint64_t c = CellIndex(cx, cz0), end = CellIndex(cx, cz1) + 1; c < end; ++c)
      for (size_t k = counts_[c]; k < counts_[c + 1]; ++k) {
        // A cell holds its boxes by group (a proxy keeps the group it was
        // made with): a group the filter turns down is passed as a block.
        if (filtered_ && (entries_[k].group & filterMask_) == 0) {
          k = runEnd_[k] - 1;
          continue;
        }
        Proxy* p = snapshot_[entries_[k].proxy];
        if (!p || p->rayStamp == rayStamp_ || Filtered(p)) continue;
        p->rayStamp = rayStamp_;
        candidates_.push_back(p);
      }
  }
  for (const OutsideList& list : outside_) {
    if (filtered_ && (list.group & filterMask_) == 0) continue;
    for (Proxy* p : list.proxies)
      if (p->rayStamp != rayStamp_ && !Filtered(p)) {
        p->rayStamp = rayStamp_;
        candidates_.push_back(p);
      }
  }
  // In the order a test of every box would meet them.
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Proxy* a, const Proxy* b) { return a->index < b->index; });
  return true;
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                              btBroadphaseAabbCallback& callback) {
  for (size_t i = 0; i < proxies_.size(); ++i) {
    Proxy* p = proxies_[i];
    if (TestAabbAgainstAabb2(aabbMin, aabbMax, p->m_aabbMin, p->m_aabbMax)) callback.process(p);
  }
}

uint64_t GridBroadphase::CellIndex(int x, int z) const {
  if (dense_)
    return static_cast<uint64_t>(x - denseLoX_) * static_cast<uint64_t>(denseDepth_) +
           static_cast<uint64_t>(z - denseLoZ_);
  return Key(x, z);
}

void GridBroadphase::Consider(Proxy* a, Proxy* b) {
  // Objects carry their layer bits as group and the layers they meet as mask.
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
      (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
    return;
  if (!Overlap(a, b) || (a->fixed && b->fixed)) return;
  if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
  cache_->addOverlappingPair(a, b);  // the filter decides; existing pairs are kept
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  DropSeparated drop;
  cache_->processAllOverlappingPairs(&drop, dispatcher);

  entries_.clear();
  large_.clear();
  moving_.clear();
  int loX = 0, hiX = -1, loZ = 0, hiZ = -1;
  for (size_t i = 0; i < proxies_.size(); ++i) {
    Proxy* p = proxies_[i];
    // The cells follow from the box alone; most boxes (the statics) keep theirs.
    if (p->cellsStale) {
      p->minX = CellOf(p->m_aabbMin.x(), inv_);
      p->maxX = CellOf(p->m_aabbMax.x(), inv_);
      p->minZ = CellOf(p->m_aabbMin.z(), inv_);
      p->maxZ = CellOf(p->m_aabbMax.z(), inv_);
      long cells = static_cast<long>(p->maxX - p->minX + 1) * (p->maxZ - p->minZ + 1);
      p->large = cells > kLargeCells;
      p->finite = FiniteBox(p);
      p->cellsStale = false;
    }
    p->fixed = IsStatic(p);
    if (!p->fixed) moving_.push_back(p);
    if (p->large) {
      large_.push_back(p);
      continue;
    }
    if (hiX < loX) loX = p->minX, hiX = p->maxX, loZ = p->minZ, hiZ = p->maxZ;
    loX = std::min(loX, p->minX), hiX = std::max(hiX, p->maxX);
    loZ = std::min(loZ, p->minZ), hiZ = std::max(hiZ, p->maxZ);
  }
  const long width = hiX - loX + 1, depth = hiZ - loZ + 1;
  // A bounded floor gets a dense grid filled by counting; far-flung boxes fall
  // back to sorting cell keys.
  dense_ = width > 0 && depth > 0 && width * depth <= (1 << 20);
  denseLoX_ = loX, denseLoZ_ = loZ, denseDepth_ = static_cast<int>(depth);
  denseWidth_ = static_cast<int>(width);
  // Ray tests until the next build read these cells.
  cellsValid_ = dense_;
  for (OutsideList& list : outside_) list.proxies.clear();
  if (dense_)
    snapshot_ = proxies_;
  else
    snapshot_.clear();
  for (size_t i = 0; i < proxies_.size(); ++i) {
    Proxy* p = proxies_[i];
    p->gridSlot = dense_ ? i : kNone;
    p->outsideSlot = p->outsideList = kNone;
    if (dense_ && (p->large || !p->finite)) MarkOutside(p);
  }
  if (dense_) {
    const size_t ncells = static_cast<size_t>(width * depth);
    counts_.assign(ncells + 1, 0);
    for (Proxy* p : proxies_) {
      if (p->large) continue;
      for (int x = p->minX; x <= p->maxX; ++x)
        for (int z = p->minZ; z <= p->maxZ; ++z) ++counts_[CellIndex(x, z) + 1];
    }
    for (size_t c = 0; c < ncells; ++c) counts_[c + 1] += counts_[c];
    entries_.resize(counts_[ncells]);
    fill_.assign(counts_.begin(), counts_.end() - 1);
    // Within a cell, boxes of one group sit together, so a group that never
    // meets itself (the bullets) is skipped as a block: filling the cells in
    // the order of (group, index) leaves every cell sorted that way.
    // That order depends only on each index's group, so it is sorted again
    // only when a proxy came, went or changed its group.
    bool sameGroups = byGroupKeys_.size() == proxies_.size();
    for (size_t i = 0; sameGroups && i < proxies_.size(); ++i)
      sameGroups = byGroupKeys_[i] == proxies_[i]->m_collisionFilterGroup;
    if (!sameGroups) {
      byGroupKeys_.resize(proxies_.size());
      for (size_t i = 0; i < proxies_.size(); ++i) byGroupKeys_[i] = proxies_[i]->m_collisionFilterGroup;
      byGroup_.resize(proxies_.size());
      for (size_t i = 0; i < proxies_.size(); ++i) byGroup_[i] = static_cast<uint32_t>(i);
      std::sort(byGroup_.begin(), byGroup_.end(), [this](uint32_t a, uint32_t b) {
        const int ga = byGroupKeys_[a], gb = byGroupKeys_[b];
        return ga != gb ? ga < gb : a < b;
      });
    }
    for (uint32_t i : byGroup_) {
      Proxy* p = proxies_[i];
      if (p->large) continue;
      for (int x = p->minX; x <= p->maxX; ++x)
        for (int z = p->minZ; z <= p->maxZ; ++z) {
          uint64_t c = CellIndex(x, z);
          entries_[fill_[c]++] = {c, p->m_collisionFilterGroup, i, p->fixed, SelfIgnoring(p)};
        }
    }
  } else {
    for (size_t i = 0; i < proxies_.size(); ++i) {
      Proxy* p = proxies_[i];
      if (p->large) continue;
      for (int x = p->minX; x <= p->maxX; ++x)
        for (int z = p->minZ; z <= p->maxZ; ++z)
          entries_.push_back({CellIndex(x, z), p->m_collisionFilterGroup, static_cast<uint32_t>(i),
                              p->fixed, SelfIgnoring(p)});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.cell != b.cell) return a.cell < b.cell;
      if (a.group != b.group) return a.group < b.group;
      return a.proxy < b.proxy;
    });
  }
  runEnd_.resize(entries_.size());
  nextMoving_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size();) {
    size_t j = i;
    while (j < entries_.size() && entries_[j].cell == entries_[i].cell) ++j;
    // Where each entry's group run in this cell ends, and where the first
    // box that is not a static sits from each entry on.
    for (size_t k = j; k-- > i;) {
      runEnd_[k] = k + 1 < j && entries_[k + 1].group == entries_[k].group ? runEnd_[k + 1] : k + 1;
      nextMoving_[k] = !entries_[k].fixed ? k : k + 1 < j ? nextMoving_[k + 1] : j;
    }
    // Most cells of a floor hold statics alone, and two statics never pair.
    if (nextMoving_[i] == j) {
      i = j;
      continue;
    }
    for (size_t a = i; a < j; ++a) {
      const size_t groupEnd = runEnd_[a];  // end of the run of a's group in this cell
      const Entry& ea = entries_[a];
      Proxy* pa = nullptr;  // read only once a box to pair with turns up
      // A cell holds its boxes by (group, index): a group that never meets
      // itself skips the rest of its run at once, and so does a run of a
      // group that a's layers never meet (the other side's bullets).
      for (size_t b = ea.selfIgnoring ? groupEnd : a + 1; b < j; ++b) {
        // Two statics never pair: a static passes the statics after it at once.
        if (ea.fixed && (b = nextMoving_[b]) >= j) break;
        const Entry& eb = entries_[b];
        if (!pa) pa = proxies_[ea.proxy];
        if ((eb.group & pa->m_collisionFilterMask) == 0) {
          b = runEnd_[b] - 1;
          continue;
        }
        Proxy* pb = proxies_[eb.proxy];
        if ((pa->m_collisionFilterGroup & pb->m_collisionFilterMask) == 0) continue;
        // A pair sharing several cells is handled once, in its first shared cell.
        uint64_t first = CellIndex(std::max(pa->minX, pb->minX), std::max(pa->minZ, pb->minZ));
        if (first == entries_[i].cell) Consider(pa, pb);
      }
    }
    i = j;
  }
  for (Proxy* big : large_)
    for (Proxy* p : big->fixed ? moving_ : proxies_)
      if (p != big && !(big->fixed && p->fixed) && (!p->large || p->index > big->index))
        Consider(big, p);
}

btOverlappingPairCache* GridBroadphase::getOverlappingPairCache() { return cache_; }
const btOverlappingPairCache* GridBroadphase::getOverlappingPairCache() const { return cache_; }

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  aabbMax.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
}

}  // namespace platform::physics_detail
