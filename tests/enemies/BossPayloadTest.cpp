// "boss_config" onto the enemy settings' boss records: which payloads pass
// the check, and what each applied one changes.
#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemySettings.h"
#include "support/FakeRemote.h"
#include "support/SceneFixture.h"

namespace {

// The text has no outer braces, so a case can append more bosses to it. Its health of 900 and
// stomp damage of 31 differ from the 700 and 20 that stay when nothing is applied, so the titan
// checks tell an applied payload from a refused one.
constexpr const char* kTitan =
    R"("titanBoss": {"health": 900, "stompDamage": 31, "throwDamage": 22, "jumpDamage": 23, "collisionDamage": 16})";

// Fields not set here keep the defaults of the settings type; the 20 stomp damage, 500 snake
// health and 1000 bat health expected below are such defaults.
qv::EnemySettings Authored() {
  qv::EnemySettings settings;
  settings.titanBossSettings.health = 700;
  qv::SplitterBossIteration first, second;
  first.iteration = qv::SnakeIteration::FIRST;
  first.health = 300;
  first.damage = 12;
  second.iteration = qv::SnakeIteration::SECOND;
  second.health = 150;
  second.damage = 8;
  // The order matters, because the checks below read the stages by position: the payload's
  // iteration 2 has to land in iterations[1].
  settings.splitterBossSettings.iterations = {first, second};
  return settings;
}

// Most cases put a valid titan record beside the value under test. If a refusal held back only the
// bad record, the titan health would read 900 instead of 700 and the case would fail.
TEST(BossPayload, OnlyBossesThePayloadNamesChangeAndAnyRefusedValueKeepsEveryRecord) {
  struct Case {
    std::string what;
    std::string body;  // inside the payload's braces
    // This also decides the log check: the default-settings message is expected exactly when it is
    // false.
    bool applied;
  };
  // In the splitter stage case, iteration 4 matches neither authored stage and is passed over,
  // while iteration 2 still takes 40 health and 5 damage.
  const Case cases[] = {
      {"titan only", kTitan, true},
      {"splitter stages: an unknown stage is skipped",
       std::string(kTitan) + R"(, "splitterBoss": {"splitterBossVariationConfigs": [
           {"iteration": 2, "health": 40, "damage": 5}, {"iteration": 4, "health": 50, "damage": 5}]})",
       true},
      {"a splitter stage health of 0",
       std::string(kTitan) + R"(, "splitterBoss": {"splitterBossVariationConfigs": [
           {"iteration": 2, "health": 0, "damage": 5}]})",
       false},
      {"a snake health of 80",
       std::string(kTitan) +
           R"(, "snakeBoss": {"health": 80, "headCollisionDamage": 3, "bodyCollisionDamage": 4})",
       true},
      // A null record or list is nothing to apply, not a refusal.
      {"a null snake record and a null splitter list",
       std::string(kTitan) + R"(, "snakeBoss": null, "splitterBoss": {"splitterBossVariationConfigs": null})",
       true},
      {"a null splitter record", std::string(kTitan) + R"(, "splitterBoss": null)", true},
      {"a snake health of 0",
       std::string(kTitan) +
           R"(, "snakeBoss": {"health": 0, "headCollisionDamage": 3, "bodyCollisionDamage": 4})",
       false},
      {"a snake health of -5",
       std::string(kTitan) +
           R"(, "snakeBoss": {"health": -5, "headCollisionDamage": 3, "bodyCollisionDamage": 4})",
       false},
      {"a whole bat record",
       std::string(kTitan) + R"(, "batBoss": {"health": 2000, "stompArea": 6})", true},
      {"a splitter damage of 0",
       std::string(kTitan) +
           R"(, "splitterBoss": {"splitterBossVariationConfigs": [{"iteration": 1, "health": 10, "damage": 0}]})",
       false},
      // Fields a boss entry leaves out are 0, and its damages must be above 0.
      {"a cool boss without its straw damages",
       std::string(kTitan) +
           R"(, "coolBoss": {"health": 10, "collisionDamage": 1, "volcolaDamage": 1})",
       false},
      {"a titan health of 0",
       R"("titanBoss": {"health": 0, "stompDamage": 31, "throwDamage": 22, "jumpDamage": 23, "collisionDamage": 16})",
       false},
      {"a bat record with a stomp area of 0",
       std::string(kTitan) + R"(, "batBoss": {"stompArea": 0})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log, the remote and the settings are built anew for each case, so no message or changed
    // record carries over into the next one.
    testsupport::LogCapture log;
    testsupport::FakeRemote remote;
    remote.texts["boss_config"] = "{" + c.body + "}";
    qv::EnemySettings settings = Authored();
    qv::BossRemoteConfigSettings holder;
    // The holder gets its flag from the remote before the settings handle it.
    holder.SetNewDataFlag(remote);
    settings.HandleBossRemoteSettings(&holder, remote.get());
    EXPECT_EQ(log.Contains("[Remote Config] Using default settings for boss_config."), !c.applied);
    const qv::TitanBossSettings& titan = settings.titanBossSettings;
    EXPECT_EQ(titan.health, c.applied ? 900 : 700);
    EXPECT_EQ(titan.stompDamage, c.applied ? 31 : 20);
    // Bosses the payload does not name keep their records.
    EXPECT_EQ(settings.coreBossSettings.gunDamage, 20);
    // No case names a crab boss, so its health stays at the default 0, although a 0 sent for the
    // titan or the snake is refused.
    EXPECT_EQ(settings.crabBossSettings.health, 0);
    // This searches the case's text, so the number and the space after the colon must match the
    // payload above exactly.
    const bool splitter = c.applied && c.body.find("\"health\": 40") != std::string::npos;
    EXPECT_EQ(settings.splitterBossSettings.iterations[0].health, 300);
    EXPECT_EQ(settings.splitterBossSettings.iterations[1].health, splitter ? 40 : 150);
    EXPECT_EQ(settings.splitterBossSettings.iterations[1].damage, splitter ? 5 : 8);
    const bool snake = c.applied && c.body.find("\"health\": 80") != std::string::npos;
    EXPECT_EQ(settings.snakeBossSettings.health, snake ? 80 : 500);
    EXPECT_EQ(settings.snakeBossSettings.bodyCollisionDamage, snake ? 4 : 10);
    // Two cases name the bat, but the one with a stomp area of 0 is refused, so the name alone is
    // not enough.
    const bool bat = c.applied && c.body.find("batBoss") != std::string::npos;
    // The bat record is replaced whole: what the payload leaves out is its default.
    EXPECT_EQ(settings.giantBatBossSettings.health, bat ? 2000 : 1000);
    EXPECT_FLOAT_EQ(settings.giantBatBossSettings.stompArea, bat ? 6.0f : 5.0f);
    EXPECT_EQ(settings.giantBatBossSettings.stompCount, 5);
  }
}

// The titan payload is one that the test above sees applied, so only the ignore switch can keep
// the health at 700.
TEST(BossPayload, AnIgnoredHolderIsNeverReadAndSaysNothing) {
  testsupport::LogCapture log;
  testsupport::FakeRemote remote;
  remote.texts["boss_config"] = std::string("{") + kTitan + "}";
  qv::EnemySettings settings = Authored();
  qv::BossRemoteConfigSettings holder;
  holder.ignoreRemoteSetting = true;
  // New data is flagged by hand, so a missing flag cannot be the reason why nothing is applied.
  holder.newData = true;
  settings.HandleBossRemoteSettings(&holder, remote.get());
  EXPECT_EQ(settings.titanBossSettings.health, 700);
  EXPECT_FALSE(log.Contains("boss_config"));
}

}  // namespace
