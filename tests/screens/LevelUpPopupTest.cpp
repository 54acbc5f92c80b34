// The level-up popup from its authored template: the level's number, its
// reward rows newest first, the reward grid only for rewards it holds, and
// the unlocked feature's art.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ArtSettings.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxSettings.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "progression/PlayerLevelController.h"
#include "progression/PlayerLevelSettings.h"
#include "progression/ProgressionFixtures.h"
#include "screens/LevelUpArtSettings.h"
#include "screens/LevelUpPopupUI.h"

namespace {

using qv::LevelingReward;
using qv::RewardTypes;

// Shows the level-up popup for chosen levels and checks its rows, reward grid, feature block and
// panel height. Reward makes one reward whose unused fields keep harmless defaults, and the
// fixture's Rewards writes lists of them into the leveling settings before initializing the level
// controller. Show(level) then has the popup display what that level pays, and the tests read the
// result from its widgets. The art and lootbox settings filled in SetUp supply the names, colours
// and pictures, so a reward's lootbox id or tutorial step has to match an entry there to be found.
LevelingReward Reward(RewardTypes type, double amount = 0, std::string lootbox = {},
                      qv::TutorialStep step = qv::TutorialStep::BasicControls) {
  LevelingReward r;
  r.type = type;
  r.amount = qv::BigValue(amount);
  r.lootboxID = std::move(lootbox);
  r.tutorialStep = step;
  return r;
}

// SetUp only creates the level controller; it is initialized by Rewards, which a test therefore
// calls before its first Show.
class LevelUpPopup : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
    // Cleared here and again in TearDown, so nothing loaded under another root carries over
    // between tests.
    platform::Resources::Clear();
    art_ = hubObject_->AddComponent<qv::ArtSettings>();
    hub_->artSettings.Reset(art_);
    qv::LootboxArtPack pack;
    pack.chestIcon = "Textures/UI/Chest";
    art_->lootboxSettings->artPacks = {pack};
    // Two features are registered so that the lookup by step matters: the tests unlock Recycle,
    // the second entry, and taking the first would show Shop.
    for (auto [step, title] : {std::pair{qv::TutorialStep::LootboxTutorial, "Shop"},
                               std::pair{qv::TutorialStep::RecycleTutorial, "Recycle"}}) {
      qv::UnlockableFeatureArt feature;
      feature.TutorialStep = step;
      feature.title = title;
      art_->levelUpArtSettings->UnlockableFeatures.push_back(feature);
    }
    qv::LootboxConfig box;
    box.displayName = "Gold Box";
    // Only this id is known to the settings; a test uses the id "lost" for a box that is not.
    box.uniqueID = "gold";
    box.lootboxColor = {1, 0.8f, 0.2f, 1};
    settings_->lootboxSettings->lootBoxes = {box};
    levels_ = Add<qv::PlayerLevelController>("PlayerLevel");
    platform::GameObject* blueprint = platform::Resources::LoadTemplate("Screens/LevelUpPopup");
    ASSERT_NE(blueprint, nullptr);
    popup_ = scene().Instantiate(*blueprint)->GetComponent<qv::LevelUpPopupUI>();
    ASSERT_NE(popup_, nullptr);
    // The popup gets its level controller before Initialize, although the controller has no
    // rewards to offer until Rewards runs.
    popup_->levelController.Reset(levels_);
    popup_->Initialize(hub_);
  }
  // The roots are static state that outlives the fixture, so they are emptied for whatever test
  // runs next.
  void TearDown() override {
    platform::Resources::Clear();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }
  // The levels' rewards, read by the level controller as it starts.
  void Rewards(std::vector<std::pair<int, std::vector<LevelingReward>>> levels) {
    auto& list = settings_->levelingSettings->levelRewardSettings.levelRewards;
    // The list is replaced, not extended, so a level left out of the call has no reward entry at
    // all.
    list.clear();
    for (auto& [level, rewards] : levels) {
      qv::LevelingRewardSetting setting(level);
      setting.rewards = rewards;
      list.push_back(setting);
    }
    levels_->Initialize(hub_);
  }
  // Keeps the order of Rows(), top row first, so a comparison checks the order as well as the
  // texts.
  std::vector<std::string> RowTexts() {
    std::vector<std::string> texts;
    for (qv::LootItem* row : popup_->Rows()) texts.push_back(row->lootAmount->text);
    return texts;
  }

  qv::ArtSettings* art_ = nullptr;
  qv::PlayerLevelController* levels_ = nullptr;
  qv::LevelUpPopupUI* popup_ = nullptr;
};

