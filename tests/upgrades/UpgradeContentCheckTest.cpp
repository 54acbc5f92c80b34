// The checks of the upgrade content that content-check runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameSettings.h"
#include "platform/assets/Resources.h"
#include "player/UpgradeContentCheck.h"
#include "player/UpgradeSettings.h"
#include "run/FTUESettings.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"

namespace {

using qv::UpgradeRarity;

// One weight row per rarity, so no check but the one under test speaks.
void WeighEveryRarity(qv::GameSettings& settings) {
  // Both tests compare the full list of problems, so a complaint about a rarity without a weight
  // would break them.
  settings.upgradeGameSettings->upgradeRarityChance = {
      {UpgradeRarity::Common, 100, 0}, {UpgradeRarity::Rare, 20, 0}, {UpgradeRarity::Epic, 10, 0},
      {UpgradeRarity::Legendary, 1, 0}};
}

// An icon shape without its picture would show as the first shape on every
// card, so content-check names it.
TEST(UpgradeContentCheck, AnIconShapeWithoutAPictureIsNamed) {
  // Points at the real content folder of the source tree, so the pictures looked for are the
  // actual ones: ring and heart exist there, hart does not.
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  qv::GameSettings settings;
  WeighEveryRarity(settings);
  qv::UpgradeCollection collection;
  // A known shape on either side of a misspelt and an empty one. The expected keys hold positions
  // counted from zero, 1 and 2, so changing this order changes them too.
  for (const char* shape : {"ring", "hart", "", "heart"}) {
    auto u = std::make_shared<qv::UpgradeSetting>();
    u->title = std::string("Icon ") + shape;
    u->upgradeIcon.shape = shape;
    collection.upgrades.push_back(u);
  }
  // The settings refer to this local collection, so it has to outlive the check.
  settings.upgradeGameSettings->upgradeCollection.Reset(&collection);
  const auto problems = qv::CheckUpgradeContent(settings, qv::WorldCollection{});
  // The root is shared by the whole process, so it is put back before the results are examined.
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

// The first run's cards are read by floor number: a script that stops short of
// an upgrade floor, or scripts another count there, offers other cards.
TEST(UpgradeContentCheck, EachUpgradeFloorOfTheFirstRunHasThreeScriptedCards) {
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  qv::GameSettings settings;
  WeighEveryRarity(settings);
  qv::UpgradeCollection collection;
  auto heal = std::make_shared<qv::UpgradeSetting>();
  heal->title = "Heal";
  heal->upgradeType = qv::UpgradeType::Heal;
  // This shape has a picture, which keeps the icon check silent here.
  heal->upgradeIcon.shape = "circle";
  collection.upgrades.push_back(heal);
  settings.upgradeGameSettings->upgradeCollection.Reset(&collection);
  // The first run has its upgrade floors at 3, 6 and 9. The second group, with floor 2, belongs to
  // another run and must not lead to demands on the script.
  settings.shortRunSettings->upgradeLevelNumbers = {{{3, 6, 9}}, {{2}}};
  const qv::FTUEUpgrade three{{qv::UpgradeType::Heal, qv::UpgradeType::Heal, qv::UpgradeType::Heal}};
  const qv::FTUEUpgrade two{{qv::UpgradeType::Heal, qv::UpgradeType::Heal}};

  struct Case {
    const char* what;
    std::vector<qv::FTUEUpgrade> script;
    std::vector<std::string> problems;
  };
  // Entry n - 1 of a script belongs to floor n. Three entries therefore cover floor 3 and leave 6
  // and 9 without one, and the wrong count on floor 6 is reported at index 5. The pairs on floors
  // 1 and 2 pass because neither is an upgrade floor of the first run. An empty script is accepted
  // as a whole.
  const Case cases[] = {
      {"one entry per upgrade floor", std::vector<qv::FTUEUpgrade>(9, three), {}},
      {"none scripted: every card is rolled", {}, {}},
      {"the first three floors only",
       std::vector<qv::FTUEUpgrade>(3, three),
       {"FTUESettings.firstTimeUpgrades: the first run's upgrade floor 6 has no entry",
        "FTUESettings.firstTimeUpgrades: the first run's upgrade floor 9 has no entry"}},
      {"two cards on floor 6, a filler floor may hold any",
       {two, two, three, three, three, two, three, three, three},
       {"FTUESettings.firstTimeUpgrades[5]: the first run's upgrade floor 6 scripts 2 cards, not 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One settings object serves all cases, so each replaces the script of the one before.
    settings.FTUESettings->firstTimeUpgrades = c.script;
    std::vector<std::string> found;
    for (const auto& p : qv::CheckUpgradeContent(settings, qv::WorldCollection{})) {
      EXPECT_EQ(p.file, "settings/GameSettings.json");
      found.push_back(p.key + ": " + p.reason);
    }
    EXPECT_EQ(found, c.problems);
  }
  platform::Resources::SetRoot({});
}

}  // namespace
