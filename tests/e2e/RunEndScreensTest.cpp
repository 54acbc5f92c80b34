// The screens that stop or end a run, in the whole game: a run is started
// from the map's play button, then paused, quit, revived or ended as a
// player would, tapping the screens' buttons by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunPilot.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "items/DropController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/pickups/DropPauseMenu.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/LootContentUI.h"
#include "platform/input/Input.h"
#include "platform/text/Format.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/UpgradeController.h"
#include "progression/CurrencyController.h"
#include "progression/KeyController.h"
#include "progression/WinStreakController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldController.h"
#include "screens/ExperienceUICounter.h"
#include "screens/GameOverUI.h"
#include "screens/InGameUI.h"
#include "screens/PauseMenuUI.h"
#include "screens/RevivePopupUI.h"
#include "screens/UIController.h"
#include "services/ads/IAdController.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/analytics/QV_Analytics.h"
#include "services/effects/EffectsController.h"
#include "support/GameBoot.h"
#include "support/Outbox.h"

namespace {

namespace fs = std::filesystem;

// Paths of scene objects by name, from the root downwards. Buttons are tapped by appending their
// name to the panel's path, so renaming an object in the screen breaks the tests that use it.
constexpr const char* kPause = "UIRoot/InGameUI/PauseMenu/Menu";
constexpr const char* kPanel = "UIRoot/InGameUI/PauseMenu/Menu/Panel";
constexpr const char* kConfirm = "UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation/Panel/Confirm";

using testsupport::Shown;

// Counts lines, not occurrences: a line holding the text twice adds one. A file that cannot be
// opened yields no lines and so 0.
int CountLines(const fs::path& file, const std::string& needle) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) ++n;
  return n;
}

// Shared ground for the tests below: StartRun brings the game into a run and fills the pointers,
// and the other helpers rely on them. Call it first in each test.
class RunEndScreens : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A player past the first run, whom the game greets with the menu.
    ReturningPlayer();
  }

  // Boots into the main menu and starts a run on world 0 from the map.
  void StartRun() {
    // ASSERT macros need a function that returns nothing, so the objects found here are handed on
    // through the fields instead of a return value.
    hub_ = LaunchToMenu();
    ASSERT_NE(hub_, nullptr);
    ui_ = hub_->uiController.Get();
    run_ = hub_->runController.Get();
    ASSERT_TRUE(ui_ && run_);
    ASSERT_TRUE(TapPlayOnWorldZero());
    // A tap on play does not start the run at once. Waiting for the run, for it to be unpaused and
    // for its screen together makes sure that a later pause is the test's own doing.
    ASSERT_TRUE(StepUntil(
        [&] { return run_->CurrentRun() && !run_->paused && Shown("UIRoot/InGameUI"); }, 240));
    Step(30);
    // The screen holds the menu under a more general type. The cast gives null if something else
    // sits there, which the next check reports.
    pause_ = dynamic_cast<qv::PauseMenuUIController*>(ui_->inGameUI->pauseMenu.get());
    ASSERT_NE(pause_, nullptr) << "the in-run screen holds the pause menu";
  }

  // Fetched anew from the screen on each call; null when the popup is missing or of another type.
  qv::RevivePopupUI* Revive() const {
    return dynamic_cast<qv::RevivePopupUI*>(ui_->inGameUI->revivePopup.get());
  }
  qv::GameOverUIController* Results() const {
    return dynamic_cast<qv::GameOverUIController*>(ui_->inGameUI->gameOverUIController.get());
  }
  // A player who has finished a run before, so a revive may be offered.
  void NotTheFirstRun() { hub_->analytics->TotalRunsPlayed(1); }
  // Emptying the wallet first makes the balance exact whatever the player started with: with 30
  // gems held, SetGems(99) leaves 99, not 129.
  void SetGems(int gems) {
    qv::HardCurrency& wallet = hub_->currencies->HardCurrency();
    wallet.RemoveHardCurrency(wallet.Current());
    wallet.AddHardCurrency(gems);
  }
  // The hero falls for good, as its death sequence reports it.
  void Die() { hub_->playerController->OnPlayerDeath.Invoke(); }
  // The loot rows' texts, first to last.
  std::vector<std::string> LootRows() const {
    // Reads only active children that carry a loot text. Pooled rows that are switched off are
    // left out, and so are item cells, which the tests count through Cells(). A missing grid gives
    // an empty list.
    std::vector<std::string> rows;
    qv::InventoryModuleUIController* grid = Results()->inventoryGrid.get();
    if (!grid || !grid->itemSlotPool) return rows;
    for (platform::Transform* child : grid->itemSlotPool->transform()->children())
      if (auto* row = child->gameObject()->GetComponent<qv::LootItem>();
          row && child->gameObject()->activeSelf())
        rows.push_back(row->lootAmount->text);
    return rows;
  }
  // The claim button comes last on the results screen, so the tests use it as the sign that the
  // results have finished playing.
  bool ClaimShown() const { return Shown("UIRoot/InGameUI/GameOverUI/Screen/Panel/Claim"); }

  // Borrowed from the running game and null until StartRun has set them; the fixture does not own
  // them.
  qv::GameController* hub_ = nullptr;
  qv::UIController* ui_ = nullptr;
  qv::RunController* run_ = nullptr;
  qv::PauseMenuUIController* pause_ = nullptr;
};

