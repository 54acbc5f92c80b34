// The autoplay pilot's errands on the main menu after a run, before the next
// one: it
// opens the settings from the gear, reads them and closes them; while the
// start pack is on offer (a player past the lootbox tutorial gets it), it
// opens the shop and looks at the pack's banner; once the shop tab is open
// to it and the gems cover the first coin pack, it buys that pack (once),
// and then plays on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/AutoplaySession.h"
#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "run/RunController.h"
#include "screens/BottomBarUI.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialController.h"
#include "screens/UIController.h"
#include "core/CustomSaveHandler.h"
#include "support/GameBoot.h"
#include "support/ReturningPlayer.h"

namespace {

using testsupport::Shown;

class PilotErrandsGame : public testsupport::GameTest {
 protected:
  void TearDown() override {
    session_.reset();
    GameTest::TearDown();
  }
  struct Outcome {
    bool runStarted = false;
    bool settingsSeen = false;
    bool settingsUpAtRunStart = false;
    bool shopSeen = false;
    bool bannerSeen = false;
  };
  // `atSettings` runs when the settings first show.
  template <class F>
  Outcome PilotUntilARun(qv::GameController* hub, F atSettings) {
    Outcome out;
    // The session's second run: the errands come after the first.
    int starts = 0;
    hub->runController.Get()->OnRunStarted.AddListener([&out, &starts] {
      if (out.runStarted || ++starts < 2) return;
      out.runStarted = true;
      out.settingsUpAtRunStart = Shown("UIRoot/MainMenu/SettingsPopup");
    });
    session_.emplace(2, 7u, nullptr);
    for (int frame = 0; frame < 60 * 240 && !out.runStarted; ++frame) {
      platform::Input::NewFrame();
      session_->BeforeFrame();
      Frame();
      session_->AfterFrame(platform::Time::deltaTime());
      if (starts == 0) continue;  // nothing before the first run
      if (!out.settingsSeen && Shown("UIRoot/MainMenu/SettingsPopup/Window")) {
        out.settingsSeen = true;
        atSettings();
      }
      out.shopSeen = out.shopSeen || Shown("UIRoot/MainMenu/Shop");
      out.bannerSeen = out.bannerSeen || Shown("UIRoot/MainMenu/Shop/Frame/Viewport/Content/OfferBanner/Offer/Card");
    }
    return out;
  }
  std::optional<qv::app::AutoplaySession> session_;
};

TEST_F(PilotErrandsGame, ThePilotLooksAtTheSettingsAndBuysACoinPackOnlyWhereItCan) {
  struct Case {
    const char* name;
    bool shopOpen;
    int gems;
    int gemsAfter;
    double coinsGained;
  } cases[] = {
      {"shop still locked", false, 150, 150, 0},
      {"gems short of the pack", true, 99, 99, 0},
      {"the first pack bought once", true, 250, 150, 1010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReturningPlayer();
    // A player past the menu tutorials, so only the errands are left to do;
    // the shop's own tutorial (the lootbox one) done only where the shop is open.
    testsupport::EditSaveStore(saves(), [&c](qv::CustomSaveHandler& store) {
      qv::TutorialControllerState record;
      record.ftueTutorial = record.playerUpgradeTutorial = record.playerEquipTutorial =
          record.recycleTutorial = qv::TutorialState::Completed;
      if (c.shopOpen) record.lootboxTutorial = qv::TutorialState::Completed;
      EXPECT_TRUE(store.SetObject(qv::TutorialController::kPersistedFieldName, record));
    });
    qv::GameController* hub = LaunchToMenu();
    ASSERT_NE(hub, nullptr);
    hub->energyController.Get()->CurrentEnergy(20);
    qv::MainMenuUI* menu = hub->uiController.Get()->mainMenuUI.get();
    const bool shopOpen = c.shopOpen;
    menu->bottombar->tutorialCompleted = [shopOpen](qv::BottomBarType t) {
      return shopOpen && t == qv::BottomBarType::Shop;
    };
    menu->bottombar->OnTutorialInit();
    qv::CurrencyController* wallets = hub->currencies.Get();
    // The wallets as the settings come up after the first run, whatever it paid.
    double coins = -1;
    const Outcome out = PilotUntilARun(hub, [&] {
      wallets->HardCurrency().Clear();
      wallets->HardCurrency().AddHardCurrency(c.gems);
      coins = wallets->SoftCurrency().Current().ToDouble();
    });
    ASSERT_TRUE(out.runStarted);
    EXPECT_TRUE(out.settingsSeen);
    EXPECT_FALSE(out.settingsUpAtRunStart);
    // The start pack stands wherever the shop is open: its banner draws the pilot in.
    EXPECT_EQ(out.shopSeen, c.shopOpen);
    EXPECT_EQ(out.bannerSeen, c.shopOpen);
    EXPECT_EQ(session_->errands().OfferBannerSeen(), c.shopOpen);
    EXPECT_EQ(wallets->HardCurrency().Current(), c.gemsAfter);
    EXPECT_NEAR(wallets->SoftCurrency().Current().ToDouble() - coins, c.coinsGained, 0.01);
    session_.reset();
    Quit();
  }
}

}  // namespace
