// The pilot steps aside from enemy shots about to hit the hero and walks out
// of ground markers, before anything else it would do.
#include <gtest/gtest.h>

#include "app/RunPilot.h"

namespace {

using qv::app::ChooseDodge;
using qv::app::ChooseSteer;
using qv::app::PilotThreat;
using qv::app::PilotView;
using qv::app::SteerChoice;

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

}  // namespace