// Opening the menu twice must not need two resumes, nor remember the stopped clock as the speed to
// go back to.
TEST_F(RunEndScreens, PausingTwiceStacksNothingAndOneResumeRestoresTheTimeScale) {
  StartRun();
  pause_->Open();
  pause_->Open();
  EXPECT_TRUE(Shown(kPause));
  EXPECT_TRUE(run_->paused);
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);
  // The hide takes a quarter second of real time while the run stands still.
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kPanel) + "/Resume"));
  // The result of the second tap is not checked, because it does not matter whether the closing
  // menu still takes it; what counts is that it does no harm.
  platform::EventSystem::ClickByName(std::string(kPanel) + "/Resume");
  // Five frames are well inside the quarter second of hiding, about 15 frames at 60 a second, so
  // the run must still be standing.
  Step(5);
  EXPECT_TRUE(run_->paused);
  ASSERT_TRUE(StepUntil([&] { return !run_->paused; }, 60));
  EXPECT_FALSE(Shown(kPause));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  // The application sent to the background mid-run opens it again.
  engine().SendApplicationPause(true);
  EXPECT_TRUE(Shown(kPause));
  EXPECT_TRUE(run_->paused);
}

// Icons are grouped by upgrade type, with a counter for repeats. The test adds and removes
// upgrades through the controller's links, the same way in which the menu learns of them.
TEST_F(RunEndScreens, TheSameUpgradeCountsUpOnOneIconAndTheIconsGoWithTheRun) {
  StartRun();
  qv::UpgradeController* upgrades = hub_->upgradeController.Get();
  ASSERT_TRUE(upgrades && upgrades->links.AddCurrentUpgrade &&
              upgrades->links.RemoveCurrentUpgrade);
  qv::UpgradeSetting bounce;
  // The two settings need different types, since the type decides which icon an upgrade belongs
  // to. The rarity matters for the frame check further down.
  bounce.upgradeType = static_cast<qv::UpgradeType>(1002);
  bounce.upgradeIcon.shape = "diamond";
  bounce.upgradeRarity = qv::UpgradeRarity::Epic;
  qv::UpgradeSetting health;
  health.upgradeType = static_cast<qv::UpgradeType>(2001);
  health.upgradeIcon.shape = "cross";
  health.upgradeIcon.color = {1, 0, 0, 1};
  pause_->Open();
  const std::string panel = kPanel;
  EXPECT_TRUE(Shown(panel + "/NoUpgrades"));
  EXPECT_FALSE(Shown(panel + "/Upgrades"));

  struct Case {
    const qv::UpgradeSetting* add;
    std::size_t icons;
    std::string firstCount;  // "" while the counter is hidden
  };
  // The steps build on each other. The first bounce makes an icon without a counter, the second
  // raises it to "2", the health upgrade adds a second icon and leaves the first alone, and the
  // third bounce gives "3" on the same icon.
  const Case cases[] = {{&bounce, 1, ""}, {&bounce, 1, "2"}, {&health, 2, "2"}, {&bounce, 2, "3"}};
  for (const Case& c : cases) {
    upgrades->links.AddCurrentUpgrade(*c.add);
    ASSERT_EQ(pause_->currentUpgrades.size(), c.icons);
    qv::UpgradePauseMenu* first = pause_->currentUpgrades.front().get();
    // A hidden counter may still hold some text, so its visibility is asked first and a hidden one
    // is compared as "".
    const bool counterShown = first->levelText->gameObject()->activeInHierarchy();
    EXPECT_EQ(counterShown ? first->levelText->text : std::string(), c.firstCount);
    EXPECT_FALSE(Shown(panel + "/NoUpgrades"));
  }
  // The epic frame alone is lit on the bounce icon.
  qv::UpgradePauseMenu* first = pause_->currentUpgrades.front().get();
  // The frames are indexed by rarity and epic is expected at position 2. The loop checks the other
  // three as well, so two lit frames would fail.
  ASSERT_EQ(first->rarities.size(), 4u);
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(first->rarities[static_cast<std::size_t>(r)]->activeSelf(), r == 2);

  // The bounce icon stands at three, yet one removal takes the whole icon away instead of counting
  // down to two.
  upgrades->links.RemoveCurrentUpgrade(bounce);
  ASSERT_EQ(pause_->currentUpgrades.size(), 1u);
  EXPECT_EQ(pause_->currentUpgrades.front()->GetSettings()->upgradeType, health.upgradeType);
  upgrades->links.RemoveCurrentUpgrade(bounce);  // none left of that kind: nothing
  EXPECT_EQ(pause_->currentUpgrades.size(), 1u);
  upgrades->links.RemoveCurrentUpgrade(health);
  EXPECT_TRUE(pause_->currentUpgrades.empty());
  EXPECT_TRUE(Shown(panel + "/NoUpgrades"));

  upgrades->links.AddCurrentUpgrade(health);
  run_->EndRun();
  EXPECT_TRUE(pause_->currentUpgrades.empty());
  // The list is empty as soon as the run ends, but the icons' objects are checked one frame later,
  // which gives their removal time to take effect.
  Step(1);
  EXPECT_EQ(pause_->upgradeParent->childCount(), 0);
}

