#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run/FileHelper.h"
#include "support/ContentCopy.h"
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
      // A tree names its templates, and the parts of the template that carries it.
      "trees/Thrower.json: variables[1].value: no resource 'Enemies/Nobody'",
      "resources/Thrower.json: trees/Thrower.json.Hand: no object 'Hand' in this template",
      "resources/Thrower.json: trees/Thrower.json: SetFieldValue: 'BehaviorTree' has no field \"blockAll\"",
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

std::string ShippedLevel(const std::string& file) {
  std::ifstream in(std::filesystem::path(GATERUN_BINARY_DIR) / "content/levels" / file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first bit whose flip leaves a file that still reads as a level.
std::string FlipABitThatStillParses(std::string bytes) {
  for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
    try {
      const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
      if (qv::FileHelper::ReadLevelData(raw)) return bytes;
    } catch (const std::exception&) {
    }
    bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
  }
  ADD_FAILURE() << "no bit flip left a readable level";
  return bytes;
}

// The compiled level files the game loads are checked where the game finds
// them: a copy of the real content holding one damaged compiled file fails,
// naming it, whether or not its source is still there.
TEST(ContentCheck, ADamagedCompiledLevelTheGameLoadsFails) {
  const std::string level = ShippedLevel("ftue/FirstRun03.bytes");
  ASSERT_GT(level.size(), 200u) << "build the levels target first";
  struct Case {
    const char* name;
    std::vector<testsupport::ContentReplacement> damage;
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"garbage", {{"levels/ftue/FirstRun03.bytes", std::string("not a level")}},
       "levels/ftue/FirstRun03.bytes: the compiled level file is damaged: "},
      {"truncated", {{"levels/ftue/FirstRun03.bytes", level.substr(0, level.size() - 9)}},
       "levels/ftue/FirstRun03.bytes: the compiled level file is damaged: "},
      {"flipped-bit", {{"levels/ftue/FirstRun03.bytes", FlipABitThatStillParses(level)}},
       "levels/ftue/FirstRun03.bytes: the compiled level file differs from what levels/ftue/FirstRun03.level "
       "compiles to"},
      {"description", {{"levels/ftue/FirstRun03.json", std::string("{\"levelType\": \"Boss\"}\n")}},
       "levels/ftue/FirstRun03.json: the compiled level description is missing or differs"},
      // Without its source the file is still read where the first run names it.
      {"no-source",
       {{"levels/ftue/FirstRun03.level", std::nullopt}, {"levels/ftue/FirstRun03.bytes", std::string("junk")}},
       "levels/ftue/FirstRun03.bytes: the compiled level file is damaged: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path content =
        testsupport::ContentWith(std::string("check-") + c.name, GATERUN_SOURCE_DIR "/content", c.damage);
    const ToolRun run = RunContentCheck(content.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.fragment), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(", 1 errors,"), std::string::npos) << run.output;
    std::filesystem::remove_all(content);
  }
}

// A tree file beside the game's own: each mistake fails the check with one
// error naming the file, the place in it and the reason; a sound tree using
// composites, a decorator and declared variables passes with no warning.
TEST(ContentCheck, TreeFilesAreCheckedByFileAndReason) {
  struct Case {
    const char* name;
    const char* text;
    const char* line;  // expected in the output; null: the check passes
  };
  const std::vector<Case> cases = {
      {"unknown-task", R"({"root": {"task": "Sequence", "children": [{"task": "FlyAway"}]}})",
       "trees/Bad.json: root.children[0].task: unknown task \"FlyAway\""},
      {"decorator-without-child", R"({"root": {"task": "Sequence", "children": [{"task": "Inverter"}]}})",
       "trees/Bad.json: root.children[0]: 'Inverter' has no child to decorate"},
      {"null-child", R"({"root": {"task": "Selector", "children": [{"task": "Idle"}, null]}})",
       "trees/Bad.json: root.children[1]: a task node must be an object"},
      {"child-without-task", R"({"root": {"task": "Selector", "children": [{"label": "wander"}]}})",
       "trees/Bad.json: root.children[0]: a task node needs \"task\""},
      {"unknown-variable-type",
       R"({"variables": [{"name": "Target", "type": "SharedPlanet"}], "root": {"task": "Idle"}})",
       "trees/Bad.json: variables[0].type: unknown variable type \"SharedPlanet\""},
      {"undeclared-variable",
       R"({"root": {"task": "ShootWeapon", "fields": {"target": {"var": "Target"}}}})",
       "trees/Bad.json: root.fields.target: variable \"Target\" is not declared in the tree"},
      {"malformed-json", "{\"root\": {\"task\": \"Idle\"\n", "trees/Bad.json: parse error at line 2"},
      {"not-an-object", "[]", "trees/Bad.json: a tree file must hold an object"},
      {"sound",
       R"({"variables": [{"name": "Target", "type": "SharedGameObject"},
                         {"name": "Weapon", "type": "SharedWeapon",
                          "value": {"socketPath": "Muzzle", "amount": 1, "damage": 5}}],
           "root": {"task": "Selector", "children": [
             {"task": "Sequence", "fields": {"abortType": "LowerPriority"}, "children": [
               {"task": "Cooldown", "fields": {"duration": 1.5}, "children": [
                 {"task": "ShootWeapon", "fields": {"target": {"var": "Target"}, "weapon": {"var": "Weapon"}}}]}]},
             {"task": "Idle", "label": "wander"}]}})",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path content = testsupport::ContentWith(
        std::string("tree-") + c.name, GATERUN_SOURCE_DIR "/content", {{"trees/Bad.json", std::string(c.text)}});
    const ToolRun run = RunContentCheck(content.string());
    if (c.line) {
      EXPECT_EQ(run.exitCode, 1) << run.output;
      EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
      EXPECT_NE(run.output.find(", 1 errors,"), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.output;
      EXPECT_NE(run.output.find(", 0 errors, 0 warnings"), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(content);
  }
}

}  // namespace
