// The autoplay pilot's choice of where to steer, its reading of a screen
// before tapping, and the run summary lines.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AutoplaySession.h"
#include "app/PilotLook.h"
#include "app/RunPilot.h"

namespace {

using qv::app::ChooseSteer;
using qv::app::PilotView;
using qv::app::SteerChoice;
using Reason = SteerChoice::Reason;

PilotView WithEnemyAt(float x, float z) {
  PilotView v;
  v.hero = {0, 0, 0};
  v.hasEnemy = true;
  v.enemy = {x, 0, z};
  return v;
}

TEST(RunPilotSteer, KeepsItsDistanceFromTheNearestEnemyAndHoldsBetween) {
  struct Case {
    float x, z;
    Reason reason;
    float dx, dz;  // expected direction
  } cases[] = {
      {0, 20, Reason::Approach, 0, 1},   // far: toward it
      {-10, 0, Reason::Approach, -1, 0},
      {0, 1, Reason::Retreat, 0, -1},    // too close: away
      {2, 0, Reason::Retreat, -1, 0},
      {0, 0, Reason::Retreat, 1, 0},     // on top of it: still a way out
      {0, 5, Reason::Hold, 0, 0},        // in the band: stand
  };
  for (const Case& c : cases) {
    const SteerChoice s = ChooseSteer(WithEnemyAt(c.x, c.z), 3.5f, 7.0f);
    EXPECT_EQ(s.reason, c.reason) << c.x << "," << c.z;
    EXPECT_NEAR(s.direction.x, c.dx, 1e-4) << c.x << "," << c.z;
    EXPECT_NEAR(s.direction.y, c.dz, 1e-4) << c.x << "," << c.z;
  }
}

TEST(RunPilotSteer, AnEnemyComesBeforeTheLootTheLootBeforeTheGatewayWhichIsEnteredStraight) {
  PilotView v = WithEnemyAt(0, 20);
  v.gatewayOpen = true;
  v.gateway = {10, 0, 0};
  EXPECT_EQ(ChooseSteer(v, 3.5f, 7.0f).reason, Reason::Approach);

  // An enemy comes before the loot, the loot before the door.
  v.hasLoot = true;
  v.loot = {-3, 0, 4};
  EXPECT_EQ(ChooseSteer(v, 3.5f, 7.0f).reason, Reason::Approach);
  v.hasEnemy = false;
  SteerChoice loot = ChooseSteer(v, 3.5f, 7.0f);
  EXPECT_EQ(loot.reason, Reason::Loot);
  EXPECT_NEAR(loot.direction.x, -0.6f, 1e-4);
  EXPECT_NEAR(loot.direction.y, 0.8f, 1e-4);
  v.hasLoot = false;

  // A key room's key lying there comes before the door too.
  v.hasKey = true;
  v.key = {0, 0, 3};
  SteerChoice key = ChooseSteer(v, 3.5f, 7.0f);
  EXPECT_EQ(key.reason, Reason::Key);
  EXPECT_NEAR(key.direction.x, 0, 1e-4);
  EXPECT_NEAR(key.direction.y, 1, 1e-4);
  v.hasKey = false;

  // Lined up behind the door: straight through it.
  v.hero = {10, 0, -5};
  SteerChoice s = ChooseSteer(v, 3.5f, 7.0f);
  EXPECT_EQ(s.reason, Reason::Gateway);
  EXPECT_NEAR(s.direction.x, 0, 1e-4);
  EXPECT_NEAR(s.direction.y, 1, 1e-4);
  // Off to the side: first to a point in front of the door, not into its post.
  v.hero = {4, 0, -1};
  s = ChooseSteer(v, 3.5f, 7.0f);
  EXPECT_GT(s.direction.x, 0.5f);
  EXPECT_LT(s.aim.z, 0.0f);

  // Nothing in view: stand still.
  v.gatewayOpen = false;
  s = ChooseSteer(v, 3.5f, 7.0f);
  EXPECT_EQ(s.reason, Reason::Idle);
  EXPECT_EQ(s.direction.x, 0);
  EXPECT_EQ(s.direction.y, 0);
}

TEST(PilotGlance, AScreenIsReadForItsFramesBeforeTheFirstTapAndAnotherScreenStartsAgain) {
  qv::app::ScreenGlance glance(60);
  struct Look {
    const char* screen;
    int frame;
    bool tap;
  };
  const Look looks[] = {
      {"UIRoot/MainMenu", 100, false},  // first seen
      {"UIRoot/MainMenu", 159, false},
      {"UIRoot/MainMenu", 160, true},
      {"UIRoot/MainMenu", 170, true},  // read already: taps go on
      {"UIRoot/MainMenu/EnergyPopup", 176, false},
      {"UIRoot/MainMenu/EnergyPopup", 236, true},
      {"UIRoot/MainMenu", 240, false},  // back on the menu: read again
      {"UIRoot/MainMenu", 300, true},
      {"UIRoot/MainMenu", 10, false},  // a new session's frames start over
      {"UIRoot/MainMenu", 70, true},
  };
  for (const Look& look : looks)
    EXPECT_EQ(glance.Read(look.screen, look.frame), look.tap) << look.screen << " at frame " << look.frame;
}

// The three titan floors are told apart by their templates; a split's
// children and a tree boss's stages are not new kinds of boss.
TEST(RunSummary, BossesAreNamedByKindAndTheFloorsOwnVariant) {
  const struct {
    const char* kind;
    const char* templateName;
    bool floorsOwn;
    const char* named;
  } cases[] = {
      {"TitanBoss", "Boss_Titan(Clone)", true, "TitanBoss"},
      {"TitanBoss", "Boss_Titan_2(Clone)", true, "TitanBoss_2"},
      {"TitanBoss", "Boss_Titan_3", true, "TitanBoss_3"},
      {"SplitterBoss", "Boss_Splitter(Clone)", true, "SplitterBoss"},
      {"SplitterBoss", "Boss_Splitter_2(Clone)", false, "SplitterBoss"},
      {"BatBoss", "Boss_Bat(Clone)", true, "BatBoss"},
      {"Boss", "Boss_CrabKing_S2(Clone)", false, "Boss_CrabKing_S2"},
      {"None", "Boss_Cool_S1(Clone)", true, "Boss_Cool_S1"},
      {"TitanBoss", "Boss_Titan_(Clone)", true, "TitanBoss"},
      {"TitanBoss", "Boss_Titan_2b(Clone)", true, "TitanBoss"},
      {"TitanBoss", "", true, "TitanBoss"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qv::app::BossRunName(c.kind, c.templateName, c.floorsOwn), c.named)
        << c.kind << " from " << c.templateName;
}

TEST(RunSummary, LinesHaveTheDocumentedShape) {
  qv::app::RunRecord r;
  r.run = 1;
  r.seed = 7;
  r.world = 1;
  r.runLength = 10;
  r.floorsCleared = 6;
  r.outcome = "died";
  r.kills = 43;
  r.coins = 1250.4;
  r.gems = 3;
  r.items = 2;
  r.upgrades = {"Damage", "Firerate"};
  r.enemyShots = 58;
  r.damageTaken = 140;
  r.bosses = {"TitanBoss", "SplitterBoss"};
  r.gameTimeS = 312.44;
  EXPECT_EQ(qv::app::FormatRunLine(r),
            "{\"run\":1,\"seed\":7,\"world\":1,\"run_length\":10,\"floors_cleared\":6,"
            "\"outcome\":\"died\",\"kills\":43,\"coins\":1250,\"gems\":3,\"items\":2,"
            "\"enemy_shots\":58,\"damage_taken\":140,\"upgrades\":[\"Damage\",\"Firerate\"],"
            "\"bosses\":[\"TitanBoss\",\"SplitterBoss\"],\"game_time_s\":312.4}");
  r.upgrades = {"Say \"hi\"\\"};
  r.outcome = "cancelled";
  const std::string line = qv::app::FormatRunLine(r);
  EXPECT_NE(line.find("\"upgrades\":[\"Say \\\"hi\\\"\\\\\"]"), std::string::npos) << line;
  r.upgrades.clear();
  r.bosses.clear();
  EXPECT_NE(qv::app::FormatRunLine(r).find("\"upgrades\":[]"), std::string::npos);
  EXPECT_NE(qv::app::FormatRunLine(r).find("\"bosses\":[]"), std::string::npos);

  EXPECT_EQ(qv::app::FormatSessionLine(3, 900, 3),
            "autoplay: 3 runs, 900.0 s of game time in 3.0 s = 300.0 times real time");
  // A session too short to time does not divide by zero.
  EXPECT_EQ(qv::app::FormatSessionLine(0, 0, 0),
            "autoplay: 0 runs, 0.0 s of game time in 0.0 s = 0.0 times real time");
}

}  // namespace
