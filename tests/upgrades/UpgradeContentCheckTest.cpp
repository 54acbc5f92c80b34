// The checks of the upgrade content that content-check runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameSettings.h"
#include "platform/assets/Resources.h"
#include "player/UpgradeContentCheck.h"
#include "player/UpgradeSettings.h"
#include "run/WorldCollection.h"

namespace {

using qv::UpgradeRarity;

// An icon shape without its picture would show as the first shape on every
// card, so content-check names it.
TEST(UpgradeContentCheck, AnIconShapeWithoutAPictureIsNamed) {
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  qv::GameSettings settings;
  settings.upgradeGameSettings.upgradeRarityChance = {
      {UpgradeRarity::Common, 100, 0}, {UpgradeRarity::Rare, 20, 0}, {UpgradeRarity::Epic, 10, 0},
      {UpgradeRarity::Legendary, 1, 0}};
  qv::UpgradeCollection collection;
  for (const char* shape : {"ring", "hart", "", "heart"}) {
    auto u = std::make_shared<qv::UpgradeSetting>();
    u->title = std::string("Icon ") + shape;
    u->upgradeIcon.shape = shape;
    collection.upgrades.push_back(u);
  }
  settings.upgradeGameSettings.upgradeCollection.Reset(&collection);
  const auto problems = qv::CheckUpgradeContent(settings, qv::WorldCollection{});
  platform::Resources::SetRoot({});

  std::vector<std::string> found;
  for (const auto& p : problems) {
    EXPECT_EQ(p.file, "resources/Upgrades/UpgradeCollection.json");
    found.push_back(p.key + ": " + p.reason);
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       "upgrades[1].upgradeIcon.shape: no icon picture Textures/UI/UpgradeIcon_hart",
                       "upgrades[2].upgradeIcon.shape: no icon picture Textures/UI/UpgradeIcon_"}));
}

}  // namespace