// The panel shows one tile per rarity with a count, not one per item. The layout is computed as
// well, because the panel's width depends on the number of tiles.
TEST_F(RunEndScreens, TheLootPanelCountsTheRunsItemsByRarityInRarityOrder) {
  StartRun();
  qv::DropController* drops = hub_->levelController->dropController.get();
  ASSERT_NE(drops, nullptr);
  pause_->Open();
  const std::string loot = std::string(kPanel) + "/Loot";
  EXPECT_TRUE(Shown(loot + "/NoLoot"));
  EXPECT_FALSE(Shown(loot + "/Row0"));
  pause_->Close();
  ASSERT_TRUE(StepUntil([&] { return !run_->paused; }, 60));

  // The epic item goes in first on purpose: a panel that kept the order of arrival would show it
  // before the common ones and fail.
  for (qv::ItemRarity r : {qv::ItemRarity::Epic, qv::ItemRarity::Common, qv::ItemRarity::Common,
                           qv::ItemRarity::Common}) {
    auto item = std::make_shared<qv::EquipableItemData>();
    item->rarity = r;
    drops->curRunLoot.push_back(item);
  }
  pause_->Open();
  EXPECT_FALSE(Shown(loot + "/NoLoot"));
  // Four items of two rarities must make two tiles, with the common one in front.
  ASSERT_EQ(pause_->lootPauseList.size(), 2u);
  qv::DropPauseMenu* common = pause_->lootPauseList[0].get();
  qv::DropPauseMenu* epic = pause_->lootPauseList[1].get();
  // The sprites have to exist and differ, or the comparisons below would hold even with the wrong
  // picture.
  ASSERT_TRUE(common->commonSprite && epic->epicSprite && common->commonSprite != epic->epicSprite);
  EXPECT_EQ(common->countText->text, "3");
  EXPECT_EQ(common->dropImage->sprite, common->commonSprite);
  EXPECT_EQ(epic->countText->text, "1");
  EXPECT_EQ(epic->dropImage->sprite, epic->epicSprite);
  // Half the padding is used as margin and as gap. With a padding of 20 and tiles 100 wide, the
  // tiles start at 10 and 120, and the panel is 20 + 200 + 10 = 230 wide.
  const float w = common->myRect()->sizeDelta().x;
  const float h = pause_->lootPanelPadding / 2;
  EXPECT_FLOAT_EQ(common->myRect()->anchoredPosition().x, h);
  EXPECT_FLOAT_EQ(epic->myRect()->anchoredPosition().x, h + h + w);
  EXPECT_FLOAT_EQ(pause_->lootPanel->rect().width, pause_->lootPanelPadding + 2 * w + h);
}

// The music setting is changed behind the menu's back, so the menu must read it again on opening
// and not trust the state it last showed.
TEST_F(RunEndScreens, ASwitchChangedOutsideIsShownAtTheNextOpening) {
  StartRun();
  qv::EffectsController* fx = hub_->effectsController.Get();
  ASSERT_NE(fx, nullptr);
  const bool music = fx->Music();
  fx->ToggleMusic(!music);
  pause_->Open();
  EXPECT_EQ(pause_->musicToggle->isOn(), !music);
  EXPECT_EQ(pause_->musicToggleOn->activeSelf(), !music);
  // And a tap on the switch reaches the settings.
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kPanel) + "/Toggles/Music"));
  // The tap undoes the change made above, so the setting is back at its first value and the lit
  // half of the switch has to follow.
  EXPECT_EQ(fx->Music(), music);
  EXPECT_EQ(pause_->musicToggleOn->activeSelf(), music);
}

// Several taps on the confirmation must end the run once. That is checked in three places: the
// event, the analytics counter and the report written to disk.
TEST_F(RunEndScreens, AQuitConfirmedTwiceCancelsTheRunOnceAndTheMenuComesBack) {
  StartRun();
  qv::QV_Analytics* analytics = hub_->analytics.Get();
  qv::WinStreakController* streak = hub_->winStreakController.Get();
  ASSERT_TRUE(analytics && streak);
  const int runsBefore = analytics->RunsPlayed();
  int ends = 0, cancelled = 0;
  // The flag passed to the listener is true for a cancelled run. Keeping both counts tells one
  // cancelled end from a cancelled one followed by a normal one.
  run_->OnRunEnd.AddListener([&](bool c) {
    ++ends;
    cancelled += c ? 1 : 0;
  });
  // Gives the pause menu an icon, so that the check for an empty list at the end has something to
  // clear.
  hub_->upgradeController->links.AddCurrentUpgrade(qv::UpgradeSetting{});

  pause_->Open();
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kPanel) + "/Quit"));
  // The warning depends on whether a win streak is at stake, so the expected text is chosen by the
  // same question.
  const std::string warning = pause_->warningText->text;
  EXPECT_EQ(warning, streak->CheckWinStreak() ? pause_->winstreakText : pause_->progressText);
  // Back, then quit again: the confirmation returns.
  ASSERT_TRUE(platform::EventSystem::ClickByName(
      "UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation/Panel/Cancel"));
  // The confirmation needs some time to hide. Tapping Quit again before it is gone would not show
  // that it can be opened a second time.
  ASSERT_TRUE(
      StepUntil([] { return !Shown("UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation"); }, 60));
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kPanel) + "/Quit"));
  EXPECT_TRUE(Shown("UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation"));

  // A double tap, and a third while the screen darkens.
  ASSERT_TRUE(platform::EventSystem::ClickByName(kConfirm));
  platform::EventSystem::ClickByName(kConfirm);
  Step(3);
  platform::EventSystem::ClickByName(kConfirm);
  ASSERT_TRUE(StepUntil([] { return Shown("UIRoot/MainMenu"); }, 240));
  // Two more seconds in the menu give a late second ending the chance to show itself before the
  // counts are compared.
  Step(120);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(analytics->RunsPlayed(), runsBefore + 1);
  // The outbox holds one event per line, so the number of matching lines is the number of reports.
  EXPECT_EQ(CountLines(saves() / "analytics-outbox.jsonl", "\"name\":\"run_end\""), 1);
  EXPECT_FALSE(Shown("UIRoot/InGameUI"));
  EXPECT_FALSE(run_->paused);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_TRUE(pause_->currentUpgrades.empty());
}

