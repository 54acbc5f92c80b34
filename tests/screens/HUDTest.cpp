// The in-run HUD: the upgrade toast, the flashes, the gem counter, the
// room-cleared banner, the pause button and the pickup banners; the boss bar.
#include <gtest/gtest.h>

#include "enemies/Boss.h"
#include "enemies/EnemyController.h"
#include "enemies/bosses/BossSequence.h"
#include "items/DropController.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/UpgradeSettings.h"
#include "progression/ProgressionFixtures.h"
#include "run/LevelController.h"
#include "screens/BossHealthBar.h"
#include "screens/HUDUI.h"
#include "screens/InGameUI.h"
#include "screens/PauseMenuUI.h"
#include "screens/UIController.h"

namespace {

using namespace qv;

// Drives a HUD assembled by hand: a test raises an event on the run, level, player, drop or enemy
// controller, lets frames pass, then reads flags, texts, sliders and tweens. SetUp puts the
// controllers on the hub, because Initialize hands the HUD and the boss bar nothing but that hub.
// Hud() and Bar() build the objects, attach what they need and call Initialize last. The boss bar
// tests derive from this fixture and share its controllers.
class HudTest : public progressiontest::HubTest {
 protected:
  // The controllers must be on the hub before Hud() or Bar() runs: a listener added during
  // Initialize can only reach what the hub already holds.
  void SetUp() override {
    HubTest::SetUp();
    AddRun();
    level_ = Add<LevelController>("Level");
    hub_->levelController.Set(level_);
    drops_ = scene().CreateGameObject("Drops", &level_->gameObject()->transform())->AddComponent<DropController>();
    level_->dropController.Reset(drops_);
    enemies_ = scene().CreateGameObject("Enemies", &level_->gameObject()->transform())->AddComponent<EnemyController>();
    level_->enemyController.Reset(enemies_);
    players_ = Add<PlayerController>("Players");
    hub_->playerController.Set(players_);
  }

  // A tween with `id` fading the object's image.
  platform::TweenAnimation* Fade(platform::GameObject* go, const char* id, int loops = 1) {
    // A second fade on one object, as for the gems' show and hide, shares the image added by the
    // first; the id tells the two apart.
    if (!go->GetComponent<platform::Image>()) go->AddComponent<platform::Image>();
    auto* tween = go->AddComponent<platform::TweenAnimation>();
    tween->id = id;
    tween->animationType = platform::TweenAnimationType::Fade;
    tween->endValueFloat = 1;
    tween->duration = 5;  // still playing wherever a test looks
    tween->loops = loops;
    // Without an automatic start, a playing fade proves that the code under test started it.
    tween->autoPlay = false;
    return tween;
  }

  // Frames of 1/60 s; one long frame would be cut to the engine's longest step.
  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

  // The null check lets a fade without a running tween count as not playing, so a test can ask
  // before anything has started it.
  static bool Playing(platform::TweenAnimation* tween) { return tween->tween() && tween->tween()->IsPlaying(); }

  platform::GameObject* Child(platform::GameObject* parent, const char* name) {
    return scene().CreateGameObject(name, &parent->transform());
  }

  // The parts are attached before Initialize, which already starts the gem counter's hide fade and
  // switches the toast off. The HUD is given no pointer to the fades and has to find them by id,
  // so the id strings here must match the ones it looks for.
  HUDUI* Hud() {
    platform::GameObject* go = scene().CreateGameObject("HUD");
    hud_ = go->AddComponent<HUDUI>();
    platform::GameObject* toast = Child(go, "Explanation");
    hud_->animationTarget.Reset(toast);
    hud_->titleText.Reset(Child(toast, "Title")->AddComponent<platform::Text>());
    hud_->descriptionText.Reset(Child(toast, "Description")->AddComponent<platform::Text>());
    // The green parts, 1 and 0.4, differ enough for that one channel to tell which rarity coloured
    // the title.
    hud_->titleTextColors = {{UpgradeRarity::Common, {1, 1, 1, 1}}, {UpgradeRarity::Epic, {0.7f, 0.4f, 1, 1}}};
    hideToast_ = Fade(toast, "Explanation_Hide");
    platform::GameObject* flash = Child(go, "Flash");
    hud_->hitFlashTarget.Reset(flash);
    // Takes -1 loops where the other fades take one, as the low health flash has no end of its
    // own: a later health event stops it.
    lowHp_ = Fade(Child(flash, "LowHp"), "PlayerHPLow", -1);
    platform::GameObject* gems = Child(go, "Gems");
    hud_->gemCounter.Reset(gems->AddComponent<GenericUICounter>());
    showGems_ = Fade(gems, "GemHUD_Show");
    hideGems_ = Fade(gems, "GemHUD_Hide");
    hud_->roomClearedObject.Reset(Child(go, "RoomCleared"));
    hud_->pauseButton.Reset(Child(go, "PauseButton"));
    hud_->Initialize(hub_);
    return hud_;
  }

