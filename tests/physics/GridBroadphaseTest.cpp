// Ray and sweep tests of the grid broadphase read the cells of the last build
// while boxes move, appear and go between builds. Whatever the cells hold,
// a test must hand the callback the same boxes, in the same order, as a test
// of every box would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/physics/GridBroadphase.h"

namespace {

using platform::physics_detail::GridBroadphase;

struct Recorder : btBroadphaseRayCallback {
  std::vector<const btBroadphaseProxy*> seen;
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(proxy);
    return true;
  }
};

struct Sweep {
  btVector3 from, to, boxMin, boxMax;
};

class GridRays : public ::testing::Test {
 protected:
  GridRays() : dispatcher_(&config_), grid_(nullptr) {}

  btBroadphaseProxy* Add(btVector3 center, btVector3 half) {
    // Group 1 meeting nothing: the builds pair no boxes, the cells still fill.
    btBroadphaseProxy* p =
        grid_.createProxy(center - half, center + half, 0, nullptr, 1, 0, &dispatcher_);
    live_.push_back(p);
    return p;
  }
  void Remove(size_t i) {
    grid_.destroyProxy(live_[i], &dispatcher_);
    live_[i] = live_.back();  // the broadphase keeps its boxes in this order
    live_.pop_back();
  }
  void Move(btBroadphaseProxy* p, btVector3 by) {
    grid_.setAabb(p, p->m_aabbMin + by, p->m_aabbMax + by, &dispatcher_);
  }
  void Build() { grid_.calculateOverlappingPairs(&dispatcher_); }

  std::vector<const btBroadphaseProxy*> EveryBox(const Sweep& s) const {
    std::vector<const btBroadphaseProxy*> out;
    for (const btBroadphaseProxy* p : live_) {
      btScalar param = 1;
      btVector3 normal;
      btVector3 lo = p->m_aabbMin - s.boxMax, hi = p->m_aabbMax - s.boxMin;
      if (btRayAabb(s.from, s.to, lo, hi, param, normal) || TestPointAgainstAabb2(lo, hi, s.from))
        out.push_back(p);
    }
    return out;
  }
  void ExpectAsEveryBox(const std::vector<Sweep>& sweeps, const char* when) {
    size_t hits = 0;
    for (size_t i = 0; i < sweeps.size(); ++i) {
      const Sweep& s = sweeps[i];
      Recorder r;
      grid_.rayTest(s.from, s.to, r, s.boxMin, s.boxMax);
      auto expected = EveryBox(s);
      hits += expected.size();
      ASSERT_EQ(r.seen, expected) << when << ", sweep " << i << " from (" << s.from.x() << ", "
                                  << s.from.z() << ") to (" << s.to.x() << ", " << s.to.z()
                                  << ")";
    }
    EXPECT_GT(hits, sweeps.size() / 4) << when << ": the sweeps should meet boxes";
  }

  // Rays of every kind over a floor of about 60 by 60.
  std::vector<Sweep> Sweeps(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-35, 35), len(-6, 6), ext(0, 1.5f);
    std::vector<Sweep> out;
    const btVector3 none(0, 0, 0);
    for (int i = 0; i < 300; ++i) {
      btVector3 a(pos(rng), pos(rng) * 0.05f, pos(rng));
      btVector3 shortTo = a + btVector3(len(rng), len(rng) * 0.1f, len(rng));
      btVector3 e(ext(rng), ext(rng), ext(rng));
      out.push_back({a, shortTo, none, none});                       // a bullet's ray
      out.push_back({a, shortTo, -e, e});                            // a sphere's sweep
      out.push_back({a, a + btVector3(pos(rng) * 3, -1, pos(rng) * 3), none, none});  // long
      out.push_back({a, a + btVector3(0, -5, 0), -e, e});            // straight down
      float edge = std::round(a.x() / 2) * 2;                        // along a cell edge
      out.push_back({btVector3(edge, 0, a.z()), btVector3(edge, 0, a.z() + len(rng)), none, none});
    }
    // From a camera far above and behind, through the whole floor and beyond it.
    for (int i = 0; i < 40; ++i)
      out.push_back({btVector3(0, 40, -60), btVector3(pos(rng) * 8, -400, 500), none, none});
    // Wholly outside the floor, and a ray of no length inside a box.
    out.push_back({btVector3(500, 0, 500), btVector3(520, 0, 530), none, none});
    out.push_back({live_.front()->m_aabbMin, live_.front()->m_aabbMin, none, none});
    return out;
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  GridBroadphase grid_;
  std::vector<btBroadphaseProxy*> live_;
};