// Two rules meet here: the first run offers no revive, and a lost streak is shown before the
// results. NotTheFirstRun is left out on purpose.
TEST_F(RunEndScreens, TheFirstRunsDeathGoesStraightToTheResultsAndALostStreakComesFirst) {
  StartRun();
  qv::WinStreakController* streak = hub_->winStreakController.Get();
  ASSERT_TRUE(streak->CheckWinStreak());
  // With an argument the call sets the streak, without one it reads it. Setting 2 gives the death
  // something to lose.
  streak->CurrentStreak(2);
  Die();
  Step(2);
  EXPECT_FALSE(Revive()->isOpen) << "no revive in the first run";
  // The lost streak is shown and reset before any result.
  EXPECT_EQ(streak->CurrentStreak(), 0);
  // The results have to wait behind the popup and come only after its Continue button is tapped.
  EXPECT_FALSE(Results()->IsShown());
  const std::string popup = "UIRoot/InGameUI/GameOverUI/WinStreakLosePopup";
  ASSERT_TRUE(Shown(popup));
  ASSERT_TRUE(platform::EventSystem::ClickByName(popup + "/Panel/Continue"));
  ASSERT_TRUE(StepUntil([&] { return Results()->IsShown(); }, 10));
  EXPECT_EQ(Results()->cause, qv::GameOverUIController::GameOverType::Death);
  EXPECT_TRUE(Shown("UIRoot/InGameUI/GameOverUI/Screen/Panel/Lost"));
  EXPECT_FALSE(Shown("UIRoot/InGameUI/GameOverUI/Screen/Panel/Won"));
}

// The pilot plays; once the run has coins the hero, down to its last point,
// is put against an enemy, whose touch kills it. The results are claimed,
// and the run's end report names what killed it and what the run earned.
TEST_F(RunEndScreens, AHeroKilledByAnEnemyIsReportedWithWhatKilledItAndTheRunsCoins) {
  StartRun();
  qv::DropController* drops = hub_->levelController->dropController.get();
  qv::PlayerInstance* hero = hub_->playerController->Player();
  ASSERT_TRUE(drops && hero);
  qv::app::RunPilot pilot;
  // Plays frame by frame until the condition holds or the limit is reached. The pilot acts after
  // the new input frame has begun and before the engine runs, so its input counts for that frame.
  // The limit of 60 * 60 * 3 frames is three minutes of play.
  auto play = [&](auto done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      platform::Input::NewFrame();
      pilot.Step(hub_);
      engine().Frame();
    }
    return done();
  };
  ASSERT_TRUE(play([&] { return drops->CurrentRunCurrency().ToDouble() > 0; }, 60 * 60 * 3)) << "no coin came";
  hero->health = 1;
  qv::EnemyController* enemies = hub_->levelController->enemyController.get();
  ASSERT_TRUE(play([&] { return enemies->ActiveEnemyCount() > 0; }, 60 * 60 * 3)) << "no enemy came";
  // The hero is set onto the first living enemy again in every frame, since enemies move and one
  // contact may not be enough. It gets 600 frames, ten seconds, to die.
  for (int i = 0; i < 600 && hero->isAlive; ++i) {
    for (auto& enemy : enemies->activeEnemies)
      if (enemy && enemy->IsAlive()) {
        const platform::Vector3 at = enemy->transform()->position();
        hero->transform()->SetPosition(at);
        // The physics body is moved along with the transform, so that contacts are found where the
        // hero is shown.
        if (hero->body) hero->body->SetPosition(at);
        break;
      }
    engine().Frame();
  }
  ASSERT_FALSE(hero->isAlive) << "the enemy's touch did not kill the hero";
  // Both values are taken right at the death, before the results and the return to the menu can
  // change them.
  const std::string killer = hero->GetCauseOfDeath();
  const double coinsAtDeath = drops->CurrentRunCurrency().ToDouble();
  // Releases the button, so that a press from the play above does not last into the results
  // screen.
  platform::Input::SetMouseButton(0, false);
  const std::string streakPopup = "UIRoot/InGameUI/GameOverUI/WinStreakLosePopup/Panel/Continue";
  // A lost streak's popup may stand in front of the results. It is dismissed whenever it shows,
  // because the claim would not come up behind it.
  for (int i = 0; i < 30 * 60 && !ClaimShown(); ++i) {
    if (Shown(streakPopup)) platform::EventSystem::ClickByName(streakPopup);
    engine().Frame();
  }
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/GameOverUI/Screen/Panel/Claim"));
  ASSERT_TRUE(StepUntil([] { return Shown("UIRoot/MainMenu"); }, 600));

  const std::vector<nlohmann::json> ends = testsupport::OutboxEvents(testsupport::ReadOutbox(saves()), "run_end");
  ASSERT_EQ(ends.size(), 1u);
  SCOPED_TRACE(ends[0].dump());
  ASSERT_FALSE(killer.empty());
  EXPECT_NE(killer, "None") << "the hero was killed by something with a name";
  // The report carries the killer's name up to the first space: "Golem 2" would be sent as
  // "Golem". A name without a space is compared whole.
  EXPECT_EQ(testsupport::EventParameter(ends[0], "cause_of_death"), killer.substr(0, killer.find(' ')));
  EXPECT_EQ(testsupport::EventParameter(ends[0], "player_quit"), false);
  // The coins lying on the floor are paid with the run's end.
  EXPECT_GE(testsupport::EventParameter(ends[0], "coins_earned").get<double>(), coinsAtDeath);
  EXPECT_GT(coinsAtDeath, 0);
}

