#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ToolRun.h"

namespace {

using testsupport::RunContentCheck;
using testsupport::ToolRun;

TEST(ContentCheck, TheGamesContentPasses) {
  const ToolRun run = RunContentCheck(GATERUN_SOURCE_DIR "/content");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(ContentCheck, BadContentIsReportedByFileAndKey) {
  const ToolRun run = RunContentCheck(GATERUN_SOURCE_DIR "/tests/core/bad-content");
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> expected = {
      "settings/GameSettings.json: FTUESettings.minimumPlayerLevelForEvents: expected an integer",
      "settings/Broken.json: parse error at line 2",
      "resources/Game.json: serviceObjects[0]: no service type is named \"NoSuchService\"",
      "resources/Label.json: components[0].fields.stringFormat: ",
      "bundle/Enemies/Enemy1.json: components[0]: unknown component type 'NoSuchComponent'",
      "bundle/Enemies/Enemy1.json: children[0].template: no template 'Effects/Missing'",
      "addressables.json: picture: no resource \"Pictures/Missing\"",
      "levels/w0/Damaged.level:3: unknown entity kind \"G_Wal1\"",
      "levels/w0/NoGate.level: spawn: the spawn point lies outside the level's bounds",
      "levels/w0/NoGate.level: grid: no gateway",
      "resources/Worlds/Broken/Levels.json: entities: no template of kind G_GenericFloor",
      "resources/Worlds/Placed/Levels.json: entities: no template of kind Text_DragToMove, which level ",
      "settings/SaveStoreSettings.json: the save store's settings are missing",
      "resources/Game.json: autoSaveInterval: an autosave period below 1 s",
      "resources/Digits.json: components[0].fields.stringFormat: format precision 250 is above 100",
      "resources/Loop.json: children[0].template: template 'Loop' includes itself: Loop -> Loop",
      "audio/sounds.json: categories[0].volume: expected a number",
      "settings/Huge.json: musicVolume: ",
      "out of range",
      "bundle/Deep.json: [0][0]",
      "nested deeper than 256 levels",
      "settings/EventCalendar.json: jsonData.eventDataRepeating[0].eventData[0].eventMutators[0]."
      "enemyTypeMutators[0].enemyOverrides.enemyOverride: the enemy kind BatEnemy has no template Enemies/BatEnemy",
  };
  for (const std::string& line : expected) {
    SCOPED_TRACE(line);
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
  }
  EXPECT_EQ(run.output.find("addressables.json: label:"), std::string::npos)
      << "an existing resource is fine";
  EXPECT_EQ(run.output.find("kind G_Wall1, which level"), std::string::npos)
      << "a placed kind with its template is fine";
  EXPECT_EQ(run.output.find("kind G_GatewayNormal, which level"), std::string::npos)
      << "the loader lays the gateway by its own kind";
}

}  // namespace
