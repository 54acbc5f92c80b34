// The counters, the bottom bar, the world progression bar, the energy and
// experience badges, the win-streak pieces and the permanent-upgrade cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArtSettings.h"
#include "items/ItemSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/KeyController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PlayerLevelController.h"
#include "progression/PlayerLevelSettings.h"
#include "progression/ProgressionFixtures.h"
#include "progression/WinStreakController.h"
#include "screens/BottomBarUI.h"
#include "screens/EnergyUICounter.h"
#include "screens/ExperienceUICounter.h"
#include "screens/GenericUICounter.h"
#include "screens/MainMenuUI.h"
#include "screens/PermanentUpgradeUI.h"
#include "screens/WinStreakScreens.h"
#include "screens/WorldProgressionBarUI.h"

namespace {

using progressiontest::HubTest;

// Base fixture of these tests. It adds UI objects, labels and frame stepping to the hub fixture,
// and Bar and KeyBar build their own pieces on top by calling its SetUp first. A typical test
// creates the component, fills its references, initialises it with the hub, causes a change and
// then steps frames until the count or slide has run.
class Pieces : public HubTest {
 protected:
  platform::GameObject* UIObject(const char* name, platform::Transform* parent = nullptr) {
    return platform::CreateUIObject(scene(), name, parent);
  }
  // The text sits on a child of its own, so a component can switch a label off without hiding the
  // parent it belongs to.
  platform::Text* TextUnder(platform::GameObject* parent, const char* name) {
    return UIObject(name, &parent->transform())->AddComponent<platform::Text>();
  }
  // Frames a little longer than the screens' 0.02 s steps, so each step
  // takes one frame.
  static constexpr double kFrame = 0.0201;
  // Runs whole frames of kFrame, rounded to the nearest count, because counts and slides advance
  // frame by frame. 0.4 s gives 0.4 / 0.0201 + 0.5 = 20.4, so 20 frames. One single long step
  // would not show the states in between.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) StepSeconds(kFrame);
  }
};

TEST_F(Pieces, CountersFollowTheWalletsAndRestartOnANewChange) {
  auto* wallets = Add<qv::CurrencyController>("Wallets");
  hub_->currencies.Set(wallets);
  wallets->Initialize(hub_);
  auto* artObject = scene().CreateGameObject("Art");
  hub_->artSettings.Reset(artObject->AddComponent<qv::ArtSettings>());
  platform::GameObject* coinObject = UIObject("Coins");
  auto* coins = coinObject->AddComponent<qv::GenericUICounter>();
  coins->amountText.Reset(TextUnder(coinObject, "Amount"));
  platform::GameObject* gemObject = UIObject("Gems");
  auto* gems = gemObject->AddComponent<qv::GenericUICounter>();
  gems->amountText.Reset(TextUnder(gemObject, "Amount"));
  // Both wallets are held by reference: the counters listen to the events of these very objects,
  // and the gains below must raise the same events.
  qv::SoftCurrency& soft = wallets->SoftCurrency();
  qv::HardCurrency& hard = wallets->HardCurrency();
  // Each counter gets its starting amount and the event to follow. The amount is on screen
  // straight away, which the "0" below checks before a frame has run.
  coins->Initialize(hub_, soft.Current(), soft.OnSoftCurrencyChanged);
  gems->Initialize(hub_, hard.Current(), hard.OnHardCurrencyChanged);
  EXPECT_EQ(gems->amountText->text, "0");

  // Gems: 12,345 with a group separator once the count has run.
  hard.AddHardCurrency(12345);
  Seconds(0.4);
  EXPECT_EQ(gems->amountText->text, "12,345");
  EXPECT_FALSE(gems->IsCounting());

  // Two changes 0.1 s apart: the second count starts from where the first
  // stood (coins) or from where the last finished count ended (gems).
  const qv::BigValue startCoins = soft.Current();
  soft.AddSoftCurrency(qv::BigValue(1000));
  hard.AddHardCurrency(1000);
  // Five frames, long enough for the coin count to have moved and too short for it to end. The two
  // comparisons below prove that it really is interrupted midway.
  Seconds(0.1);
  const qv::BigValue shownCoins = coins->oldValue;
  EXPECT_GT(shownCoins, startCoins);
  EXPECT_LT(shownCoins, soft.Current());
  soft.AddSoftCurrency(qv::BigValue(1000));
  hard.AddHardCurrency(1000);
  // The gem counter moves its old value only when a count has finished, so during the interrupted
  // count it is still the 12,345 of the first one. The coin counter moves its old value along with
  // the count.
  EXPECT_EQ(gems->oldIntValue, 12345);
  StepSeconds(kFrame);
  EXPECT_GE(coins->oldValue, shownCoins);  // never back down to the old start
  Seconds(0.4);
  EXPECT_EQ(coins->oldValue, soft.Current());
  // 12,345 and two gains of 1,000: the interrupted count loses neither of them.
  EXPECT_EQ(gems->amountText->text, "14,345");

  // A second initialisation counts each change once.
  gems->Initialize(hub_, hard.Current(), hard.OnHardCurrencyChanged);
  // With two listeners, one gain would start two counts on the same text.
  EXPECT_EQ(hard.OnHardCurrencyChanged.GetListenerCount(), 1);
}