// Both sides of the price are tried within one run. Declining the first offer leaves the revive
// unused, so the second death is offered one again.
TEST_F(RunEndScreens, NinetyNineGemsCannotBuyTheReviveAndAHundredCanOnce) {
  StartRun();
  NotTheFirstRun();
  qv::KeyController* keys = hub_->KeyController.Get();
  struct Case {
    int gems;
    bool canBuy;
  };
  for (const Case c : {Case{99, false}, Case{100, true}}) {
    SCOPED_TRACE(c.gems);
    SetGems(c.gems);
    Die();
    ASSERT_TRUE(Revive()->isOpen);
    EXPECT_TRUE(Shown("UIRoot/InGameUI/RevivePopup/Panel"));
    EXPECT_EQ(Revive()->buyReviveBtn->IsInteractable(), c.canBuy);
    // The popup names the keys a loss costs in world 0 with a minus in front, so a setting of 4
    // reads "-4".
    EXPECT_EQ(Revive()->loseKeysTxt->text,
              "-" + std::to_string(keys->settings.loseKeysPerWorld[0]));
    if (!c.canBuy) {
      // A refused purchase leaves the offer standing; the close and its
      // confirmation hand over to the results.
      platform::EventSystem::ClickByName("UIRoot/InGameUI/RevivePopup/Panel/Buy");
      EXPECT_TRUE(Revive()->isActive);
      ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/RevivePopup/Panel/Close"));
      ASSERT_TRUE(platform::EventSystem::ClickByName(
          "UIRoot/InGameUI/RevivePopup/QuitPopup/Panel/Confirm"));
      EXPECT_EQ(hub_->currencies->HardCurrency().Current(), 99);
      ASSERT_TRUE(StepUntil([&] { return Results()->IsShown() && !Revive()->isOpen; }, 120));
      // Back to an open results screen's run: reset for the next case.
      Results()->gameOverScreen->SetActive(false);
      continue;
    }
    // The loss is noted as a negative pending amount at the death itself, before the player
    // decides. The revive has to bring it back to zero.
    EXPECT_LT(keys->PendingKeys(), 0) << "the death records a key loss";
    ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/RevivePopup/Panel/Buy"));
    // 100 gems go down to exactly 0, which together with the refusal at 99 fixes the price at 100.
    EXPECT_EQ(hub_->currencies->HardCurrency().Current(), 0);
    EXPECT_TRUE(hub_->playerController->DidReviveThisRun());
    EXPECT_EQ(keys->PendingKeys(), 0) << "a revive clears the loss of this death";
    EXPECT_TRUE(Shown("UIRoot/InGameUI/RevivePopup/Success"));
    // The popup stays a while to show its success message, so closing is waited for and not
    // expected at once.
    ASSERT_TRUE(StepUntil([&] { return !Revive()->isOpen; }, 200));
    EXPECT_FALSE(Results()->IsShown());
  }
  // A second death after the revive goes straight to the results.
  SetGems(500);
  // 500 gems would pay for another revive, so it is the use of the first one, and not the price,
  // that keeps the popup shut.
  Die();
  Step(2);
  EXPECT_FALSE(Revive()->isOpen);
  ASSERT_TRUE(StepUntil([&] { return Results()->IsShown(); }, 10));
}

