// Remote payloads reach the running game: the whole game boots from content
// whose local remote document carries the payloads, and each value is read
// where the game uses it. One boot has no payloads (what the content gives),
// one has a sane payload under every key, one a malformed or failing one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemySettings.h"
#include "items/DropTableSettings.h"
#include "items/ItemSettings.h"
#include "items/LootboxSettings.h"
#include "platform/serial/Json.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/UpgradeSettings.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/EventSettingsController.h"
#include "progression/KeyController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PlayerLevelSettings.h"
#include "run/FTUESettings.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "services/ads/AdSettings.h"
#include "services/offers/OfferSettings.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::serial::Json;

// Joins the numbers with commas so that a whole list compares as one string: {120, 220} gives
// "120,220". The separator is left out while the string is still empty, so there is no leading
// comma, and an empty list gives "".
std::string Text(const std::vector<int>& values) {
  std::string s;
  for (int v : values) s += (s.empty() ? "" : ",") + std::to_string(v);
  return s;
}

// Gives null when the controller or its collection is missing, or when the index is past the last
// world. The readers below dereference the result straight away, so they need world 0 to be loaded
// by the time they run.
qv::WorldSettings* World(qv::GameController& hub, int index) {
  qv::WorldController* world = hub.worldController.Get();
  qv::WorldCollection* worlds = world ? world->worldCollection.get() : nullptr;
  return worlds && index < worlds->Count() ? &worlds->worlds[static_cast<size_t>(index)] : nullptr;
}

using Reader = std::function<std::string(qv::GameController&)>;

// One remote key and how to check it. The sane payloads of all rows are applied in one boot, and
// the failing ones in another, so a row's expected value must not depend on its neighbour's
// payload being absent. `applied` must also differ from what the content gives by itself, or the
// test cannot tell a payload that worked from one that was ignored.
struct Row {
  // Serves as the entry in the remote document, as the index into the result maps and as part of
  // the expected log line. It must be unique, since a second row with the same key would overwrite
  // the first in those maps.
  const char* key;
  const char* sane;     // a payload the game applies
  const char* failing;  // malformed, or refused by its check
  const char* failLog;  // what the refusal logs besides the default-settings line
  Reader read;          // the value where the game uses it
  const char* applied;  // what `read` gives after the sane payload
};