TEST_F(GridRays, SweepsMeetWhatATestOfEveryBoxMeetsWhileBoxesMoveAppearAndGo) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> pos(-30, 30), half(0.1f, 1.6f), unit(0, 1);
  for (int i = 0; i < 400; ++i) Add({pos(rng), 0, pos(rng)}, {half(rng), half(rng), half(rng)});
  Add({0, -1, 0}, {30, 1, 30});  // the ground, wider than the cells take in
  Add({-20, 2, 10}, {12, 1, 0.5f});

  ExpectAsEveryBox(Sweeps(rng), "before any build");
  for (int round = 0; round < 3; ++round) {
    Build();
    ExpectAsEveryBox(Sweeps(rng), "right after a build");
    // Between builds: some boxes move a little, some far; some are born, some go.
    for (btBroadphaseProxy* p : live_) {
      float u = unit(rng);
      if (u < 0.3f) Move(p, {half(rng) - 0.8f, 0, half(rng) - 0.8f});
      else if (u < 0.4f) Move(p, {pos(rng) * 0.5f, 0, pos(rng) * 0.5f});
    }
    for (int i = 0; i < 30; ++i) Remove(static_cast<size_t>(unit(rng) * 0.999f * live_.size()));
    for (int i = 0; i < 30; ++i) Add({pos(rng), 0, pos(rng)}, {half(rng), half(rng), half(rng)});
    // A box grown past the large size.
    grid_.setAabb(live_[3], live_[3]->m_aabbMin - btVector3(15, 0, 15),
                  live_[3]->m_aabbMax + btVector3(15, 0, 15), &dispatcher_);
    ExpectAsEveryBox(Sweeps(rng), "between builds");
  }
}