// Builds a bottom bar with four tabs and the upgrade panel that its menu slides. The bar is left
// uninitialised, because the tests differ in what the hub, the wallets and the tutorial hooks hold
// when Initialize reads them.
class Bar : public Pieces {
 protected:
  void SetUp() override {
    Pieces::SetUp();
    AddWorlds(2);
    AddRun();
    upgrades_ = Add<qv::PermanentUpgradeController>("Upgrades");
    hub_->permanentUpgradeController.Set(upgrades_);
    platform::GameObject* barObject = UIObject("BottomBar");
    bar_ = barObject->AddComponent<qv::BottomBarUI>();
    const char* names[] = {"Worlds", "Upgrades", "Shop", "Recycle"};
    for (int i = 0; i < 4; ++i) {
      platform::GameObject* tab = UIObject(names[i], &barObject->transform());
      // The tabs stand at x = 100, 300, 500 and 700, so their order on screen is the same as the
      // order of their type values.
      tab->transform().SetPosition({100.0f + 200 * i, 50, 0});
      qv::BottomBarButton b;
      // The loop index becomes the tab type, so the names above must stay in the order of the
      // enum.
      b.type = static_cast<qv::BottomBarType>(i);
      b.icon.Reset(tab);
      b.button.Reset(tab->AddComponent<platform::Button>());
      b.selectedColor.Reset(UIObject("Selected", &tab->transform()));
      b.notificationIcon.Reset(UIObject("Dot", &tab->transform()));
      b.specialNotificationPizzazz.Reset(UIObject("Pizzazz", &tab->transform()));
      // The entry is added once all its references are filled, since the vector stores a copy and
      // later changes to b would not reach it.
      bar_->buttons.push_back(b);
    }
    // Panels that the upgrade tab slides (canvas units).
    menu_ = UIObject("Menu")->AddComponent<qv::MainMenuUI>();
    menu_->upgradePanel.Reset(UIObject("UpgradePanel", menu_->transform()));
    bar_->mainMenu.Reset(menu_);
    // Each tap that the bar accepts lands in clicks_. An ignored tap leaves no entry, which is how
    // the tests tell the two apart.
    bar_->OnButtonClicked.AddListener([this](qv::BottomBarType t) { clicks_.push_back(t); });
  }
  qv::PermanentUpgradeController* upgrades_ = nullptr;
  qv::BottomBarUI* bar_ = nullptr;
  qv::MainMenuUI* menu_ = nullptr;
  std::vector<qv::BottomBarType> clicks_;
};