TEST_F(RunEndScreens, TheCountdownShowsFiveToZeroThenTheResults) {
  StartRun();
  NotTheFirstRun();
  SetGems(0);
  Die();
  ASSERT_TRUE(Revive()->isOpen) << "the video button alone keeps the offer open";
  // Starts with the text shown at opening and adds an entry only when the text changes. A number
  // that is skipped, or shown again later, therefore makes the list differ from the expected one.
  std::vector<std::string> shown{Revive()->countdownTxt->text};
  // Eight seconds are allowed for a countdown of five, so a timer that stands still ends the loop
  // instead of hanging the test.
  for (int i = 0; i < 8 * 60 && !Results()->IsShown(); ++i) {
    engine().Frame();
    if (Revive()->countdownTxt->text != shown.back()) shown.push_back(Revive()->countdownTxt->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_TRUE(Results()->IsShown());
  EXPECT_EQ(Results()->cause, qv::GameOverUIController::GameOverType::Death);
}

TEST_F(RunEndScreens, ADeathOnFloorFourOfTenReadsThreeOfTenAndOnlyTheCoinTileWithoutGems) {
  StartRun();
  // The run's length and the current floor are set directly to avoid playing up to floor 4. Dying
  // there means that three floors are done, hence 3 of 10.
  hub_->gameSettings->shortRunSettings->runLength[0] = 10;
  hub_->levelController->currentLevel = 4;
  Die();
  ASSERT_TRUE(StepUntil([&] { return Results()->IsShown(); }, 10));
  Step(1);
  // The label's first text is the pattern with the places for the numbers. The label itself has
  // been overwritten by now, so the pattern is taken from the saved copy.
  const std::string expected = platform::Fmt(Results()->originalFloorText, 3, 10);
  EXPECT_EQ(Results()->floorText->text, expected);
  // If the pattern had lost its places, the label and the expectation would agree without any
  // number in them; these two checks rule that out.
  EXPECT_NE(expected.find('3'), std::string::npos);
  EXPECT_NE(expected.find("10"), std::string::npos);
  // No gems earned: the coin tile alone, also for 0 coins.
  EXPECT_EQ(LootRows(), (std::vector<std::string>{"0"}));
}

TEST_F(RunEndScreens,
       AFirstClearOfWorldZeroShowsWorldOneAndTheWorldTwoTileThenTheClaimEndsTheRunOnce) {
  StartRun();
  qv::DropController* drops = hub_->levelController->dropController.get();
  // Gems and an item are put into the run's earnings so that the results have more than the coin
  // tile to show.
  drops->HardCurrencyEarned(7);
  auto item = std::make_shared<qv::EquipableItemData>();
  item->rarity = qv::ItemRarity::Rare;
  item->slot = qv::ItemSlotType::Head;
  item->levelReq = 1;
  drops->curRunLoot.push_back(item);
  int ends = 0;
  // One counter tells the cases apart: a normal end adds 1 and a cancelled one 100, so exactly 1
  // means a single end that was not cancelled.
  run_->OnRunEnd.AddListener([&](bool cancelled) { ends += cancelled ? 100 : 1; });

  hub_->worldController->OnWorldClearedEvent.Invoke(true);
  run_->OnRunCompleted.Invoke();  // comes inside the clear; ignored
  ASSERT_TRUE(StepUntil([&] { return Results()->IsShown(); }, 10));
  Step(3);
  EXPECT_EQ(Results()->cause, qv::GameOverUIController::GameOverType::WorldFirstComplete);
  // World index 0 is shown to the player as 1, and the tile for the world just opened reads "WORLD
  // 2".
  EXPECT_EQ(Results()->worldText->text, platform::Fmt(Results()->originalWorldText, 1));
  EXPECT_TRUE(Shown("UIRoot/InGameUI/GameOverUI/Screen/Panel/Won/WorldTexts"));
  // The world tile first, then gems, then coins, then the item's cell.
  const std::vector<std::string> rows = LootRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "WORLD 2");
  EXPECT_EQ(rows[1], "7");
  ASSERT_EQ(Results()->inventoryGrid->Cells().size(), 1u);

  // The claim comes even when a widget never reports that it finished.
  qv::ExperienceUICounter* xp = Results()->experienceCounter.get();
  ASSERT_NE(xp, nullptr);
  // The flag is put back before every frame, so the counter never appears finished and the claim
  // must come by another way within 30 seconds.
  for (int i = 0; i < 30 * 60 && !ClaimShown(); ++i) {
    xp->finishedAnimating = false;
    engine().Frame();
  }
  ASSERT_TRUE(ClaimShown());
  EXPECT_FALSE(hub_->itemController->inventory->Holds(item)) << "items land only after the claim";
  const std::string claim = "UIRoot/InGameUI/GameOverUI/Screen/Panel/Claim";
  ASSERT_TRUE(platform::EventSystem::ClickByName(claim));
  // A second tap on the claim must not end the run again; the count below would then be 2.
  platform::EventSystem::ClickByName(claim);
  // A streak popup may stand on the way out.
  const std::string streak = "UIRoot/InGameUI/GameOverUI/WinStreakWinPopup";
  // The condition also acts: each time it is asked, it taps a streak popup away if one is
  // standing, since the menu does not come up before that.
  ASSERT_TRUE(StepUntil(
      [&] {
        if (Shown(streak)) platform::EventSystem::ClickByName(streak + "/Panel/Continue");
        return Shown("UIRoot/MainMenu");
      },
      600));
  Step(60);
  EXPECT_EQ(ends, 1) << "one claim, one run end, not cancelled";
  EXPECT_FALSE(Shown("UIRoot/InGameUI"));
  EXPECT_TRUE(hub_->itemController->inventory->Holds(item));
}

// The same offer is used twice: a video closed early gives nothing and lets the timer go on, and
// one watched to its end gives the revive.
TEST_F(RunEndScreens, AVideoClosedEarlyResumesTheCountdownAndAWatchedOneRevives) {
  StartRun();
  NotTheFirstRun();
  SetGems(0);
  qv::IAdController* ads = qv::IAdController::Instance;
  ASSERT_NE(ads, nullptr);
  // A video is not ready from the start, so the test waits up to five seconds for one before the
  // death.
  ASSERT_TRUE(StepUntil([&] { return ads->IsIncentivizedAvailable(); }, 5 * 60))
      << "no video filled";
  qv::RevivePopupUI* revive = Revive();
  qv::PlayerController* players = hub_->playerController.Get();
  // The views are counted per day and may not start at zero, so the check below compares with this
  // value.
  const int viewed = players->ReviveAdsViewedToday();
  Die();
  ASSERT_TRUE(revive->isOpen);
  Step(60);  // a second of the countdown goes
  // Remembers the time left, to compare with it after the video. A value below 4.5 proves that the
  // countdown was really running.
  const float left = revive->reviveTimer;
  ASSERT_LT(left, 4.5f);

  // Closed early: no revive, the countdown goes on from where it stood.
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/RevivePopup/Panel/Video"));
  ASSERT_TRUE(StepUntil([] { return qv::LocalAdNetwork::Agent().VideoPlaying(); }, 3 * 60));
  // While the video plays the popup is inactive but still open, which is how the countdown is held
  // without giving up the offer.
  EXPECT_FALSE(revive->isActive);
  qv::LocalAdNetwork::Agent().CloseVideo();
  ASSERT_TRUE(StepUntil([&] { return revive->isActive; }, 3 * 60));
  EXPECT_FALSE(players->DidReviveThisRun());
  // The tolerance of 0.05 s is three frames at 60 a second, enough for the switch back but not for
  // a timer that ran on behind the video.
  EXPECT_NEAR(revive->reviveTimer, left, 0.05f);

  // Watched to the end: the revive is granted and counted.
  ASSERT_TRUE(StepUntil([&] { return ads->IsIncentivizedAvailable(); }, 5 * 60));
  ASSERT_TRUE(revive->isOpen) << "the countdown must not have run out meanwhile";
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/RevivePopup/Panel/Video"));
  // Up to 40 seconds are allowed, because this time the video has to play to its end.
  ASSERT_TRUE(StepUntil([&] { return players->DidReviveThisRun(); }, 40 * 60));
  EXPECT_EQ(players->ReviveAdsViewedToday(), viewed + 1);
  ASSERT_TRUE(StepUntil([&] { return !revive->isOpen; }, 5 * 60));
  EXPECT_FALSE(Results()->IsShown());
}

}  // namespace