TEST_F(GridRays, ABoxThatMovedIntoAnEmptyPartOfTheFloorIsStillHit) {
  btBroadphaseProxy* runner = Add({-10, 0, -10}, {0.5f, 0.5f, 0.5f});
  Add({10, 0, 10}, {0.5f, 0.5f, 0.5f});
  for (int i = 0; i < 60; ++i)  // enough boxes that the cells are worth walking
    Add({-10.0f + static_cast<float>(i % 8), 0, 4.0f + static_cast<float>(i / 8)}, {0.2f, 0.2f, 0.2f});
  Build();
  Move(runner, {20, 0, 8});  // to (10, -2): cells no box held at the build
  Recorder r;
  grid_.rayTest({10, 0, -5}, {10, 0, 0}, r, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(r.seen, std::vector<const btBroadphaseProxy*>{runner});
  Remove(0);  // the last box takes the runner's place in the broadphase's list  // and once gone it is never handed out
  Recorder after;
  grid_.rayTest({10, 0, -5}, {10, 0, 0}, after, {0, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(after.seen.empty());
}

// A build offers the pair cache every pair of boxes that may meet, once, and
// the order of those offers decides the order of new pairs and with it the
// order of the whole step. Whatever changed since the last build, a build must
// offer the same pairs, in the same order, as a broadphase built afresh from
// the same boxes.
struct Offers : btOverlapFilterCallback {
  mutable std::vector<std::pair<const void*, const void*>> seen;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    seen.push_back(std::minmax<const void*>(a->m_clientObject, b->m_clientObject));
    return true;
  }
};

struct Thing {
  btCollisionObject obj;
  btVector3 lo, hi;
  int group = 1, mask = -1;
  btBroadphaseProxy* proxy = nullptr;
};

class GridPairs : public ::testing::Test {
 protected:
  GridPairs() : dispatcher_(&config_), grid_(&offers_) {}
  ~GridPairs() override {
    for (auto& t : live_) grid_.destroyProxy(t->proxy, &dispatcher_);
  }

  // Statics (group 1), bodies (group 2) and bullets (group 4, which meet no
  // other bullet) crowded onto a small floor, so that cells hold several.
  void Add(int group, bool fixed) {
    std::uniform_real_distribution<float> pos(-8, 8), half(0.2f, 2.5f);
    auto t = std::make_unique<Thing>();
    const btVector3 c(pos(rng_), 0, pos(rng_)), h(half(rng_), 0.5f, half(rng_));
    t->lo = c - h;
    t->hi = c + h;
    t->group = group;
    t->mask = group == 4 ? ~4 : -1;
    t->obj.setCollisionFlags(fixed ? btCollisionObject::CF_STATIC_OBJECT : 0);
    t->proxy = grid_.createProxy(t->lo, t->hi, 0, &t->obj, t->group, t->mask, &dispatcher_);
    live_.push_back(std::move(t));
  }
  void Remove(size_t i) {
    grid_.destroyProxy(live_[i]->proxy, &dispatcher_);
    live_[i] = std::move(live_.back());  // the broadphase keeps its boxes in this order
    live_.pop_back();
  }

  void MoveOnto(size_t mover, size_t target) {
    const btBroadphaseProxy* t = live_[target]->proxy;
    const btVector3 half(0.3f, 0.5f, 0.3f), at = (t->m_aabbMin + t->m_aabbMax) * 0.5f;
    grid_.setAabb(live_[mover]->proxy, at - half, at + half, &dispatcher_);
  }

  std::vector<std::pair<const void*, const void*>> Build() {
    offers_.seen.clear();
    grid_.calculateOverlappingPairs(&dispatcher_);
    return offers_.seen;
  }
  // Every pair that may meet, by testing each box against each other box.
  std::vector<std::pair<const void*, const void*>> EveryMeetingPair() const {
    std::vector<std::pair<const void*, const void*>> out;
    for (size_t i = 0; i < live_.size(); ++i)
      for (size_t j = i + 1; j < live_.size(); ++j) {
        const btBroadphaseProxy *a = live_[i]->proxy, *b = live_[j]->proxy;
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
          continue;
        if (live_[i]->obj.isStaticObject() && live_[j]->obj.isStaticObject()) continue;
        if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) continue;
        out.push_back(std::minmax<const void*>(a->m_clientObject, b->m_clientObject));
      }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::vector<std::pair<const void*, const void*>> BuildAfresh() {
    Offers offers;
    GridBroadphase fresh(&offers);
    std::vector<btBroadphaseProxy*> made;
    for (auto& t : live_) {
      btBroadphaseProxy* p = fresh.createProxy(t->proxy->m_aabbMin, t->proxy->m_aabbMax, 0,
                                               &t->obj, t->proxy->m_collisionFilterGroup,
                                               t->proxy->m_collisionFilterMask, &dispatcher_);
      made.push_back(p);
    }
    fresh.calculateOverlappingPairs(&dispatcher_);
    for (btBroadphaseProxy* p : made) fresh.destroyProxy(p, &dispatcher_);
    return offers.seen;
  }

  std::mt19937 rng_{8};
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  Offers offers_;
  GridBroadphase grid_;
  std::vector<std::unique_ptr<Thing>> live_;
};

TEST_F(GridPairs, EachBuildOffersThePairsInTheOrderAFreshBuildDoes) {
  for (int i = 0; i < 30; ++i) Add(1, true);
  for (int i = 0; i < 12; ++i) Add(2, false);
  for (int i = 0; i < 16; ++i) Add(4, false);
  std::uniform_real_distribution<float> step(-0.6f, 0.6f);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing changed", [] {}},
      {"the bodies moved",
       [&] {
         for (auto& t : live_)
           if (!t->obj.isStaticObject()) {
             const btVector3 by(step(rng_), 0, step(rng_));
             grid_.setAabb(t->proxy, t->proxy->m_aabbMin + by, t->proxy->m_aabbMax + by, &dispatcher_);
           }
       }},
      // Far moves, onto another box: the pair is new and shares none of the old cells.
      {"a body jumped onto another body", [&] { MoveOnto(30, 40); }},
      {"a static moved onto a body", [&] { MoveOnto(7, 33); }},
      {"a bullet went", [&] { Remove(live_.size() - 5); }},
      {"a static went, the last box taking its place", [&] { Remove(3); }},
      {"a bullet came", [&] { Add(4, false); }},
      {"a body went and a bullet came", [&] { Remove(35); Add(4, false); }},
      {"a bullet went and a body came", [&] { Remove(live_.size() - 2); Add(2, false); }},
      {"a bullet changed its group in place", [&] { live_[45]->proxy->m_collisionFilterGroup = 1; }},
      {"a body became static", [&] { live_[32]->obj.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT); }},
      {"a static became a body", [&] { live_[0]->obj.setCollisionFlags(0); }},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& [what, change] : changes) {
      change();
      const auto built = Build();
      ASSERT_FALSE(built.empty()) << what;
      ASSERT_EQ(built, BuildAfresh()) << what << ", round " << round;
      auto each = built;
      std::sort(each.begin(), each.end());
      ASSERT_EQ(each, EveryMeetingPair()) << what << ", round " << round;
    }
}

}  // namespace