TEST_F(Bar, LockedTabsAndTheCurrentTabIgnoreTapsAndASwitchSlidesByTheTabsOrder) {
  bar_->Initialize(hub_);
  // Whatever the bar reports while it initialises is dropped, so that the list holds nothing but
  // the taps made below.
  clicks_.clear();
  // A new player: only the map's tab reacts, and it is the current one.
  for (qv::BottomBarType t : {qv::BottomBarType::WorldSelect, qv::BottomBarType::PlayerUpgrades,
                              qv::BottomBarType::Shop, qv::BottomBarType::Recycle})
    bar_->ButtonClicked(t);
  EXPECT_TRUE(clicks_.empty());
  EXPECT_EQ(bar_->CurrentButtonType(), qv::BottomBarType::WorldSelect);

  // Unlocking makes the tab react but does not select it; the switch comes with the tap further
  // down.
  bar_->UnlockButton(qv::BottomBarType::PlayerUpgrades);
  // The panel's present position and its remembered start are both set to zero, so the slide's
  // offset can be read directly as 1500 and its end as 0.
  menu_->upgradePanel->transform().SetLocalPosition({0, 0, 0});
  menu_->upgradeStartPosition = {0, 0, 0};
  bar_->ButtonClicked(qv::BottomBarType::PlayerUpgrades);
  EXPECT_EQ(clicks_, std::vector<qv::BottomBarType>{qv::BottomBarType::PlayerUpgrades});
  // The tab to the right: its panel comes in from +1500.
  EXPECT_FLOAT_EQ(menu_->upgradePanel->transform().localPosition().x, 1500);
  // 25 frames, a little over the 0.4 s of the slide.
  Seconds(0.5);
  EXPECT_NEAR(menu_->upgradePanel->transform().localPosition().x, 0, 0.01);

  // Back to the map: the panel leaves towards +1500 and is switched off after 0.4 s.
  bar_->ButtonClicked(qv::BottomBarType::WorldSelect);
  Seconds(0.5);
  EXPECT_NEAR(menu_->upgradePanel->transform().localPosition().x, 1500, 0.01);
  EXPECT_FALSE(menu_->upgradePanel->activeSelf());

  // During the world-unlock animation taps are ignored.
  bar_->inputActive = false;
  // The list still holds the accepted taps from above, and without this the emptiness check would
  // fail for the wrong reason.
  clicks_.clear();
  bar_->ButtonClicked(qv::BottomBarType::PlayerUpgrades);
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(Bar, TheUpgradeDotShowsWhenAffordableButNotOnTheCurrentTab) {
  auto* wallets = Add<qv::CurrencyController>("Wallets");
  hub_->currencies.Set(wallets);
  wallets->Initialize(hub_);
  upgrades_->Initialize(hub_);
  // Every tab counts as having its tutorial behind it. This leaves the plain dot as the
  // notification to show and keeps the special one off.
  bar_->tutorialCompleted = [](qv::BottomBarType) { return true; };
  bar_->tutorialInitialized = [] { return true; };
  // The coins arrive before the bar is initialised, so the dot has to be worked out from the
  // balance at that moment and not from a later change event.
  wallets->SoftCurrency().AddSoftCurrency(qv::BigValue(100000));
  bar_->Initialize(hub_);
  qv::BottomBarButton* up = bar_->Find(qv::BottomBarType::PlayerUpgrades);
  EXPECT_TRUE(up->notificationIcon->activeSelf());
  EXPECT_FALSE(up->specialNotificationPizzazz->activeSelf());  // its tutorial is done
  // The affordable upgrade lights its own tab and no dot on the map's tab.
  EXPECT_FALSE(bar_->Find(qv::BottomBarType::WorldSelect)->notificationIcon->activeSelf());
  bar_->ButtonClicked(qv::BottomBarType::PlayerUpgrades);
  // No coins were spent in between, so the upgrade is as affordable as before. The dot goes out
  // because its tab is now the current one.
  EXPECT_FALSE(up->notificationIcon->activeSelf());
}

// Sets up three worlds with a key goal each, and a progress bar that is already initialised. World
// 0 is the current one at the start, so its goal of 100 applies until a test unlocks more.
class KeyBar : public Pieces {
 protected:
  void SetUp() override {
    Pieces::SetUp();
    AddWorlds(3);
    AddRun();
    keys_ = Add<qv::KeyController>("Keys");
    hub_->KeyController.Set(keys_);
    // The goals differ, so a fill shows which world's goal was used: 30 keys are 0.3 of 100 but
    // 0.15 of 200.
    keys_->settings.keysPerWorld = {100, 200, 300};
    world_->Initialize(hub_);
    keys_->Initialize(hub_);
    platform::GameObject* go = UIObject("Progress");
    bar_ = go->AddComponent<qv::WorldProgressionBarUI>();
    // Captures go by reference and is used only inside SetUp, so the reference does not outlive
    // the object pointer.
    auto slider = [&](const char* name) {
      return UIObject(name, &go->transform())->AddComponent<platform::Slider>();
    };
    bar_->keySlider.Reset(slider("Bar"));
    bar_->loseSlider.Reset(slider("Lose"));
    bar_->keysAmountHandle.Reset(TextUnder(go, "Handle"));
    bar_->keysAmountGoal.Reset(TextUnder(go, "Goal"));
    bar_->keysWinTxt.Reset(TextUnder(go, "Win"));
    // Shares the name "Lose" with the slider above. This does no harm, since the bar is handed the
    // components themselves.
    bar_->keysLoseTxt.Reset(TextUnder(go, "Lose"));
    bar_->completedTxt.Reset(UIObject("Completed", &go->transform()));
    bar_->lockedTxt.Reset(UIObject("Locked", &go->transform()));
    // Comes last, when the sliders, labels and markers are in place and the controllers are
    // initialised.
    bar_->Initialize(hub_);
  }
  qv::KeyController* keys_ = nullptr;
  qv::WorldProgressionBarUI* bar_ = nullptr;
};

// Each case sets the keys, starts a run, changes the keys and opens the run-end screen. The order
// matters: the bar takes its starting amount from the run-start event, and the difference to the
// keys held at the end gives the label and the direction.
TEST_F(KeyBar, ARunEndCountsTheKeysUpOrDownWithItsLabel) {
  struct Case {
    int before, after;
    // Expected fill of the loss slider after the wait. On a loss it stays at the old amount, 40 /
    // 100 = 0.4, while the key slider sinks to 0.35, so the lost part remains visible. On a gain
    // it is empty.
    float loseBar;
    const char* label;
    bool win;
  } cases[] = {{40, 50, 0.0f, "+10", true}, {40, 35, 0.4f, "-5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    keys_->CurrentKeys(c.before);
    run_->OnRunStart.Invoke();  // the bar remembers the keys held at the start
    keys_->CurrentKeys(c.after);
    bar_->OnRunEndScreen(false);
    // The flag falls within the call itself, so code that waits for it cannot mistake an earlier
    // finished count for this one.
    EXPECT_FALSE(bar_->finishedAnimating);
    // The controller already holds the new amount here, but the slider must still stand at the old
    // one until the wait is over.
    EXPECT_FLOAT_EQ(bar_->keySlider->value(), c.before / 100.0f);
    // 66 frames, about 1.327 s, which is just past the wait.
    Seconds(1.32);  // the show wait (1.3 s) has passed
    EXPECT_FLOAT_EQ(bar_->loseSlider->value(), c.loseBar);
    Seconds(0.4);
    EXPECT_TRUE(bar_->finishedAnimating);
    // The count takes 16 steps for a change of 10 keys as well as for one of 5, so its length does
    // not depend on the amount.
    EXPECT_EQ(bar_->countSteps, 16);
    EXPECT_FLOAT_EQ(bar_->keySlider->value(), c.after / 100.0f);
    platform::Text* shown = c.win ? bar_->keysWinTxt.get() : bar_->keysLoseTxt.get();
    EXPECT_EQ(shown->text, c.label);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    // The second case runs on the same bar, so this also shows that the win label of the first
    // case is cleared again.
    EXPECT_FALSE((c.win ? bar_->keysLoseTxt : bar_->keysWinTxt)->gameObject()->activeSelf());
  }
}

TEST_F(KeyBar, ScrollingShowsLockedCompletedOrTheKeysAndAGoalOfZeroIsLogged) {
  // World 1 is now the newest open world. That gives one world of each kind: 0 is completed, 1 is
  // in progress and 2 is still locked.
  world_->UnlockedWorld(1);
  keys_->CurrentKeys(30);
  bar_->ScrolledToWorld(1);
  EXPECT_FLOAT_EQ(bar_->keySlider->value(), 30 / 200.0f);
  EXPECT_EQ(bar_->keysAmountGoal->text, "200");
  bar_->ScrolledToWorld(0);
  EXPECT_TRUE(bar_->completedTxt->activeSelf());
  // A completed world is drawn full whatever keys are held; the 30 keys count towards world 1
  // alone.
  EXPECT_FLOAT_EQ(bar_->keySlider->value(), 1);
  bar_->ScrolledToWorld(2);
  EXPECT_TRUE(bar_->lockedTxt->activeSelf());
  EXPECT_FLOAT_EQ(bar_->keySlider->value(), 0);

  // With goals of zero the fill would be a division by zero, so the bar has to notice this and log
  // it.
  keys_->settings.keysPerWorld = {0, 0, 0};
  bar_->ScrolledToWorld(1);
  EXPECT_TRUE(log_.Contains("CurrentGoal is 0!"));
  // The run-end count goes on to its end instead of freezing.
  bar_->OnRunEndScreen(false);
  // Longer than the 1.3 s wait and the count together. A caller waiting for finishedAnimating
  // would otherwise never go on.
  Seconds(2);
  EXPECT_TRUE(bar_->finishedAnimating);
}

TEST_F(Pieces, TheEnergyCounterReadsItsCountdownsAndAnAmountAboveTheMaximum) {
  // Minutes are not carried into hours, so 1 h 5 min 7 s reads as 65 minutes. Seconds are padded
  // to two digits, and a time already past reads 0:00 rather than a negative number.
  EXPECT_EQ(qv::EnergyUICounter::Countdown(std::chrono::hours(1) + std::chrono::minutes(5) + std::chrono::seconds(7)),
            "65:07");
  EXPECT_EQ(qv::EnergyUICounter::Countdown(std::chrono::seconds(59)), "0:59");
  EXPECT_EQ(qv::EnergyUICounter::Countdown(std::chrono::seconds(-3)), "0:00");

  auto* energy = Add<qv::EnergyController>("Energy");
  hub_->energyController.Set(energy);
  energy->Initialize(hub_);
  platform::GameObject* go = UIObject("EnergyCounter");
  auto* counter = go->AddComponent<qv::EnergyUICounter>();
  counter->energyAmount.Reset(TextUnder(go, "Amount"));
  counter->radialFill.Reset(UIObject("Fill", &go->transform())->AddComponent<platform::Image>());
  // The counter is handed the timer text and not this panel, which is the text's parent and is
  // checked separately at the end.
  platform::GameObject* infinitePanel = UIObject("InfinitePanel", &go->transform());
  counter->infiniteTimer.Reset(TextUnder(infinitePanel, "Timer"));
  counter->energyInfinite.Reset(UIObject("Infinity", &go->transform()));
  counter->Initialize(hub_);
  energy->AddEnergy(3);  // 23 over a maximum of 20
  Seconds(0.4);
  EXPECT_EQ(counter->energyAmount->text, "23/20");
  EXPECT_FLOAT_EQ(counter->radialFill->fillAmount(), 1.0f);  // 23/20 is drawn full

  // The time is given in minutes: 65:00 less the 53 s that pass next leaves 64:07.
  energy->StartInfiniteEnergyTimer(65);
  Elapse(std::chrono::seconds(53));  // 64:07 left
  // Called by hand so that the counter notices the infinite state. The countdown runs from here
  // on, and its text is read after one more frame.
  counter->UpdateAmount(static_cast<float>(energy->CurrentEnergy()), false);
  EXPECT_TRUE(counter->CountdownRunning());
  StepSeconds(kFrame);
  EXPECT_EQ(counter->infiniteTimer->text, "64:07");
  // The number gives way to the infinity sign and the timer, although the energy itself is still
  // there.
  EXPECT_FALSE(counter->energyAmount->gameObject()->activeSelf());
  EXPECT_TRUE(counter->energyInfinite->activeSelf());
  EXPECT_TRUE(infinitePanel->activeSelf());
}

// The badge walks from the level it last showed to the new one, opens the popup at each level on
// the way and goes on only when the popup is closed.
TEST_F(Pieces, AGainOverTwoLevelsOpensTheLevelUpPopupForEachAndWaitsForItsClose) {
  AddWorlds(5);  // the level cap grows with the worlds
  auto* level = Add<qv::PlayerLevelController>("Level");
  level->Initialize(hub_);
  // Level and experience are set before the badge is initialised, so 3 is the level it starts
  // counting from.
  level->CurrentLevel(3);
  level->CurrentExperience(10);
  platform::GameObject* go = UIObject("Badge");
  auto* badge = go->AddComponent<qv::ExperienceUICounter>();
  badge->levelText.Reset(TextUnder(go, "Level"));
  badge->radial.Reset(UIObject("Fill", &go->transform())->AddComponent<platform::Image>());
  badge->controller.Reset(level);
  std::vector<int> opened;
  // Stands for the popup's state. Both hooks capture it by reference, so setting it to false below
  // acts as the player closing the popup.
  bool popupOpen = false;
  badge->openLevelUpPopup = [&](int l) {
    opened.push_back(l);
    popupOpen = true;
  };
  badge->levelUpPopupOpen = [&] { return popupOpen; };
  badge->Initialize(hub_);
  EXPECT_EQ(badge->levelText->text, "3");

  // The controller's gain: level 5 with 40 into it.
  level->CurrentLevel(5);
  level->CurrentExperience(40);
  // The controller is already at its final state when the event is raised, so the badge has to
  // find the levels in between, here 4, from its own shown level.
  level->OnExperienceGained.Invoke(40, 5);
  Seconds(0.5);
  EXPECT_EQ(opened, std::vector<int>{4});
  Seconds(1);  // the popup stays open: nothing goes on
  EXPECT_EQ(opened, std::vector<int>{4});
  popupOpen = false;
  Seconds(0.5);
  EXPECT_EQ(opened, (std::vector<int>{4, 5}));
  EXPECT_EQ(badge->levelText->text, "5");
  // Closes the popup of level 5, after which the ring can fill to its final value.
  popupOpen = false;
  Seconds(0.5);
  EXPECT_TRUE(badge->finishedAnimating);
  // At level 5 the ring measures the way to level 6, so the 40 points are divided by what level 6
  // asks for.
  const float required = static_cast<float>(settings_->levelingSettings->playerExperience.ExperienceAtLevel(6));
  EXPECT_NEAR(badge->radial->fillAmount(), 40 / required, 1e-4);
}

TEST_F(Pieces, StreakChestsTakeTheirColoursAndTheRunStartPopupComparesTheNextTier) {
  qv::WinStreakChestSettings chests;
  // The red part tells the colours apart. The exact comparisons are sound, because 6 / 10.0f
  // rounds to the same float as 0.6f.
  for (int i = 1; i <= 6; ++i) chests.chestColors.push_back(platform::Color(i / 10.0f, 0, 0, 1));
  EXPECT_EQ(chests.GetChestColor(0).r, 0.6f);  // streak 0: the last colour
  EXPECT_EQ(chests.GetChestColor(7).r, 0.1f);  // past the end: the first again
  // Streaks count from 1: streak 3 takes the third entry, and streak 7 wraps round six colours to
  // the first.
  EXPECT_EQ(chests.GetChestColor(3).r, 0.3f);

  auto* overworld = scene().CreateGameObject("Chest")->AddComponent<qv::WinStreakChestOverworld>();
  EXPECT_FLOAT_EQ(overworld->TextureOffset(1).x, 0);
  // The texture wraps as the colours do, with streak 7 looking like streak 1 and streak 0 standing
  // apart from both.
  EXPECT_FLOAT_EQ(overworld->TextureOffset(7).x, 0);
  EXPECT_FLOAT_EQ(overworld->TextureOffset(0).x, 0.5f);

  auto* artObject = scene().CreateGameObject("Art");
  auto* art = artObject->AddComponent<qv::ArtSettings>();
  art->winStreakChestSettings = chests;
  hub_->artSettings.Reset(art);
  auto* streak = Add<qv::WinStreakController>("Streak");
  qv::UpgradeableItemDropTableSettings table;
  table.droptableType = qv::ItemDroptableType::WinStreakLootbox;
  // Tier n gives n items and a Rare weight of 10 * n against a Common weight of 50, so both the
  // amount and the chance rise with each tier.
  for (int amount : {1, 2, 3, 4, 5})
    table.tiers.push_back({{{qv::ItemRarity::Rare, 10 * amount}, {qv::ItemRarity::Common, 50}}, amount});
  // The list takes a copy of the table, so all five tiers must be in it before this line.
  settings_->itemSettings->upgradeableItemDropSettings = {table};
  hub_->winStreakController.Set(streak);
  streak->Initialize(hub_);
  // The left chest shows this streak and the right one the next, 4, each with the colour and tier
  // that belong to it.
  streak->CurrentStreak(3);

  platform::GameObject* popupObject = UIObject("Popup");
  auto* popup = popupObject->AddComponent<qv::WinStreakRunStartScreen>();
  auto chest = [&](const char* name) {
    platform::GameObject* c = UIObject(name, &popupObject->transform());
    auto* component = c->AddComponent<qv::WinStreakChest>();
    component->chestTopColor.Reset(UIObject("Top", &c->transform())->AddComponent<platform::Image>());
    component->streakAmountText.Reset(TextUnder(c, "Streak"));
    return component;
  };
  popup->leftChest.Reset(chest("Left"));
  popup->rightChest.Reset(chest("Right"));
  platform::GameObject* infoObject = UIObject("Info", &popupObject->transform());
  auto* info = infoObject->AddComponent<qv::WinStreakRewardInfo>();
  info->oldItemAmountText.Reset(TextUnder(infoObject, "Old"));
  info->newItemAmountText.Reset(TextUnder(infoObject, "New"));
  // The rarity row has an object of its own, so the info panel can hide it as a whole at the last
  // tier.
  platform::GameObject* rareObject = UIObject("Rare", &infoObject->transform());
  auto* rare = rareObject->AddComponent<qv::WinStreakRarityInfo>();
  rare->oldPercentageText.Reset(TextUnder(rareObject, "Old"));
  rare->newPercentageText.Reset(TextUnder(rareObject, "New"));
  info->rareInfo.Reset(rare);
  popup->rewardInfo.Reset(info);
  popup->Initialize(hub_);

  EXPECT_EQ(popup->leftChest->chestTopColor->color.r, 0.3f);
  EXPECT_EQ(popup->rightChest->chestTopColor->color.r, 0.4f);
  EXPECT_EQ(popup->rightChest->streakAmountText->text, "4");
  EXPECT_EQ(info->oldItemAmountText->text, "3");  // tier 3
  EXPECT_EQ(info->newItemAmountText->text, "4");  // tier 4
  // 30 / 80 is 37.5 %, and the text shows 37: the fraction is dropped, not rounded up.
  EXPECT_EQ(rare->oldPercentageText->text, "37%");  // 30 of 80
  EXPECT_EQ(rare->newPercentageText->text, "44%");  // 40 of 90

  // At the last tier only the amount and the maximum marker show.
  info->maxAmountText.Reset(TextUnder(infoObject, "Max"));
  // Switched off first, so that the check below proves SetStreak turned it on.
  info->maxAmountText->gameObject()->SetActive(false);
  // The table has five tiers, so streak 5 has no next tier to compare with.
  info->SetStreak(*streak, 5);
  EXPECT_TRUE(info->maxAmountText->gameObject()->activeSelf());
  EXPECT_FALSE(info->newItemAmountText->gameObject()->activeSelf());
  EXPECT_FALSE(rareObject->activeSelf());
}

TEST_F(Pieces, AnUpgradeCardCountsFromTheLastValueItShowed) {
  platform::GameObject* go = UIObject("Card");
  auto* card = go->AddComponent<qv::PermanentUpgradeUI>();
  card->levelText.Reset(TextUnder(go, "Level"));
  card->valueText.Reset(TextUnder(go, "Value"));
  card->upgradeType = qv::PermanentUpgradeType::Damage;
  card->Initialize(hub_);
  card->Setup(1, 100);
  // The level changes at once; only the value is counted up.
  EXPECT_EQ(card->levelText->text, "1");
  // 13 frames, roughly half of the count from 0 to 100. The bounds are wide so that a frame more
  // or less does not matter.
  Seconds(0.26);
  const int halfway = std::stoi(card->valueText->text);
  EXPECT_GT(halfway, 30);
  EXPECT_LT(halfway, 70);
  Seconds(0.3);
  EXPECT_EQ(card->valueText->text, "100");
  card->Setup(2, 110);
  StepSeconds(kFrame);
  // One frame into the second count the text is already at 100 or more. A count that began again
  // at zero would show only a few points here, and a jump without a count would show 110.
  EXPECT_GE(std::stoi(card->valueText->text), 100);
  EXPECT_LT(std::stoi(card->valueText->text), 110);
  Seconds(0.6);
  EXPECT_EQ(card->valueText->text, "110");
  // An announcement for another type leaves the card as it is.
  card->OnAnnouncement(qv::PermanentUpgradeType::Health, 9, 999);
  // Time enough for a wrongly started count to show itself in the text.
  Seconds(0.6);
  EXPECT_EQ(card->levelText->text, "2");
  EXPECT_EQ(card->valueText->text, "110");
}

// The plan is worked out by a static function from the chosen type and the settings, so this test
// needs no menu, cards or frames.
TEST_F(Pieces, TheRouletteBumpsItsCardsAndLandsOnTheChosenOneOrInOneStepWithoutSettings) {
  qv::PermanentUpgradeSettings s;
  s.minDelay = 0.05f;
  s.maxDelay = 0.4f;
  // A cycle is one pass over the four cards, so two cycles make the 8 fast bumps.
  s.cyclesBeforeSlowdown = 2;
  s.slowDownCycles = 2;
  s.slowdownCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
  auto cards = [](const std::vector<qv::MainMenuUI::RouletteStep>& plan) {
    std::vector<int> out;
    for (const auto& step : plan) out.push_back(step.card);
    return out;
  };
  // Coins (3): 8 fast bumps, slow bumps on 0 1 2 3 0 1 2, landing on 3.
  auto plan = qv::MainMenuUI::RoulettePlan(qv::PermanentUpgradeType::Coins, s);
  // 8 fast bumps, one full slow cycle of 4, then cards 0 to 3 of the last cycle, the last of them
  // being the landing: 16 steps.
  EXPECT_EQ(cards(plan), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_TRUE(plan.back().landing);
  EXPECT_GT(plan[8].waitAfter, plan[14].waitAfter);  // the curve at 1 first, towards 0 at the stop
  // Health (0) with one slow cycle stops at once on the first card.
  s.slowDownCycles = 1;
  plan = qv::MainMenuUI::RoulettePlan(qv::PermanentUpgradeType::Health, s);
  // 8 fast bumps and the landing on card 0; with a single slow cycle there is no full slow pass
  // before it.
  EXPECT_EQ(plan.size(), 9u);
  EXPECT_TRUE(plan.back().landing);
  // Missing or zero values land in one step.
  bool fellBack = false;
  plan = qv::MainMenuUI::RoulettePlan(qv::PermanentUpgradeType::FireRate, qv::PermanentUpgradeSettings{}, &fellBack);
  EXPECT_TRUE(fellBack);
  ASSERT_EQ(plan.size(), 1u);
  // The single step still lands on the chosen card, so the result is right even when the show is
  // left out.
  EXPECT_EQ(plan[0].card, 2);
  EXPECT_TRUE(plan[0].landing);
}

}  // namespace
