// The run and world payloads through their real holders: "short_run_config"
// onto the run settings and "world_config" onto the worlds.
#include <gtest/gtest.h>

#include <map>

#include "core/IRemoteController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"
#include "services/remote/RemoteData.h"
#include "support/SceneFixture.h"
#include "support/FakeRemote.h"

namespace {

using testsupport::FakeRemote;

// Five entries, one for each of the five run lengths, as fewer would be refused. The text is a
// bare member without braces, so each case can put it after its own fields and close the object
// itself.
constexpr const char* kUpgrades =
    R"("upgradeLevelNumbers": [{"levelNumbers": [2]}, {"levelNumbers": [2]}, {"levelNumbers": [2]},)"
    R"( {"levelNumbers": [2]}, {"levelNumbers": [2]}])";

TEST(ShortRunRemote, ASanePayloadReplacesTheSettingsAndARejectedOneChangesNothing) {
  struct Case {
    const char* what;
    std::string text;
    bool applied;
  };
  // Apart from the one without upgrade floors and the one of the wrong type, each rejected payload
  // carries the upgrade floors, so its refusal comes from the field it names.
  const Case cases[] = {
      {"sane", std::string(R"({"runLength": [6, 7, 8, 9, 10], "hardRunHardLevelTreshold": 2, )") + kUpgrades + "}", true},
      {"a run length of 1", std::string(R"({"runLength": [10, 10, 1, 10, 10], )") + kUpgrades + "}", false},
      {"no upgrade floors (the payload's default)", R"({"runLength": [6, 7, 8, 9, 10]})", false},
      {"a negative chance", std::string(R"({"hardRunHardLevelChance": -5, )") + kUpgrades + "}", false},
      {"a wrong type", R"({"runLength": "long"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::LogCapture log;
    FakeRemote remote;
    remote.texts["short_run_config"] = c.text;
    qv::ShortRunRemoteConfigSettings holder;
    // The holder is told of the new text before the settings ask it to read.
    holder.SetNewDataFlag(remote);
    qv::ShortRunSettings settings;
    // The cast hands the remote over as the interface the real holder reads through.
    settings.HandleShortRunRemoteConfig(&holder, static_cast<qv::IRemoteController*>(&remote));
    if (c.applied) {
      EXPECT_EQ(settings.runLength, (std::vector<int>{6, 7, 8, 9, 10}));
      EXPECT_EQ(settings.hardRunHardLevelTreshold, 2);
      ASSERT_EQ(settings.upgradeLevelNumbers.size(), 5u);
      EXPECT_EQ(settings.upgradeLevelNumbers[0].levelNumbers, std::vector<int>{2});
    } else {
      // A refusal is complete: the valid lengths next to a bad field are not taken either, and the
      // chance stays at 50 instead of becoming -5.
      EXPECT_EQ(settings.runLength, (std::vector<int>{10, 10, 10, 10, 10}));
      EXPECT_EQ(settings.hardRunHardLevelChance, 50);
      EXPECT_TRUE(log.Contains("[Remote Config] Using default settings for short_run_config."));
    }
  }
}

// Entries are matched to worlds by worldID against worldName, not by position: the payload's first
// entry changes the second world.
TEST(WorldRemote, TheNamedWorldTakesThePayloadAndTheOthersKeepTheirValues) {
  auto worlds = std::make_unique<qv::WorldCollection>();
  for (const char* name : {"Greenhold", "Dunereach"}) {
    qv::WorldSettings w;
    w.worldName = name;
    w.finalRoomNumber = 30;
    worlds->worlds.push_back(w);
  }
  FakeRemote remote;
  remote.texts["world_config"] =
      R"({"worldRemoteData": [{"worldID": "Dunereach", "healthMultiplier": 3, "finalFloor": 40}]})";
  qv::WorldRemoteConfigSettings holder;
  holder.SetNewDataFlag(remote);
  worlds->HandleWorldSettingRemoteConfig(&holder, static_cast<qv::IRemoteController*>(&remote));
  EXPECT_FLOAT_EQ(worlds->worlds[1].levelHealthMultiplier, 3);
  EXPECT_EQ(worlds->worlds[1].finalRoomNumber, 40);
  // Fields that are left out do not reset anything; the damage multiplier stays at 1 while health
  // goes to 3.
  EXPECT_FLOAT_EQ(worlds->worlds[1].levelDamageMultiplier, 1) << "a field the payload leaves out";
  EXPECT_FLOAT_EQ(worlds->worlds[0].levelHealthMultiplier, 1);
  EXPECT_EQ(worlds->worlds[0].finalRoomNumber, 30);

  testsupport::LogCapture log;
  remote.texts["world_config"] =
      R"({"worldRemoteData": [{"worldID": "Greenhold", "healthMultiplier": 9, "finalFloor": 10}]})";
  // The flag is set again because the remote's text has changed since the last read.
  holder.SetNewDataFlag(remote);
  worlds->HandleWorldSettingRemoteConfig(&holder, static_cast<qv::IRemoteController*>(&remote));
  // The multiplier of 9 is valid by itself but is dropped along with the refused last floor of 10.
  EXPECT_FLOAT_EQ(worlds->worlds[0].levelHealthMultiplier, 1) << "a last floor below 30 is refused";
  EXPECT_TRUE(log.Contains("[Remote Config] Using default settings for world_config."));
}

}  // namespace