namespace {

// A body's continuous-detection sweep is answered with its filter set: the
// boxes it hands over are those a plain sweep hands over, less the ones the
// body's group and mask never meet.
TEST_F(GridRays, AFilteredSweepMeetsWhatAPlainOneMeetsLessWhatItsBodyNeverMeets) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-20, 20), half(0.1f, 1.2f), unit(0, 1);
  // Two crowds of bullets that ignore each other, walls and targets.
  const int groups[] = {1 << 8, 1 << 9, 1 << 10, 1 << 12};
  const int masks[] = {~((1 << 8) | (1 << 9)), ~((1 << 8) | (1 << 9) | (1 << 12)), -1, ~(1 << 9)};
  auto add = [&](int kind) {
    const btVector3 c(pos(rng), 0, pos(rng)), h(half(rng), half(rng), half(rng));
    live_.push_back(grid_.createProxy(c - h, c + h, 0, nullptr, groups[kind], masks[kind], &dispatcher_));
  };
  for (int i = 0; i < 300; ++i) add(i % 4 == 3 ? 2 + i % 2 : i % 2);
  auto filteredAsExpected = [&](const char* when) {
    size_t passedBy = 0;
    for (int kind : {0, 1}) {
      grid_.SetSweepFilter(groups[kind], masks[kind]);
      for (const Sweep& s : Sweeps(rng)) {
        Recorder r;
        grid_.rayTest(s.from, s.to, r, s.boxMin, s.boxMax);
        std::vector<const btBroadphaseProxy*> expected;
        for (const btBroadphaseProxy* p : EveryBox(s))
          if ((p->m_collisionFilterGroup & masks[kind]) != 0 && (groups[kind] & p->m_collisionFilterMask) != 0)
            expected.push_back(p);
          else
            ++passedBy;
        ASSERT_EQ(r.seen, expected) << when << ", a sweep of kind " << kind;
      }
    }
    grid_.ClearSweepFilter();
    EXPECT_GT(passedBy, 100u) << when << ": the filter should pass boxes by";
    // Cleared, a sweep meets every box again.
    for (const Sweep& s : Sweeps(rng)) {
      Recorder r;
      grid_.rayTest(s.from, s.to, r, s.boxMin, s.boxMax);
      ASSERT_EQ(r.seen, EveryBox(s)) << when << ", after the filter was cleared";
    }
  };
  filteredAsExpected("before any build");
  Build();
  filteredAsExpected("right after a build");
  for (btBroadphaseProxy* p : live_)
    if (unit(rng) < 0.4f) Move(p, {half(rng) - 0.6f, 0, half(rng) - 0.6f});
  for (int i = 0; i < 20; ++i) Remove(static_cast<size_t>(unit(rng) * 0.999f * live_.size()));
  for (int i = 0; i < 20; ++i) add(i % 4);
  filteredAsExpected("between builds");
}

// Taking out the pairs of a box that leaves visits only that box's pairs, and
// must leave the pair list just as Bullet's walk over every pair leaves it:
// the order of the pairs is the order of the next step's work.
TEST_F(GridPairs, ABoxLeavingTakesItsPairsOutAsAWalkOverEveryPairWould) {
  for (int i = 0; i < 30; ++i) Add(1, true);
  for (int i = 0; i < 30; ++i) Add(2, false);
  for (int i = 0; i < 30; ++i) Add(4, false);
  Build();
  btOverlappingPairCache* cache = grid_.getOverlappingPairCache();
  auto pairsOf = [](btOverlappingPairCache& c) {
    std::vector<std::pair<const btBroadphaseProxy*, const btBroadphaseProxy*>> out;
    btBroadphasePairArray& a = c.getOverlappingPairArray();
    for (int i = 0; i < a.size(); ++i) out.emplace_back(a[i].m_pProxy0, a[i].m_pProxy1);
    return out;
  };
  btHashedOverlappingPairCache walked;
  for (const auto& [a, b] : pairsOf(*cache))
    walked.addOverlappingPair(const_cast<btBroadphaseProxy*>(a), const_cast<btBroadphaseProxy*>(b));
  ASSERT_GT(walked.getNumOverlappingPairs(), 40);
  // The boxes with the most pairs first: their pairs sit all over the list.
  std::vector<btBroadphaseProxy*> order;
  for (auto& t : live_) order.push_back(t->proxy);
  std::sort(order.begin(), order.end(), [&](btBroadphaseProxy* x, btBroadphaseProxy* y) {
    auto count = [&](btBroadphaseProxy* p) {
      int n = 0;
      for (const auto& [a, b] : pairsOf(walked)) n += a == p || b == p;
      return n;
    };
    return count(x) > count(y);
  });
  for (size_t k = 0; k < 25; ++k) {
    cache->cleanProxyFromPairs(order[k], &dispatcher_);
    cache->removeOverlappingPairsContainingProxy(order[k], &dispatcher_);
    walked.removeOverlappingPairsContainingProxy(order[k], &dispatcher_);
    ASSERT_EQ(pairsOf(*cache), pairsOf(walked)) << "after box " << k << " left";
  }
  // What is left pairs up again as before.
  Build();
  auto each = pairsOf(*cache);
  EXPECT_EQ(static_cast<int>(each.size()), cache->getNumOverlappingPairs());
  EXPECT_GE(each.size(), pairsOf(walked).size());
}

}  // namespace
