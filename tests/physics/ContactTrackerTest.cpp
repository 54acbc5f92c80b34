// The contact tracker alone: touching points in, enter/stay/exit events out,
// without the physics library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/ContactTracker.h"

namespace {

using platform::ContactEvent;
using platform::ContactPhase;
using platform::ContactSample;
using platform::ContactTracker;

// The normal is +x whichever id comes first, so swapping the ids describes a contact seen from the
// other side. The x value marks a point so that tests can recognise it later.
ContactSample Touch(uint32_t a, uint32_t b, bool trigger = false, float x = 0) {
  ContactSample s;
  s.idA = a;
  s.idB = b;
  s.trigger = trigger;
  s.point = {x, 0, 0};
  s.normalOnA = {1, 0, 0};
  return s;
}

// "E1-2" for an enter of pair (1, 2), "S", "X" for stay and exit.
std::vector<std::string> Step(ContactTracker& t, const std::vector<ContactSample>& samples) {
  // One full tracker cycle: begin, add every sample, then end, which compares this step's pairs
  // with the previous step's.
  t.BeginStep();
  for (const ContactSample& s : samples) t.Add(s);
  std::vector<std::string> out;
  for (const ContactEvent& e : t.EndStep()) {
    const char* p = e.phase == ContactPhase::Enter ? "E" : e.phase == ContactPhase::Stay ? "S" : "X";
    out.push_back(std::string(p) + std::to_string(e.idA) + "-" + std::to_string(e.idB));
  }
  return out;
}

using Events = std::vector<std::string>;

// Ids are put in ascending order, so Touch(2, 1) and Touch(1, 2) are the same pair and the second
// step reports a stay. Within each phase, events are sorted by pair and not by the order of
// adding.
TEST(ContactTracker, PairsEnterStayAndExitExitsFirstThenEntersThenStays) {
  ContactTracker t;
  EXPECT_EQ(Step(t, {Touch(2, 1), Touch(3, 4)}), (Events{"E1-2", "E3-4"}));
  EXPECT_EQ(Step(t, {Touch(1, 2), Touch(5, 1)}), (Events{"X3-4", "E1-5", "S1-2"}));
  EXPECT_EQ(t.touchingPairs(), 2u);
  EXPECT_EQ(Step(t, {}), (Events{"X1-2", "X1-5"}));
  // An exit is reported once; after that the pair is forgotten.
  EXPECT_EQ(Step(t, {}), Events{});
}

TEST(ContactTracker, PointsOfAPairAreGroupedWithNormalsSeenFromTheLowerId) {
  ContactTracker t;
  ContactSample flipped = Touch(7, 3, false, 2);  // seen from 7: its normal points away from 3
  t.BeginStep();
  t.Add(Touch(3, 7, false, 1));
  t.Add(Touch(1, 2, false, 9));
  t.Add(flipped);
  const auto& events = t.EndStep();
  ASSERT_EQ(events.size(), 2u);
  // Pair 3-7 was added first but sorts after 1-2. Its two points lie side by side in the shared
  // array from firstPoint on, although another pair's point was added between them.
  const ContactEvent& e = events[1];
  EXPECT_EQ(e.idA, 3u);
  ASSERT_EQ(e.pointCount, 2u);
  const auto& pts = t.points();
  EXPECT_EQ(pts[e.firstPoint].point.x, 1);      // in the order they were added
  EXPECT_EQ(pts[e.firstPoint + 1].point.x, 2);
  EXPECT_EQ(pts[e.firstPoint + 1].normalOnA.x, -1);  // turned to face 3
}

TEST(ContactTracker, TriggersAndExitsCarryNoPoints) {
  ContactTracker t;
  t.BeginStep();
  t.Add(Touch(1, 2, true));
  t.Add(Touch(3, 4, false));
  const auto& first = t.EndStep();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(first[0].trigger);
  EXPECT_EQ(first[0].pointCount, 0u);
  EXPECT_EQ(first[1].pointCount, 1u);
  // An empty step makes both pairs exit. Index 1 is again the solid pair 3-4, which had a point a
  // step earlier and now has none.
  t.BeginStep();
  const auto& second = t.EndStep();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1].phase, ContactPhase::Exit);
  EXPECT_EQ(second[1].pointCount, 0u);
}

}  // namespace