namespace {

// The keys a won run gives fly from the results to the key bar's icon, one
// particle per key; a death gives none and sends none.
class RunEndKeys : public RunEndScreens {
 protected:
  // Ends a run from the map as won or lost; the particles that reached the icon
  // by the time the claim shows, and the keys a win gives.
  std::pair<int, int> KeysFlown(bool won) {
    StartRun();
    qv::GameOverUIController* results = Results();
    qv::ParticleAttractorLinear* keys = results ? results->keyParticles.get() : nullptr;
    // A function that returns a pair cannot use ASSERT, so the failure is recorded with EXPECT and
    // the function leaves with -1, a count that no real run can give.
    EXPECT_NE(keys, nullptr) << "the results carry the key particles";
    if (!keys) return {-1, -1};
    int arrived = 0;
    keys->OnAttractFinished.AddListener([&] { ++arrived; });
    qv::KeyController* keyController = hub_->KeyController.Get();
    // Read before the run ends, so the expected number does not depend on what the ending does to
    // the current world.
    const int given = keyController->settings.GetKeysInWorld(keyController->CurrentIndex());
    if (won)
      run_->OnRunCompleted.Invoke();
    else
      Die();
    EXPECT_TRUE(StepUntil([&] { return ClaimShown(); }, 60 * 60));
    // Particles may still be on their way when the claim appears; two more seconds let them arrive
    // and be counted.
    Step(120);
    return {arrived, given};
  }
};

TEST_F(RunEndKeys, AWonRunSendsOneParticlePerKeyToTheKeyBar) {
  const auto [arrived, given] = KeysFlown(true);
  // If a win gave no keys, the comparison below would hold with 0 on both sides and prove nothing.
  EXPECT_GT(given, 0);
  EXPECT_EQ(arrived, given);
}

TEST_F(RunEndKeys, ADeathSendsNone) { EXPECT_EQ(KeysFlown(false).first, 0); }

// The results' loot block as drawn after a death: the grid is as tall as its
// rows (no dark box left under one row of tiles), up to its height in the
// template, beyond which it scrolls; the claim and the panel's foot come up
// with it.
struct LootCase {
  int items;  // besides the coin tile
  // The rows include the coin tile, four tiles to a row: 3 items and the coins fill one row, and a
  // fourth item opens the second.
  int rows;
};

// Runs the same layout check with different amounts of loot, on top of the run helpers of the base
// fixture.
class ResultsLoot : public RunEndScreens, public testing::WithParamInterface<LootCase> {};

// Bottom and top of a rectangle, in the panel's canvas units.
std::pair<float, float> Span(const platform::RectTransform& rect, float scale) {
  // Corners 0 and 2 lie opposite each other, and taking the smaller and larger height makes their
  // order irrelevant. Dividing by the scale turns world units into canvas units, so the distances
  // do not depend on the window's size.
  const auto c = rect.GetWorldCorners();
  return {std::min(c[0].y, c[2].y) / scale, std::max(c[0].y, c[2].y) / scale};
}

TEST_P(ResultsLoot, TheGridIsAsTallAsItsRowsAndTheClaimAndPanelFootFollowIt) {
  const LootCase param = GetParam();
  StartRun();
  qv::DropController* drops = hub_->levelController->dropController.get();
  ASSERT_NE(drops, nullptr);
  for (int i = 0; i < param.items; ++i) {
    auto item = std::make_shared<qv::EquipableItemData>();
    item->rarity = qv::ItemRarity::Common;
    item->slot = qv::ItemSlotType::Head;
    drops->curRunLoot.push_back(item);
  }
  Die();
  ASSERT_TRUE(StepUntil([&] { return ClaimShown(); }, 20 * 60));
  Step(1);
  // Rectangles are read directly below, so the layout of every canvas is brought up to date first;
  // otherwise sizes from before the last change could be measured.
  for (platform::Canvas* canvas : engine().activeScene().FindObjectsOfType<platform::Canvas>())
    canvas->UpdateLayout();

  qv::GameOverUIController& results = *Results();
  qv::InventoryModuleUIController* module = results.inventoryGrid.get();
  ASSERT_TRUE(module && module->itemSlotPool && results.lootPanel && results.claimButton);
  platform::RectTransform* grid = platform::GetRect(module->gameObject());
  platform::RectTransform* rows = platform::GetRect(module->itemSlotPool->gameObject());
  platform::RectTransform* block = platform::GetRect(results.loot.get());
  platform::RectTransform* claim = platform::GetRect(results.claimButton->gameObject());
  auto* layout = module->itemSlotPool->gameObject()->GetComponent<platform::GridLayoutGroup>();
  ASSERT_TRUE(grid && rows && block && claim && layout);
  // The scale is a divisor in Span, so it has to be above zero.
  const float scale = results.lootPanel->transform()->lossyScale().y;
  ASSERT_GT(scale, 0.0f);

  // Counts only the tiles in use and keeps the last one, which in a grid filled in child order
  // lies in the bottom row.
  int tiles = 0;
  platform::RectTransform* last = nullptr;
  for (platform::Transform* child : rows->transform()->children())
    if (child->gameObject()->activeSelf()) {
      ++tiles;
      last = platform::GetRect(child->gameObject());
    }
  ASSERT_EQ(tiles, param.items + 1) << "the coin tile and one cell per item";
  ASSERT_NE(last, nullptr);

  // Padding, then one cell height per row, then a gap between rows but none after the last. With a
  // padding of 20, cells of 100 and gaps of 10, three rows need 20 + 300 + 20 = 340.
  const float rowsHeight = static_cast<float>(layout->padding.vertical()) +
                           static_cast<float>(param.rows) * layout->cellSize.y +
                           static_cast<float>(param.rows - 1) * layout->spacing.y;
  const auto [gridBottom, gridTop] = Span(*grid, scale);
  const auto [lastBottom, lastTop] = Span(*last, scale);
  // 540 is the grid's height in the template. Up to it the grid shrinks to its rows and just the
  // bottom padding remains under the last tile; above it the height stays fixed and the rows run
  // on below the edge.
  if (rowsHeight <= 540.0f) {
    EXPECT_NEAR(grid->rect().height, rowsHeight, 0.5f);
    EXPECT_NEAR(lastBottom - gridBottom, static_cast<float>(layout->padding.bottom), 0.5f)
        << "room left under the last row";
  } else {
    EXPECT_NEAR(grid->rect().height, 540.0f, 0.5f) << "the template's height at most";
    EXPECT_LT(lastBottom, gridBottom) << "the last row lies further down, to scroll to";
  }
  // The block holds its caption above the grid and nothing under it; the
  // claim follows just under it, and the panel's foot just under the claim.
  const auto [blockBottom, blockTop] = Span(*block, scale);
  const auto [claimBottom, claimTop] = Span(*claim, scale);
  const auto [panelBottom, panelTop] = Span(*results.lootPanel, scale);
  EXPECT_NEAR(blockBottom, gridBottom, 0.5f);
  // Heights grow upwards, so a positive difference means that the claim lies below the block. The
  // gap may be anything between 20 and 120 units, which leaves room to adjust the spacing without
  // touching the test.
  EXPECT_GT(blockBottom - claimTop, 20.0f);
  EXPECT_LT(blockBottom - claimTop, 120.0f);
  EXPECT_GT(claimBottom - panelBottom, 20.0f);
  EXPECT_LT(claimBottom - panelBottom, 120.0f);
  EXPECT_GT(panelTop, gridTop);
}

// The cases cover the coin tile alone, a row that is exactly full, the first tile of a second row,
// and three full rows with 12 tiles.
INSTANTIATE_TEST_SUITE_P(Tiles, ResultsLoot,
                         testing::Values(LootCase{0, 1}, LootCase{3, 1}, LootCase{4, 2},
                                         LootCase{11, 3}));

}  // namespace