  LevelController* level_ = nullptr;
  DropController* drops_ = nullptr;
  EnemyController* enemies_ = nullptr;
  PlayerController* players_ = nullptr;
  HUDUI* hud_ = nullptr;
  platform::TweenAnimation* hideToast_ = nullptr;
  platform::TweenAnimation* lowHp_ = nullptr;
  platform::TweenAnimation* showGems_ = nullptr;
  platform::TweenAnimation* hideGems_ = nullptr;
};

// The description is derived from the title, so a test can tell that both texts came from the same
// card.
UpgradeSetting Card(const char* title, UpgradeRarity rarity) {
  UpgradeSetting card;
  card.title = title;
  card.description = std::string(title) + " does more";
  card.upgradeRarity = rarity;
  return card;
}

// A second toast replaces the texts but does not restart the timer. Shown at 1.5 s, it would last
// until 3.5 s on a timer of its own, yet the hide fade starts between 1.9 s and 2.1 s.
TEST_F(HudTest, ASecondToastWithinTwoSecondsIsHiddenByTheFirstsTimer) {
  HUDUI* hud = Hud();
  EXPECT_FALSE(hud->animationTarget->activeSelf());
  hud->SetUpgrade(Card("Rapid fire", UpgradeRarity::Common));
  Seconds(1.5);
  hud->SetUpgrade(Card("Ricochet", UpgradeRarity::Epic));
  EXPECT_EQ(hud->titleText->text, "Ricochet");
  EXPECT_EQ(hud->descriptionText->text, "Ricochet does more");
  EXPECT_FLOAT_EQ(hud->titleText->color.g, 0.4f);  // the epic title colour
  EXPECT_FALSE(Playing(hideToast_));
  Seconds(0.4);  // 1.9 s after the first
  EXPECT_FALSE(Playing(hideToast_));
  Seconds(0.2);  // the first toast's 2 s are over: the second toast hides
  EXPECT_TRUE(Playing(hideToast_));
  // By now 3.15 s have passed since the first toast. The object is off although the hide fade was
  // given 5 s, so switching it off does not wait for that fade to finish.
  Seconds(1.05);
  EXPECT_FALSE(hud->animationTarget->activeSelf());
}

// The lower and upper bounds are both exclusive: of 100, 24 flashes while 25 and 0 do not.
TEST_F(HudTest, TheLowHealthFlashRunsBelowAQuarterOfMaximumAndStopsAtAQuarterOrAtZero) {
  HUDUI* hud = Hud();
  struct Case {
    int from, to;
    bool flashing;
  } cases[] = {{30, 20, true}, {20, 25, false}, {20, 0, false}, {100, 24, true}, {24, 26, false}};
  for (const Case& c : cases) {
    // Sending the starting value first fixes the state before the change. In 20 -> 25 and 20 -> 0
    // the flash is already on, so these cases prove that it is stopped and not merely never
    // started.
    players_->OnPlayerHealthChanged.Invoke(c.from, 100);
    players_->OnPlayerHealthChanged.Invoke(c.to, 100);
    EXPECT_EQ(hud->lowHpActive, c.flashing) << c.from << " -> " << c.to;
    EXPECT_EQ(Playing(lowHp_), c.flashing) << c.from << " -> " << c.to;
  }
}

TEST_F(HudTest, TheGemCounterShowsAtRunStartAndHidesAFifthOfASecondAfterTheLastGem) {
  HUDUI* hud = Hud();
  EXPECT_TRUE(Playing(hideGems_));  // it starts hidden
  // Ends the five-second fade now; otherwise the later checks would see this old hide instead of a
  // new one.
  hideGems_->Complete();
  run_->OnRunStart.Invoke();
  EXPECT_TRUE(Playing(showGems_));
  Seconds(0.3);
  EXPECT_FALSE(Playing(hideGems_));
  for (int i = 0; i < 6; ++i) Step(6);  // 0.6 s more: the run start's 0.4 s are over
  EXPECT_TRUE(Playing(hideGems_));
  hideGems_->Complete();
  // Each gem restarts the wait: four gems 0.1 s apart span 0.4 s, twice the delay, and still no
  // hide begins.
  for (int gem = 1; gem <= 4; ++gem) {
    drops_->OnHardCurrencyChanged.Invoke(gem);
    Step(6);  // 0.1 s apart
    EXPECT_FALSE(Playing(hideGems_)) << gem;
  }
  // Together with the six frames stepped after the fourth gem this makes 15 frames, just past the
  // 12 of the delay.
  Step(9);  // 0.25 s after the last
  EXPECT_TRUE(Playing(hideGems_));
  EXPECT_FALSE(hud->runningRoutine);
}

// activeSelf reads the banner's own flag, so the inactive parent does not mask the result while
// the HUD is hidden: that clear really is ignored. Once shown, the banner lasts about two seconds,
// still on at 1.9 s and off at 2.1 s.
TEST_F(HudTest, TheRoomClearedBannerShowsOnlyForAFlaggedClearWhileTheHudIsShown) {
  HUDUI* hud = Hud();
  level_->OnLevelClear.Invoke(false);
  EXPECT_FALSE(hud->roomClearedObject->activeSelf());
  hud->gameObject()->SetActive(false);
  level_->OnLevelClear.Invoke(true);
  EXPECT_FALSE(hud->roomClearedObject->activeSelf());
  hud->gameObject()->SetActive(true);
  level_->OnLevelClear.Invoke(true);
  EXPECT_TRUE(hud->roomClearedObject->activeSelf());
  Seconds(1.9);
  EXPECT_TRUE(hud->roomClearedObject->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(hud->roomClearedObject->activeSelf());
}

TEST_F(HudTest, ThePauseButtonOpensTheMenuOnlyForALivingHeroOutsideABlock) {
  HUDUI* hud = Hud();
  auto* ui = Add<UIController>("UI");
  auto* inGame = Add<InGameUI>("InGame");
  ui->inGameUI.Reset(inGame);
  auto* menu = Add<PauseMenuUIController>("Pause");
  inGame->pauseMenu.Reset(menu);
  hub_->uiController.Set(ui);
  menu->Initialize(hub_);
  // Gives the test a closed menu to start from, with a second for any closing animation, so that a
  // later open state can only come from the button.
  menu->Close();
  Seconds(1);

  hud->PausePressed();  // no hero
  EXPECT_FALSE(menu->IsOpen());
  platform::GameObject* prefab = scene().CreateGameObject("HeroTemplate");
  prefab->AddComponent<PlayerInstance>();
  // The template stays inactive, so the hero made from it by CreatePlayer is the one that counts
  // as the player.
  prefab->SetActive(false);
  players_->prefab.Reset(prefab);
  PlayerInstance* hero = players_->CreatePlayer({0, 0, 0});
  ASSERT_NE(hero, nullptr);
  hud->BlockPauseMenu();  // a death animation runs
  hud->PausePressed();
  EXPECT_FALSE(menu->IsOpen());
  hud->UnblockPauseMenu();
  // Calls the handler by its name, so renaming the method would break this path even if direct
  // calls still compiled. The true result means a handler was found.
  EXPECT_TRUE(hud->ReceiveMessage("PausePressed", {}));  // the button's content call
  EXPECT_TRUE(menu->IsOpen());
  menu->Close();
  Seconds(1);  // its closing animation
  ASSERT_FALSE(menu->IsOpen());
  hero->isAlive = false;
  hud->PausePressed();
  EXPECT_FALSE(menu->IsOpen());

  // These calls switch the button object itself, apart from the block, which leaves the button
  // visible and ignores its press.
  hud->DisablePauseButton();
  EXPECT_FALSE(hud->pauseButton->activeSelf());
  hud->EnablePauseButton();
  EXPECT_TRUE(hud->pauseButton->activeSelf());
}

// Builds its own HUD because Hud() attaches no banner stack. The HUD fills the stack from the
// template during Initialize, so the stack must be set before that call.
TEST_F(HudTest, TheHudMakesFiveBannersAndTheSixthPickupReusesTheOldestOnTop) {
  platform::GameObject* banner = scene().CreateGameObject("Banner");
  auto* rect = banner->AddComponent<platform::RectTransform>();
  auto* ui = banner->AddComponent<LootNotificationUI>();
  ui->myRect.Reset(rect);
  banner->SetActive(false);
  auto* stack = scene().CreateGameObject("Banners")->AddComponent<LootNotificationStack>();
  stack->bannerTemplate.Reset(banner);
  platform::GameObject* go = scene().CreateGameObject("HUD");
  auto* hud = go->AddComponent<HUDUI>();
  hud->lootNotifications.Reset(stack);
  hud->Initialize(hub_);
  ASSERT_EQ(stack->banners.size(), 5u);

  for (int i = 0; i < 5; ++i) hud->ShowLootPickUpNotification(ItemRarity::Common, {}, 1);
  LootNotificationUI* oldest = stack->banners[1].get();  // the first pickup took the second banner
  // Each new pickup moves the shown banners down by one gap, so four later pickups put the first
  // at -4 gaps. The sixth takes that banner again and returns it to 0.
  EXPECT_FLOAT_EQ(oldest->myRect->anchoredPosition().y, -4 * stack->settings.gapInBetween);
  hud->ShowLootPickUpNotification(ItemRarity::Rare, {}, 1);
  EXPECT_FLOAT_EQ(oldest->myRect->anchoredPosition().y, 0);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(stack->banners[static_cast<size_t>(i)]->IsActive()) << i;
}

// The block is taken inside Initialize, before any frame runs. Both rounds use one HUD, so the
// second also shows that the block can be taken again after a release.
TEST_F(HudTest, ABossIntroHoldsThePauseButtonUntilItEndsOrIsTornDown) {
  HUDUI* hud = Hud();
  // The registry relays the block to the HUD, as the scene assembly wires it.
  enemies_->links.BlockPauseMenu = [hud](bool block) {
    if (block)
      hud->BlockPauseMenu();
    else
      hud->UnblockPauseMenu();
  };
  Add<Boss>("Boss");
  for (bool finish : {true, false}) {
    auto* intro = Add<BossSequence>("Intro");
    intro->Initialize(hub_);
    EXPECT_TRUE(hud->pauseMenuBlocked) << finish;
    if (finish) {
      Seconds(2);  // its real-time waits: 0.5 + 1 + the drop
      EXPECT_TRUE(hud->pauseMenuBlocked);
      // Four seconds in all outlast the intro, which still held the block at two.
      Seconds(2);
    } else {
      scene().Destroy(intro->gameObject());  // the floor is left mid-intro
      // Gives the destruction a frame to take effect. Teardown has to release the block, or the
      // pause menu would stay shut on the next floor.
      Step();
    }
    EXPECT_FALSE(hud->pauseMenuBlocked) << finish;
  }
}

// ---- the boss bar ----

class BossBarTest : public HudTest {
 protected:
  // The hide fade goes on the bar's own object and is found by its id, like the HUD's fades;
  // Initialize leaves the bar inactive until a boss reports its health.
  BossHealthBar* Bar() {
    platform::GameObject* go = scene().CreateGameObject("BossBar");
    go->AddComponent<platform::RectTransform>();
    bar_ = go->AddComponent<BossHealthBar>();
    auto slider = [&](const char* name) {
      platform::GameObject* s = Child(go, name);
      s->AddComponent<platform::RectTransform>();
      return s->AddComponent<platform::Slider>();
    };
    bar_->healthSlider.Reset(slider("Health"));
    bar_->delayedHealthSlider.Reset(slider("Delayed"));
    hide_ = Fade(go, "BossHealthBar_Hide");
    bar_->Initialize(hub_);
    return bar_;
  }
  BossHealthBar* bar_ = nullptr;
  platform::TweenAnimation* hide_ = nullptr;
};

// A further boss adds to the maximum and refills the bar: 300 less 100 leaves 200, then adding 200
// gives 500 of 500, not 400. The hit of 450 leaves 50, and 50 / 500 is 0.1.
TEST_F(BossBarTest, TwoBossesOf300And200With450DamageLeaveATenthAndTheClearEmptiesIt) {
  BossHealthBar* bar = Bar();
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  bar->SetupAdditiveHealth(300);
  enemies_->OnBossDamaged.Invoke(100);  // the first boss is hurt before the second arrives
  bar->SetupAdditiveHealth(200);
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  EXPECT_EQ(bar->maxHealth, 500);
  EXPECT_EQ(bar->currentHealth, 500);
  EXPECT_FLOAT_EQ(bar->healthSlider->value(), 1);
  enemies_->OnBossDamaged.Invoke(450);
  EXPECT_EQ(bar->currentHealth, 50);
  EXPECT_FLOAT_EQ(bar->healthSlider->value(), 0.1f);
  Seconds(1.1);  // the trailing slider catches up
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 0.1f);

  level_->OnLevelClear.Invoke(true);
  // The totals must return to zero here because setup adds to them; a leftover 500 would be
  // counted into the next boss's bar.
  EXPECT_EQ(bar->maxHealth, 0);
  EXPECT_EQ(bar->currentHealth, 0);
  EXPECT_TRUE(Playing(hide_));
}

TEST_F(BossBarTest, ALethalHitEmptiesBothSlidersAndARunEndLeavesNothingForTheNextBossFloor) {
  BossHealthBar* bar = Bar();
  bar->SetupAdditiveHealth(300);
  enemies_->OnBossDamaged.Invoke(1000);  // clamped at 0
  EXPECT_EQ(bar->currentHealth, 0);
  EXPECT_FLOAT_EQ(bar->healthSlider->value(), 0);
  // No frame has passed since the hit, so at zero health the delayed slider drops at once instead
  // of trailing.
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 0);
  EXPECT_TRUE(bar->gameObject()->activeSelf());  // shown until the floor is cleared