// Built once, on the first call, and shared by every boot, so the same readers produce the values
// that are compared.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows{
      {"energy_config",
       R"({"maxPassiveEnergy": 30, "timeForNewEnergy": 30, "costPerRun": 4, "recoverEnergy": 2})",
       // Half a minute per step would be a step of 0 s: energy would never come back.
       R"({"maxPassiveEnergy": 30, "timeForNewEnergy": 0.5, "costPerRun": 4, "recoverEnergy": 2})",
       "[RemoteSettings] Read energy_config did not pass sanity check",
       [](qv::GameController& hub) {
         qv::EnergyController* e = hub.energyController.Get();
         // The payload's 30 is in minutes and PeriodSeconds() is in seconds, hence the expected
         // 1800. The trailing "now 30" also checks that a fresh install starts full at the new
         // maximum, not at the content's.
         return "max " + std::to_string(e->settings->maxPassiveEnergy) + " step " +
                std::to_string(e->settings->PeriodSeconds()) + "s cost " +
                std::to_string(e->settings->costPerRun) + " recover " +
                std::to_string(e->settings->recoverEnergy) + " now " +
                std::to_string(e->CurrentEnergy());
       },
       "max 30 step 1800s cost 4 recover 2 now 30"},
      {"player_config", R"({"baseMoveSpeed": 12.5})", R"({"baseMoveSpeed": 25.5})",
       "[Firebase] Player Remote Configuration: Movement speed has an incorrect value",
       [](qv::GameController& hub) {
         // Read from the living hero, not from the settings, so the value must have travelled all
         // the way. Without a hero the text matches no expected speed and the row fails by
         // comparison instead of crashing. std::to_string prints six decimals, which is why 12.5
         // is expected as "12.500000".
         qv::PlayerInstance* hero = hub.playerController->Player();
         return hero ? std::to_string(hero->movementSpeed) : std::string("no hero");
       },
       "12.500000"},
      {"permanent_upgrade_config",
       R"({"permanentUpgrades": [{"upgradeType": 0, "baseValue": 150, "increaseValue": 7}]})",
       R"({"permanentUpgrades": [{"upgradeType": 0, "baseValue": 150, "increaseValue": -7}]})",
       "[Remote Config] Permanent upgrades remote settings contains negative numbers.",
       [](qv::GameController& hub) {
         // The expected 150 is baseValue alone; a result of 157 would mean that one increaseValue
         // of 7 had been added.
         return std::to_string(hub.permanentUpgradeController->ProcessUpgrade(
             qv::PermanentUpgradeType::Health, false, false));
       },
       "150"},
      // The merged worlds must all end at floor 30 or later, so the payload names each one.
      {"world_config",
       R"({"worldRemoteData": [{"worldID": "Greenhold", "coinMultiplier": 3.5, "finalFloor": 30},
           {"worldID": "Frostmere", "finalFloor": 30}, {"worldID": "Emberfall", "finalFloor": 30},
           {"worldID": "Tidereach", "finalFloor": 30}, {"worldID": "Hollowvoid", "finalFloor": 30}]})",
       R"({"worldRemoteData": [{"worldID": "Greenhold", "coinMultiplier": -1, "finalFloor": 30}]})",
       "[RemoteSettings] Read world_config did not pass sanity check",
       [](qv::GameController& hub) {
         // The payload's finalFloor ends up in finalRoomNumber. Greenhold is the one world given a
         // multiplier, so reading 3.5 at index 0 also shows that the entry was matched to the
         // right world.
         return std::to_string(World(hub, 0)->coinMultiplier) + " last floor " +
                std::to_string(World(hub, 0)->finalRoomNumber);
       },
       "3.500000 last floor 30"},
      {"events_config",
       R"({"eventDataOverride": [{"name": "Remote", "startTimeString": "03/05/2026 10:00:00",
           "endTimeString": "03/06/2026 10:00:00"}]})",
       "{not json", "[RemoteSettings] Reading events_config caused exception",
       [](qv::GameController& hub) {
         const qv::JsonEventData& calendar = hub.eventSettingsController->jsonData;
         std::string names;
         // The semicolon after each name keeps several events apart, and an empty calendar reads
         // as nothing after "overrides ".
         for (const qv::EventData& e : calendar.eventDataOverride) names += e.name + ";";
         return "repeating " + std::to_string(calendar.eventDataRepeating.size()) + " overrides " +
                names;
       },
       // A fresh calendar: the repeating events the payload leaves out are gone.
       "repeating 0 overrides Remote;"},
      {"boss_config",
       R"({"titanBoss": {"health": 900, "stompDamage": 31, "throwDamage": 22, "jumpDamage": 23,
           "collisionDamage": 16}})",
       R"({"titanBoss": {"health": 900, "stompDamage": 0, "throwDamage": 22, "jumpDamage": 23,
           "collisionDamage": 16}})",
       "[RemoteSettings] Read boss_config did not pass sanity check",
       [](qv::GameController& hub) {
         // The five numbers in the payload are all different, so two fields swapped on the way
         // would change the text. The failing payload zeroes just stompDamage, yet health 900 must
         // not get through either.
         const qv::TitanBossSettings& t = hub.gameSettings->enemySettings->titanBossSettings;
         return Text({t.health, t.stompDamage, t.throwDamage, t.jumpDamage, t.collisionDamage});
       },
       "900,31,22,23,16"},
      {"upgrade_drop_config", R"({"rerollScoreIncrease": 3})",
       R"({"rerollScoreIncrease": 3, "upgradeDrops": [{"rarity": 2, "weight": -1, "weightIncPerFail": 0}]})",
       "[Firebase] upgrade drop remote settings contains negative numbers.",
       [](qv::GameController& hub) {
         // The failing payload carries the same valid 3 beside a drop with a negative weight. If
         // the refusal covered only the bad drop, this would read 3 and differ from the content's
         // value.
         return std::to_string(hub.gameSettings->upgradeGameSettings->rerollScoreIncrease);
       },
       "3"},
      {"ftue_config", R"({"firstTimeUpgrades": [{"upgrades": [4, 5, 6]}]})",
       R"({"firstTimeUpgrades": [{"upgrades": [4, 0, 6]}]})",
       "[RemoteSettings] Read ftue_config did not pass sanity check",
       [](qv::GameController& hub) {
         const qv::FTUESettings& ftue = hub.gameSettings->FTUESettings;
         std::string s = "floors " + std::to_string(ftue.firstRunLevels.size()) + " cards";
         // Entries are set apart by blanks and the cards within one by commas, so one entry of
         // three cards gives " 4,5,6", while three entries of one card would give " 4 5 6".
         for (const qv::FTUEUpgrade& entry : ftue.firstTimeUpgrades) {
           std::vector<int> types;
           for (qv::UpgradeType t : entry.upgrades) types.push_back(static_cast<int>(t));
           s += " " + Text(types);
         }
         return s;
       },
       // No floors named: the first run is generated.
       "floors 0 cards 4,5,6"},
      {"milestones_config",
       R"({"milestoneRemoteSettings": [{"worldName": "Greenhold", "worldMilestoneSettings": [{"floor": 7, "rewards": []}]}]})",
       R"({"milestoneRemoteSettings": 7})",
       "[RemoteSettings] Reading milestones_config caused exception",
       [](qv::GameController& hub) {
         // Lists every milestone floor of world 0. The expected "7" therefore asks for
         // replacement: a floor of the content's own left beside it would show as a further
         // number.
         std::vector<int> floors;
         for (const auto& m : World(hub, 0)->milestoneSettings.milestoneSettings)
           floors.push_back(m.floor);
         return Text(floors);
       },
       "7"},
      {"rewarded_video_config", R"({"reviveAdTimer": 9})", R"({"reviveAdTimer": -1})",
       "[RemoteSettings] Read rewarded_video_config did not pass sanity check",
       [](qv::GameController& hub) {
         return std::to_string(hub.gameSettings->adGameSettings->reviveAdTimer);
       },
       "9"},
      {"joystick_config", R"({"joystickStyle": 0})", R"({"joystickStyle": 4})",
       "[RemoteSettings] Read joystick_config did not pass sanity check",
       [](qv::GameController& hub) {
         // Taken from the stick in play, so the style must have reached the object and not just
         // the settings.
         qv::JoyStick* stick = hub.playerController->joystick.get();
         return stick ? std::to_string(static_cast<int>(stick->stickStyle))
                      : std::string("no stick");
       },
       "0"},
      {"items_config",
       R"({"perLevelItemScore": 12, "baseItemScore": 90, "deviateItemScore": {"min": 1, "max": 1}})",
       R"({"perLevelItemScore": 12, "baseItemScore": 90, "deviateItemScore": {"min": 2, "max": 1}})",
       "[RemoteSettings] Read items_config did not pass sanity check",
       [](qv::GameController& hub) {
         // The failing payload has good scores and a deviation range whose min 2 lies above its
         // max 1; the scores must be dropped along with it. Equal ends, as in the sane payload,
         // are accepted.
         const qv::ItemSettings& items = hub.gameSettings->itemSettings;
         return std::to_string(items.baseItemScore) + " " + std::to_string(items.perLevelItemScore);
       },
       "90 12.000000"},
      {"lootbox_config",
       R"({"lootBoxes": [{"uniqueID": "HC_MediBox", "type": 2, "diamondCost": 55, "artPack": 0,
           "dropTableType": 200, "itemsToDrop": 3}]})",
       R"({"lootBoxes": [{"uniqueID": "HC_MediBox", "type": 2, "diamondCost": 0, "artPack": 0,
           "dropTableType": 200, "itemsToDrop": 3}]})",
       "[RemoteSettings] Read lootbox_config did not pass sanity check",
       [](qv::GameController& hub) {
         // Looked up by its ID, so the box's place in the list does not matter. A payload that
         // lost the box gives "no box", which fails the comparison.
         const qv::LootboxConfig* box = hub.gameSettings->lootboxSettings->GetLootbox("HC_MediBox");
         return box ? std::to_string(box->diamondCost) : std::string("no box");
       },
       "55"},
      {"world_droptable_config",
       R"({"droptableRemoteSettings": [{"worldId": "Greenhold", "dropRateForEnemies": 25, "dropRateForBoss": 80}]})",
       R"({"droptableRemoteSettings": [{"worldId": "Greenhold", "dropRateForEnemies": 150, "dropRateForBoss": 80}]})",
       "[RemoteSettings] Read world_droptable_config did not pass sanity check",
       [](qv::GameController& hub) {
         // The payload holds percentages and the game fractions: 25 becomes 0.25 and 80 becomes
         // 0.8. The failing 150 would be a rate above 1.
         const qv::DropTableSettings& t = World(hub, 0)->dropTableSettings;
         return std::to_string(t.dropRateForEnemies) + " " + std::to_string(t.dropRateForBoss);
       },
       "0.250000 0.800000"},
      {"level_reward_config",
       R"({"levelRewards": [{"level": 3, "rewards": [{"type": 1, "amount": {"coreValue": 5, "coreExponent": 0}}]}]})",
       R"({"levelRewards": [{"level": 0, "rewards": []}]})", "Level Reward is lower than level 1",
       [](qv::GameController& hub) {
         std::vector<int> levels;
         for (const auto& l : hub.gameSettings->levelingSettings->levelRewardSettings.levelRewards)
           levels.push_back(l.level);
         return Text(levels);
       },
       "3"},
      {"offers_config",
       R"({"offerDefinitions": [{"name": "Start Pack", "timed": true, "duration": 1728000000000,
           "currencyRewards": [{"handlerID": "hard", "amount": 250}],
           "lootboxRewards": [{"handlerID": "lootbox", "amount": 1, "lootboxId": "HC_LargBox"}]}],
           "startPackOfferValueMultiplier": 6})",
       // An offer must grant something.
       R"({"offerDefinitions": [{"name": "Empty Pack", "timed": false}], "startPackOfferValueMultiplier": 6})",
       "[RemoteSettings] Read offers_config did not pass sanity check",
       [](qv::GameController& hub) {
         const qv::OfferSettings& offers = hub.gameSettings->OfferSettings;
         std::string s = "x" + std::to_string(offers.startPackOfferValueMultiplier);
         // The duration travels in ticks of 100 ns: 1728000000000 / 10000000 = 172800 s, two days.
         // Rewards() is expected to join both lists, so one currency reward and one lootbox reward
         // count as 2.
         for (const qv::GameOfferDefinition& d : offers.offerDefinitions)
           s += " " + d.name + " " + std::to_string(static_cast<long long>(d.duration.Seconds())) +
                "s " + std::to_string(d.Rewards().size()) + " rewards";
         return s;
       },
       "x6 Start Pack 172800s 2 rewards"},
      {"worldkeys_config",
       R"({"winKeysPerWorld": [11, 11, 11, 11, 11], "loseKeysPerWorld": [4, 4, 4, 4, 4],
           "keysPerWorld": [120, 220, 320, 420, 520]})",
       R"({"winKeysPerWorld": [11, 11, 11, 11, 11], "loseKeysPerWorld": [4, 4, 4, 4, 4],
           "keysPerWorld": [120, 0, 320, 420, 520]})",
       "[RemoteSettings] Read worldkeys_config did not pass sanity check",
       [](qv::GameController& hub) {
         // Goals are read for worlds 0 and 1 because the failing payload breaks the second one
         // only; world 0's valid 120 must be refused with it.
         qv::KeyController* keys = hub.KeyController.Get();
         return Text({keys->GetKeyGoal(0), keys->GetKeyGoal(1),
                      keys->settings.winKeysPerWorld.at(0), keys->settings.loseKeysPerWorld.at(0)});
       },
       "120,220,11,4"},
      {"short_run_config",
       R"({"runLength": [3, 4, 5, 6, 7], "upgradeLevelNumbers": [{"levelNumbers": [2]}, {"levelNumbers": [2]},
           {"levelNumbers": [2]}, {"levelNumbers": [2]}, {"levelNumbers": [2]}]})",
       // A run of one floor has no room for a gateway.
       R"({"runLength": [1, 4, 5, 6, 7], "upgradeLevelNumbers": [{"levelNumbers": [2]}, {"levelNumbers": [2]},
           {"levelNumbers": [2]}, {"levelNumbers": [2]}, {"levelNumbers": [2]}]})",
       "[RemoteSettings] Read short_run_config did not pass sanity check",
       [](qv::GameController& hub) {
         const qv::ShortRunSettings& runs = hub.gameSettings->shortRunSettings;
         // Checks the first and the last world's run length, 3 and 7, so a shifted list would
         // show. The yes or no for an upgrade on floor 2 becomes 1 or 0 to fit into the list of
         // numbers.
         return Text(
             {runs.GetRunLength(0), runs.GetRunLength(4), runs.HasUpgradeOnFloor(0, 2) ? 1 : 0});
       },
       "3,7,1"},
      {"stop_to_shoot_config", R"({"enabled": true, "minSpeed": 0.2})",
       R"({"enabled": true, "minSpeed": -0.1})",
       "[RemoteSettings] Read stop_to_shoot_config did not pass sanity check",
       [](qv::GameController& hub) {
         const qv::StopToShootSettings& rule = hub.gameSettings->stopToShootSettings;
         // The settings show that the payload was read, the hero that the rule is in force. A
         // missing hero reads as holding fire, which does not match the expected text.
         qv::PlayerInstance* hero = hub.playerController->Player();
         return std::string(rule.enabled ? "on " : "off ") + std::to_string(rule.minSpeed) +
                (hero && hero->stopToShoot() ? " fires at rest" : " holds fire at rest");
       },
       "on 0.200000 fires at rest"},
  };
  return rows;
}

