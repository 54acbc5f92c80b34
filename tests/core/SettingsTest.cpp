#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ArtSettings.h"
#include "core/GameSettings.h"
#include "core/SettingsFile.h"
#include "platform/serial/Json.h"
#include "platform/assets/ContentRoot.h"
#include "support/SceneFixture.h"
#include "toolkit/GotoScene.h"

namespace {

class SettingsTest : public testsupport::SceneTest {
 protected:
  void TearDown() override { platform::content::SetRoot({}); }
};

TEST_F(SettingsTest, FreshRootsHoldTheirDefaults) {
  qv::GameSettings game;
  EXPECT_EQ(game.FTUESettings.minimumPlayerLevelForEvents, 5);
  EXPECT_EQ(static_cast<int>(game.FTUESettings.guaranteedEnemyType), 7);   // EnemyHeavy
  EXPECT_EQ(static_cast<int>(game.FTUESettings.guaranteedItemRarity), 2);  // Epic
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
