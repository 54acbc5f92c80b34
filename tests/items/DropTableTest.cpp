// Each world's drop table and the "world_droptable_config" payload.
#include <gtest/gtest.h>

#include "items/DropTableSettings.h"
#include "progression/ProgressionFixtures.h"
#include "run/WorldCollection.h"
#include "support/SceneFixture.h"

namespace {

TEST(DropTables, RollsChancesAndTheExemptList) {
  platform::Random::InitState(5);
  qv::DropTableSettings table;
  EXPECT_TRUE(table.IsPartOfExemptList(qv::EnemyType::TreasureEnemy));
  EXPECT_FALSE(table.IsPartOfExemptList(qv::EnemyType::Enemy));
  table.minMaxRollEnemies = qv::MinMaxInt(0, 0);
  table.minMaxRollBoss = qv::MinMaxInt(1, 3);
  table.dropRateForBoss = 1;
  std::set<int> rolls;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(table.GetDropChance(false), 0);
    rolls.insert(table.GetDropChance(true));
    EXPECT_TRUE(table.CanDropItem(true));
  }
  EXPECT_EQ(rolls, (std::set<int>{1, 2, 3}));
}

TEST(DropTables, ThePayloadIsCheckedWholeAndNamesWorldsInAnyCase) {
  testsupport::LogCapture log;
  struct Case {
    std::string entry;
    bool accepted;
  } cases[] = {
      {R"({"worldId": "GREENHOLD", "dropRateForEnemies": 25, "dropRateForBoss": 80, "minMaxRollBoss": {"min": 1, "max": 2}, "enemyExemptList": [20, 1]})", true},
      {R"({"worldId": "Nowhere", "dropRateForEnemies": 25, "dropRateForBoss": 80})", true},
      {R"({"worldId": "Greenhold", "dropRateForEnemies": 150, "dropRateForBoss": 80})", false},
      {R"({"worldId": "Greenhold", "dropRateForEnemies": -1, "dropRateForBoss": 80})", false},
      {R"({"worldId": "Greenhold", "dropRateForEnemies": 5, "dropRateForBoss": 80, "minMaxRollBoss": {"min": 3, "max": 2}})", false},
      {R"({"worldId": "Greenhold", "dropRateForEnemies": 5, "dropRateForBoss": 80, "enemyExemptList": [999]})", false},
      {R"({"worldId": "", "dropRateForEnemies": 5, "dropRateForBoss": 80})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    log.Clear();
    qv::WorldCollection worlds;
    worlds.worlds.resize(2);
    worlds.worlds[0].worldName = "Greenhold";
    worlds.worlds[0].dropTableSettings->dropRateForEnemies = 0.1f;
    worlds.worlds[1].worldName = "Dunereach";
    worlds.worlds[1].dropTableSettings->dropRateForEnemies = 0.2f;
    progressiontest::FakeRemote remote;
    remote.texts["world_droptable_config"] = R"({"droptableRemoteSettings": [)" + c.entry + "]}";
    qv::WorldDropTableRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    worlds.HandleDroptableRemoteConfigs(&holder, remote.get());
    EXPECT_EQ(log.Contains("[Remote Config] Using default settings for world_droptable_config."), !c.accepted);
    const bool changes = c.accepted && c.entry.find("GREENHOLD") != std::string::npos;
    EXPECT_FLOAT_EQ(worlds.worlds[0].dropTableSettings->dropRateForEnemies, changes ? 0.25f : 0.1f);
    EXPECT_FLOAT_EQ(worlds.worlds[1].dropTableSettings->dropRateForEnemies, 0.2f);
    if (changes) {
      EXPECT_FLOAT_EQ(worlds.worlds[0].dropTableSettings->dropRateForBoss, 0.8f);
      EXPECT_EQ(worlds.worlds[0].dropTableSettings->enemyExemptList.size(), 2u);
    }
  }
}

}  // namespace