TEST_F(LevelUpPopup, ShowsTheLevelsRewardsNewestFirstAndTheGridOnlyForRewards) {
  struct Case {
    const char* name;
    std::vector<LevelingReward> rewards;
    std::vector<std::string> rows;  // top first
    // The grid and the text rows are separate: unlimited energy opens the grid without adding a
    // row, while a tutorial step alone leaves the grid closed.
    bool grid;
    const char* feature;  // title shown, or none
  } cases[] = {
      {"no rewards", {}, {}, false, nullptr},
      {"unlimited energy only", {Reward(RewardTypes::UnlimitedEnergy, 30)}, {}, true, nullptr},
      {"coins, gems, lootbox",
       {Reward(RewardTypes::SoftCurrency, 500), Reward(RewardTypes::HardCurrency, 10),
        Reward(RewardTypes::Lootbox, 1, "gold")},
       {"Gold Box", "10", "500"}, true, nullptr},
      {"recycle unlocked",
       {Reward(RewardTypes::TutorialStep, 0, {}, qv::TutorialStep::RecycleTutorial)}, {}, false, "Recycle"},
      {"coins and an item", {Reward(RewardTypes::Item), Reward(RewardTypes::SoftCurrency, 50)}, {"50"}, true,
       nullptr},
  };
  // Case i is shown at level i + 2. The first case gets no entry, so level 2 covers a level
  // missing from the settings, not one with an empty list.
  Rewards({{3, cases[1].rewards}, {4, cases[2].rewards}, {5, cases[3].rewards}, {6, cases[4].rewards}});
  int level = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popup_->Show(level);
    Step();  // rows of the last showing are gone at the frame's end
    EXPECT_TRUE(popup_->IsShown());
    EXPECT_EQ(popup_->levelText->text, std::to_string(level));
    // Rows come out in reverse of the reward list: 500 coins, 10 gems and the gold box read "Gold
    // Box", "10", "500".
    EXPECT_EQ(RowTexts(), c.rows);
    EXPECT_EQ(popup_->inventory->gameObject()->activeSelf(), c.grid);
    EXPECT_EQ(popup_->unlockedFeatureContainer->activeSelf(), c.feature != nullptr);
    // Items take the grid's slots; the popup's grid shows no empty cells.
    const size_t items = std::count_if(c.rewards.begin(), c.rewards.end(),
                                       [](const LevelingReward& r) { return r.type == RewardTypes::Item; });
    size_t filled = 0;
    // A cell may be null or inactive, and neither counts as filled. The case with coins and one
    // item must give exactly 1, because the coins take a row and not a cell.
    for (const auto& cell : popup_->inventory->inventoryModule->Cells())
      if (cell && cell->gameObject()->activeSelf()) ++filled;
    EXPECT_EQ(filled, items);
    if (c.feature) {
      EXPECT_EQ(popup_->unlockedFeatureText->text, c.feature);
    }
    ++level;
  }
}

TEST_F(LevelUpPopup, ALootboxRowWearsItsChestAndColourAndTheCloseHidesThePopup) {
  // The unknown box is listed second and so becomes the top row, rows[0], with the gold one below
  // it.
  Rewards({{4, {Reward(RewardTypes::Lootbox, 1, "gold"), Reward(RewardTypes::Lootbox, 1, "lost")}}});
  popup_->Show(4);
  const std::vector<qv::LootItem*> rows = popup_->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->lootAmount->text, "lost") << "an unknown box is named by its id";
  EXPECT_EQ(rows[1]->lootAmount->text, "Gold Box");
  ASSERT_TRUE(rows[1]->lootImage->sprite);
  EXPECT_EQ(rows[1]->frameImage->color, (platform::Color{1, 0.8f, 0.2f, 1}));
  // The unknown id still gets its row, but it is also reported in the log.
  EXPECT_TRUE(log_.Contains("lost"));

  popup_->closeButton->onClick.Invoke();
  // 60 steps of 0.05 s give the hide tween 3 s to finish.
  for (int i = 0; i < 60; ++i) StepSeconds(0.05);
  EXPECT_FALSE(popup_->IsShown()) << "the hide tween's end takes it away";
}

