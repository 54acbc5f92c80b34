#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ArtSettings.h"
#include "core/GameSettings.h"
#include "core/SettingsFile.h"
#include "items/DropSettings.h"
#include "items/LootboxArtSettings.h"
#include "player/PlayerInstanceSettings.h"
#include "progression/EnergySettings.h"
#include "platform/assets/ContentRoot.h"
#include "platform/serial/Json.h"
#include "run/FTUESettings.h"
#include "support/SceneFixture.h"
#include "toolkit/GotoScene.h"

namespace {

class SettingsTest : public testsupport::SceneTest {
 protected:
  void TearDown() override { platform::content::SetRoot({}); }
};

TEST_F(SettingsTest, FreshRootsHoldTheirDefaults) {
  qv::GameSettings game;
  EXPECT_EQ(game.FTUESettings->minimumPlayerLevelForEvents, 5);
  EXPECT_EQ(static_cast<int>(game.FTUESettings->guaranteedEnemyType), 7);   // EnemyHeavy
  EXPECT_EQ(static_cast<int>(game.FTUESettings->guaranteedItemRarity), 2);  // Epic
  qv::ArtSettings art;
  EXPECT_EQ(art.currencyTruncateLimit, 6);
  EXPECT_EQ(art.colorSettings.textPopupColors.playerBlockedText, "Blocked!");
}

TEST_F(SettingsTest, TheGamesSettingsFilesReadCleanly) {
  platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
  qv::GameSettings game;
  qv::ArtSettings art;
  EXPECT_TRUE(qv::ReadSettingsFile(game, "settings/GameSettings.json"));
  EXPECT_TRUE(qv::ReadSettingsFile(art, "settings/ArtSettings.json"));
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
}

TEST_F(SettingsTest, ABadValueIsLoggedWithFileAndKeyAndKeepsTheDefault) {
  const auto folder = std::filesystem::path(testing::TempDir()) / "gaterun-settings";
  std::filesystem::create_directories(folder / "settings");
  std::ofstream(folder / "settings" / "ArtSettings.json")
      << R"({"currencyTruncateLimit": "six", "colorSettings": {}})";
  platform::content::SetRoot(folder);
  qv::ArtSettings art;
  EXPECT_FALSE(qv::ReadSettingsFile(art, "settings/ArtSettings.json"));
  EXPECT_EQ(art.currencyTruncateLimit, 6);
  EXPECT_TRUE(log_.Contains("ArtSettings.json: currencyTruncateLimit: expected an integer"));

  qv::GameSettings game;
  EXPECT_FALSE(qv::ReadSettingsFile(game, "settings/GameSettings.json"));
  EXPECT_TRUE(log_.Contains("is missing; the built-in defaults are used"));
  std::filesystem::remove_all(folder);
}

// The subsystems' sections read, copy and write as the plain fields they
// stand for: a bad section keeps its defaults, a bad key keeps the rest of
// its section, and a copied root owns its own sections.
TEST_F(SettingsTest, SectionsKeepTheirDefaultsAndTheGoodFieldsOfABadRead) {
  qv::GameSettings game;
  platform::serial::ReadContext ctx("GameSettings.json");
  EXPECT_FALSE(platform::serial::ReadJsonText(R"({
      "playerSettings": 5,
      "healthPackSettings": {"healPercentage": "lots", "healthPackFlySpeed": 30},
      "energySettings": {"costPerRun": 7}})",
                                              game, ctx));
  EXPECT_EQ(game.playerSettings->buyReviveCost, 100);
  EXPECT_EQ(game.playerSettings->playerRange, 10);
  EXPECT_FLOAT_EQ(game.healthPackSettings->healPercentage, 0.2f);
  EXPECT_FLOAT_EQ(game.healthPackSettings->healthPackFlySpeed, 30);
  EXPECT_EQ(game.energySettings->costPerRun, 7);
  EXPECT_EQ(game.energySettings->maxPassiveEnergy, 20);
  EXPECT_TRUE(log_.Contains("GameSettings.json: playerSettings: expected an object, got number 5"));
  EXPECT_TRUE(log_.Contains("GameSettings.json: healthPackSettings.healPercentage: expected a number"));

  // The hub's copy (a template clone) must not share the sections.
  const std::unique_ptr<platform::Component> clone = game.Clone();
  auto& copy = static_cast<qv::GameSettings&>(*clone);
  copy.energySettings->costPerRun = 9;
  EXPECT_EQ(game.energySettings->costPerRun, 7);
  qv::GameSettings assigned;
  assigned.healthPackSettings = game.healthPackSettings;
  game.healthPackSettings->healthPackFlySpeed = 1;
  EXPECT_FLOAT_EQ(assigned.healthPackSettings->healthPackFlySpeed, 30);

  // Written as the fields, so a written root reads back whole.
  const platform::serial::Json written = platform::serial::ToJson(copy);
  EXPECT_EQ(written["energySettings"]["costPerRun"], 9);
  qv::GameSettings back;
  platform::serial::ReadContext again("written");
  EXPECT_TRUE(platform::serial::ReadJson(written, back, again));
  EXPECT_EQ(back.energySettings->costPerRun, 9);
  EXPECT_FLOAT_EQ(back.healthPackSettings->healthPackFlySpeed, 30);
  EXPECT_EQ(back.playerSettings->buyReviveCost, 100);

  qv::ArtSettings art;
  platform::serial::ReadContext artCtx("ArtSettings.json");
  EXPECT_FALSE(platform::serial::ReadJsonText(R"({"lootboxSettings": [1]})", art, artCtx));
  EXPECT_TRUE(art.lootboxSettings->artPacks.empty());
  EXPECT_TRUE(log_.Contains("ArtSettings.json: lootboxSettings: expected an object, got array"));
}

TEST_F(SettingsTest, FirstRunUpgradeListsTakeAnyLength) {
  EXPECT_EQ(qv::FTUEUpgrade{}.upgrades.size(), 3u);
  qv::FTUESettings ftue;
  platform::serial::ReadContext ctx("ftue.json");
  ASSERT_TRUE(platform::serial::ReadJsonText(
      R"({"firstTimeUpgrades": [{"upgrades": [4, 5]}, {"upgrades": [1, 2, 3, 7, 9]}, {"upgrades": []}]})",
      ftue, ctx));
  ASSERT_EQ(ftue.firstTimeUpgrades.size(), 3u);
  EXPECT_EQ(ftue.firstTimeUpgrades[0].upgrades.size(), 2u);
  EXPECT_EQ(static_cast<int>(ftue.firstTimeUpgrades[1].upgrades[4]), 9);
  EXPECT_TRUE(ftue.firstTimeUpgrades[2].upgrades.empty());
}

TEST_F(SettingsTest, GotoAsyncStartsOneLoadAtATime) {
  int builds = 0;
  engine().RegisterScene("Here", [](platform::Scene&) {});
  engine().RegisterScene("There", [&](platform::Scene&) { ++builds; });
  engine().LoadScene("Here");
  auto* go = scene().CreateGameObject("Goto")->AddComponent<qv::GotoScene>();
  std::vector<float> progress;
  go->GotoAsync("There", [&](float p) { progress.push_back(p); });
  go->GotoAsync("There");
  EXPECT_TRUE(go->IsLoading());
  Step(5);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(engine().activeSceneName(), "There");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0.0f);
}

}  // namespace