  bar->SetupAdditiveHealth(100);
  run_->OnRunEnd.Invoke(false);  // the run ends during the fight
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  // Had the run end kept the old totals, the maximum would now be 300 + 100 + 200 = 600. Unlike a
  // floor clear, which plays the hide fade, the run end switches the bar off immediately.
  bar->SetupAdditiveHealth(200);
  EXPECT_EQ(bar->maxHealth, 200);
  EXPECT_FLOAT_EQ(bar->healthSlider->value(), 1);
}

TEST_F(BossBarTest, AReportWithoutATotalIsRefusedWithALogLine) {
  BossHealthBar* bar = Bar();
  bar->gameObject()->SetActive(true);
  // Half is neither empty nor full, so a refused report that still moved the slider to either end
  // would show.
  bar->healthSlider->SetValue(0.5f);
  // Drops the lines logged during setup, so the count below covers just the two reports, one with
  // zero health and one with some.
  log_.Clear();
  bar->OnHealthChanged(0, 0);
  bar->OnHealthChanged(10, 0);
  int refused = 0;
  for (const auto& line : log_.lines()) refused += line.text.find("Divide by 0") != std::string::npos;
  EXPECT_EQ(refused, 2);
  EXPECT_FLOAT_EQ(bar->healthSlider->value(), 0.5f);
}

}  // namespace
