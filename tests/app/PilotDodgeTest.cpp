// The pilot steps aside from enemy shots about to hit the hero and walks out
// of ground markers, before anything else it would do.
#include <gtest/gtest.h>

#include "app/RunPilot.h"

namespace {

using qv::app::ChooseDodge;
using qv::app::ChooseSteer;
using qv::app::PilotHazard;
using qv::app::PilotThreat;
using qv::app::PilotView;
using qv::app::SteerChoice;
using qv::app::SteerClear;

TEST(PilotDodge, AShotAboutToHitIsSideSteppedAwayFromItsLine) {
  struct Case {
    const char* what;
    PilotThreat threat;
    float dx, dz;  // expected direction; zero: no dodge
  } cases[] = {
      // Hero at the origin; shots flying at 10 m/s.
      {"straight at it, half a metre off on its left: to the left", {{-0.3f, 0, -3}, {0, 0, 10}, 0}, 1, 0},
      {"straight at it from the side, passing just ahead", {{3, 0, 0.4f}, {-10, 0, 0}, 0}, 0, -1},
      {"dead on: either side, but a side", {{0, 0, -3}, {0, 0, 10}, 0}, -1, 0},
      {"too far off to notice yet (0.6 s away)", {{0, 0, -6}, {0, 0, 10}, 0}, 0, 0},
      {"flying past wide of the hero", {{2, 0, -3}, {0, 0, 10}, 0}, 0, 0},
      {"already gone past", {{0, 0, 2}, {0, 0, 10}, 0}, 0, 0},
      {"a marker under the hero: out, away from its centre", {{0, 0, 1}, {0, 0, 0}, 2}, 0, -1},
      {"a marker beside the hero, out of reach", {{0, 0, 3}, {0, 0, 0}, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::Vector2 d = ChooseDodge({0, 0, 0}, {c.threat});
    EXPECT_NEAR(d.x, c.dx, 1e-3);
    EXPECT_NEAR(d.y, c.dz, 1e-3);
  }
}

TEST(PilotDodge, TheSoonestThreatIsDodgedAndDodgingComesBeforeTheFight) {
  // One shot arrives in 0.4 s from the left, another in 0.2 s from behind.
  const std::vector<PilotThreat> two = {{{-4, 0, 0.3f}, {10, 0, 0}, 0}, {{0.2f, 0, -2}, {0, 0, 10}, 0}};
  const platform::Vector2 d = ChooseDodge({0, 0, 0}, two);
  EXPECT_NEAR(d.x, -1, 1e-3) << "the one from behind first, stepping away from its line";
  EXPECT_NEAR(d.y, 0, 1e-3);

  PilotView view;
  view.hero = {0, 0, 0};
  view.hasEnemy = true;
  view.enemy = {0, 0, 5};  // in the band where the hero would stand and fire
  EXPECT_EQ(ChooseSteer(view, 3.5f, 7.0f).reason, SteerChoice::Reason::Hold);
  view.threats = two;
  const SteerChoice s = ChooseSteer(view, 3.5f, 7.0f);
  EXPECT_EQ(s.reason, SteerChoice::Reason::Dodge);
  EXPECT_NEAR(s.direction.x, -1, 1e-3);
}

TEST(PilotDodge, AHazardCloseByIsWalkedRoundAndOneUnderfootIsLeft) {
  enum Expect { Kept, Aside, Out, Still };
  struct Case {
    const char* what;
    PilotHazard hazard;
    platform::Vector2 heading;
    Expect expect;
    float side;  // for Aside: the sign of the way's x
  } cases[] = {
      // Hero at the origin; a mine reaching 2 m, straight ahead (+z) unless said.
      {"far off: the way is kept", {{0, 0, 5}, 2}, {0, 1}, Kept, 0},
      {"close, but the way leads off from it", {{0, 0, 2.4f}, 2}, {1, 0}, Kept, 0},
      {"close, heading past its right: round the right", {{0, 0, 2.4f}, 2}, {0.6f, 0.8f}, Aside, 1},
      {"close, heading past its left: round the left", {{0, 0, 2.4f}, 2}, {-0.6f, 0.8f}, Aside, -1},
      {"close, heading straight at it: round one side", {{0, 0, 2.4f}, 2}, {0, 1}, Aside, -1},
      {"standing just beside it: stays", {{0, 0, 2.4f}, 2}, {0, 0}, Still, 0},
      {"standing inside its reach: straight out", {{0, 0, 1.5f}, 2}, {0, 0}, Out, 0},
      {"walking on inside its reach: out all the same", {{0, 0, 1.5f}, 2}, {0, 1}, Out, 0},
      {"a hazard of no reach is none", {{0, 0, 0.5f}, 0}, {0, 1}, Kept, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::Vector2 d = SteerClear({0, 0, 0}, c.heading, {c.hazard});
    switch (c.expect) {
      case Kept:
      case Still:
        EXPECT_NEAR(d.x, c.heading.x, 1e-3);
        EXPECT_NEAR(d.y, c.heading.y, 1e-3);
        break;
      case Out:
        EXPECT_NEAR(d.x, 0, 1e-3);
        EXPECT_NEAR(d.y, -1, 1e-3);
        break;
      case Aside:
        EXPECT_NEAR(d.x * d.x + d.y * d.y, 1, 1e-3);
        EXPECT_LE(d.y, 1e-3) << "still heading into it";
        EXPECT_GT(d.x * c.side, 0.5f) << "not round the side it leaned to";
        break;
    }
  }
  // Walking up to it from afar, less and less of the way leads into it, never back and forth.
  float lastInto = 1;
  for (float z = -3.4f; z <= -2.0f; z += 0.1f) {
    const platform::Vector2 d = SteerClear({0, 0, z}, {0.1f, 0.995f}, {{{0, 0, 0}, 2}});
    EXPECT_LE(d.y, lastInto + 1e-4) << "at " << z;
    lastInto = d.y;
  }
  EXPECT_LE(lastInto, 0) << "close by, the way leads round it";
  // A second mine on the side the way round the first leads to: bent off both.
  const std::vector<PilotHazard> two = {{{0, 0, 2.4f}, 2}, {{-1.5f, 0, 0.3f}, 1}};
  const platform::Vector2 d = SteerClear({0, 0, 0}, {0, 1}, two);
  EXPECT_LE(d.x * -1.5f + d.y * 0.3f, 1e-3) << "the way round the first leads into the second";
}

}  // namespace