// The panel is as tall as what it shows: its blocks stand one under the other
// with the layout's spacing and no empty gap, whatever the level pays.
TEST_F(LevelUpPopup, ThePanelFitsWhatTheLevelShows) {
  // The amounts count up from 10, so six rows read 10 to 15 and no two are alike.
  const auto coins = [](int n) {
    std::vector<LevelingReward> list;
    for (int i = 0; i < n; ++i) list.push_back(Reward(RewardTypes::SoftCurrency, 10 + i));
    return list;
  };
  const LevelingReward recycle = Reward(RewardTypes::TutorialStep, 0, {}, qv::TutorialStep::RecycleTutorial);
  std::vector<LevelingReward> both = coins(2);
  both.push_back(recycle);
  struct Case {
    const char* name;
    std::vector<LevelingReward> rewards;
  } cases[] = {
      {"no rewards", {}},
      {"one row", coins(1)},
      {"two lines of rows", coins(6)},
      {"more rows than the grid holds", coins(20)},
      {"a feature only", {recycle}},
      {"rows and a feature", both},
  };
  std::vector<std::pair<int, std::vector<LevelingReward>>> levels;
  // Starts at 1 because the case without rewards gets no entry; as in the rows test, case i
  // belongs to level i + 2.
  for (size_t i = 1; i < std::size(cases); ++i) levels.push_back({static_cast<int>(i) + 2, cases[i].rewards});
  Rewards(levels);
  platform::RectTransform* panel = platform::GetRect(popup_->gameObject()->transform().Find("Panel")->gameObject());
  ASSERT_NE(panel, nullptr);
  auto* layout = panel->gameObject()->GetComponent<platform::VerticalLayoutGroup>();
  ASSERT_NE(layout, nullptr);
  // Gives the bottom and top edge in world space, so the panel and its children can be compared
  // directly.
  const auto span = [](platform::RectTransform& rt) {
    const auto corners = rt.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    return std::pair{corners[0].y, corners[1].y};
  };
  // Starting values that the first panel measured replaces.
  float shortest = 1e9f, tallest = 0;
  int level = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No frame is stepped before measuring, so the layout has to be up to date by the time Show
    // returns.
    popup_->Show(level++);
    std::vector<std::pair<float, float>> blocks;  // (bottom, top) of each shown block, top first
    for (platform::Transform* child : panel->transform()->children())
      if (child->gameObject()->activeSelf()) blocks.push_back(span(*platform::GetRect(child->gameObject())));
    // Even a level that pays nothing shows at least two blocks, so there is always a gap to check.
    ASSERT_GE(blocks.size(), 2u);
    const auto [bottom, top] = span(*panel);
    // The padding above the first block, the spacing between blocks and the padding below the last
    // together account for the whole height. A hidden block that still took up room would widen
    // one of the gaps.
    EXPECT_NEAR(top - blocks.front().second, layout->padding.top, 1);
    EXPECT_NEAR(blocks.back().first - bottom, layout->padding.bottom, 1);
    for (size_t i = 1; i < blocks.size(); ++i)
      EXPECT_NEAR(blocks[i - 1].first - blocks[i].second, layout->spacing, 1) << "between blocks " << i - 1 << " and " << i;
    // The grid shows every line of rows it can hold, then scrolls.
    if (popup_->inventory->gameObject()->activeSelf()) {
      platform::RectTransform* grid = platform::GetRect(popup_->inventory->inventoryModule->gameObject());
      platform::RectTransform* rows = platform::GetRect(popup_->inventory->inventoryModule->itemSlotPool->gameObject());
      // Axis 1 is the vertical one: the height the rows would take if nothing limited them.
      const float needed = platform::LayoutUtility::GetPreferredSize(*rows, 1);
      // With few rows the grid is just as tall as they need; once they need more than
      // maxGridHeight it stays at that height.
      EXPECT_NEAR(grid->rect().height, std::min(needed, popup_->maxGridHeight), 1);
    }
    shortest = std::min(shortest, top - bottom);
    tallest = std::max(tallest, top - bottom);
  }
  // Guards against a panel of one fixed height: if the tallest were 1000 units, the shortest would
  // have to be under 600.
  EXPECT_LT(shortest, tallest * 0.6f) << "a level that pays nothing has a short panel";
}

}  // namespace