class RemotePayloads : public testsupport::GameTest {
 protected:
  void TearDown() override {
    GameTest::TearDown();
    // remove_all deletes the symbolic links themselves and does not follow them, so the real
    // content they point to stays. The path is empty when no boot took place.
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The game's content with `payloads` added to its local remote document;
  // everything else is linked, not copied.
  fs::path ContentWith(const std::string& name,
                       const std::map<std::string, std::string>& payloads) {
    // The process ID keeps test processes that run side by side out of each other's directories;
    // `name` separates the boots within one process.
    root_ = fs::path(testing::TempDir()) / ("gaterun-payloads-" + std::to_string(getpid()));
    const fs::path content = root_ / name;
    // Leftovers under the same name must go first, because creating a link throws where an entry
    // already exists.
    fs::remove_all(content);
    // "remote" is a real directory, not a link, so the document written into it stays in the
    // temporary tree.
    fs::create_directories(content / "remote");
    const fs::path source = GATERUN_SOURCE_DIR "/content";
    for (const auto& entry : fs::directory_iterator(source))
      if (entry.path().filename() != "remote")
        fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    // defaults.json is left out here: through a link, the write below would change the document in
    // the source tree.
    for (const auto& entry : fs::directory_iterator(source / "remote"))
      if (entry.path().filename() != "defaults.json")
        fs::create_symlink(entry.path(), content / "remote" / entry.path().filename());
    // Starting from the content's own document keeps every key that no payload names.
    Json document = Json::parse(std::ifstream(source / "remote/defaults.json"));
    for (const auto& [key, text] : payloads) {
      // A payload that is not JSON travels as the text it is.
      const Json value = Json::parse(text, nullptr, false);
      // With exceptions off, a failed parse yields a discarded value. "{not json" is then stored
      // as a JSON string, so the document as a whole stays valid and only that one key is bad.
      document[key] = value.is_discarded() ? Json(text) : value;
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the game reads it.
    std::ofstream(content / "remote/defaults.json") << document.dump(2);
    return content;
  }

  // Boots a fresh install from that content and reads every row.
  std::map<std::string, std::string> Boot(const std::string& name,
                                          const std::map<std::string, std::string>& payloads) {
    UseContent(ContentWith(name, payloads));
    std::map<std::string, std::string> values;
    qv::GameController* hub = LaunchToHub(600);
    // An empty map makes the test's at() lookups throw, so a boot that never reached the hub
    // cannot pass.
    if (!hub) return values;
    // The first run's hero and stick are up a few frames after the hub.
    StepUntil([&] { return hub->playerController && hub->playerController->Player(); }, 120);
    for (const Row& row : Rows()) values[row.key] = row.read(*hub);
    // The game quits before its saves are deleted, so that nothing written on the way out is left
    // for the next boot. The values are plain strings and outlive the hub.
    Quit();
    // Each boot is a fresh install: no save, no remote cache from the boot before.
    fs::remove_all(saves());
    return values;
  }

  fs::path root_;
};

TEST_F(RemotePayloads,
       ASanePayloadChangesWhatItNamesAndAFailingOneKeepsTheContentsValuesWithALogLine) {
  // The baseline is measured, not written down, so the content can be retuned without touching the
  // test.
  const std::map<std::string, std::string> authored = Boot("none", {});

  std::map<std::string, std::string> sane, failing;
  for (const Row& row : Rows()) {
    sane[row.key] = row.sane;
    failing[row.key] = row.failing;
  }
  const std::map<std::string, std::string> applied = Boot("sane", sane);

  // Capturing starts after the first two boots, so a line found below can only come from the one
  // with failing payloads.
  testsupport::LogCapture log;
  const std::map<std::string, std::string> refused = Boot("failing", failing);
  std::string lines;
  for (const auto& line : log.lines()) lines += line.text + "\n";

  for (const Row& row : Rows()) {
    // Every row runs the same expectations, so the key is needed to tell which one failed.
    SCOPED_TRACE(row.key);
    EXPECT_EQ(applied.at(row.key), row.applied);
    // Guards the check above: if the content already gave this value, the sane payload would seem
    // to work even when ignored.
    EXPECT_NE(authored.at(row.key), row.applied)
        << "the content already holds the payload's values";
    // This boot also holds the other rows' bad payloads, so it shows too that one refusal does not
    // disturb another key.
    EXPECT_EQ(refused.at(row.key), authored.at(row.key));
    EXPECT_NE(lines.find(row.failLog), std::string::npos);
    // ftue_config words its line differently from the rest, with "defaults" in place of "default
    // settings".
    const std::string keptLine =
        std::string(row.key) == "ftue_config"
            ? "[Remote Config] Using defaults for ftue_config."
            : "[Remote Config] Using default settings for " + std::string(row.key) + ".";
    EXPECT_NE(lines.find(keptLine), std::string::npos);
  }
}

}  // namespace
