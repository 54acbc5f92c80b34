// The main menu's settings popup in the whole game, opened with the gear
// button as a player opens it: a fresh save shows sound, music and shake on
// and haptics off; a switch tapped reaches the effect settings and survives a
// restart; a change made in the pause menu shows at the next opening; the
// version line, the privacy link and the stick settings; the popup goes away
// with its hide tween and at once when the tween is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "platform/device/Application.h"
#include "platform/ui/EventSystem.h"
#include "player/JoystickSettingsPopup.h"
#include "screens/MainMenuSettingsPopup.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "services/effects/EffectsController.h"
#include "support/GameBoot.h"
#include "toolkit/BuildInfoRuntime.h"

namespace {

using testsupport::Shown;

constexpr const char* kGear = "UIRoot/MainMenu/TopBar/SettingsButton";
constexpr const char* kPopup = "UIRoot/MainMenu/SettingsPopup";
constexpr const char* kWindow = "UIRoot/MainMenu/SettingsPopup/Window";
constexpr const char* kSwitches = "UIRoot/MainMenu/SettingsPopup/Window/Switches/";

class SettingsGame : public testsupport::GameTest {
 protected:
  void TearDown() override {
    platform::Application::SetOpenURLHandlerForTesting({});
    GameTest::TearDown();
  }
  void Boot() {
    ReturningPlayer();
    hub_ = LaunchToMenu();
    ASSERT_NE(hub_, nullptr);
    fx_ = hub_->effectsController.Get();
    ASSERT_NE(fx_, nullptr);
    popup_ = hub_->uiController.Get()->mainMenuUI->settingsPopup.get();
    ASSERT_NE(popup_, nullptr);
  }
  bool Open() {
    return platform::EventSystem::ClickByName(kGear) && StepUntil([] { return Shown(kWindow); }, 30);
  }
  // The four switches as the popup shows them (toggle and "on" picture agree).
  std::vector<bool> Shows() const {
    std::vector<bool> out;
    for (const auto& [toggle, on] : {std::pair{popup_->soundToggle.get(), popup_->soundToggleOn.get()},
                                     std::pair{popup_->musicToggle.get(), popup_->musicToggleOn.get()},
                                     std::pair{popup_->hapticToggle.get(), popup_->hapticToggleOn.get()},
                                     std::pair{popup_->shakeToggle.get(), popup_->shakeToggleOn.get()}}) {
      EXPECT_EQ(toggle->isOn(), on->activeSelf());
      out.push_back(toggle->isOn());
    }
    return out;
  }
  std::vector<bool> Stored() const { return {fx_->Sound(), fx_->Music(), fx_->Haptic(), fx_->Shake()}; }

  qv::GameController* hub_ = nullptr;
  qv::EffectsController* fx_ = nullptr;
  qv::MainMenuSettingsPopup* popup_ = nullptr;
};

TEST_F(SettingsGame, TheGearOpensTheDefaultsATappedSwitchIsKeptAndOutsideChangesShowNextTime) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  EXPECT_FALSE(Shown(kPopup));
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shows(), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(Stored(), Shows());

  // Tapped off, the music is off, and stays off after the close.
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kSwitches) + "Music"));
  EXPECT_FALSE(fx_->Music());
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kWindow) + "/Close"));
  ASSERT_TRUE(StepUntil([] { return !Shown(kPopup); }, 60)) << "the hide tween puts the popup away";

  // Changed elsewhere (the pause menu's switch): shown at the next opening, nothing else touched.
  fx_->ToggleShake(false);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shows(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(Stored(), Shows());

  // The tapped switch survives a restart.
  Quit();
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shows(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(SettingsGame, TheVersionLineThePolicyLinkAndTheStickSettings) {
  std::vector<std::string> opened;
  platform::Application::SetOpenURLHandlerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(Open());
  // The authored prefix, a blank, the version, " - ", the build.
  EXPECT_EQ(popup_->versionText->text,
            "Version " + qv::BaseGameController::CurrentVersion() + " - " + qv::BuildInfoRuntime::BuildInfoString());
  EXPECT_EQ(qv::MainMenuSettingsPopup::VersionLine("", "1.2.3", "L6-x-1a2b3c4d"), " 1.2.3 - L6-x-1a2b3c4d");

  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kWindow) + "/Policy"));
  EXPECT_EQ(opened, std::vector<std::string>{hub_->gameSettings->privacyPolicyUrl});
  EXPECT_FALSE(opened.front().empty());

  // Each press makes a fresh stick settings popup over the settings.
  for (int press = 1; press <= 2; ++press) {
    ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kWindow) + "/Stick"));
    Step(2);
    std::vector<qv::JoystickSettingsPopup*> sticks;
    popup_->gameObject()->GetComponentsInChildren(sticks);
    EXPECT_EQ(sticks.size(), static_cast<size_t>(press));
  }
}

TEST_F(SettingsGame, WithoutItsHideTweenThePopupClosesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(Open());
  popup_->hideAnimation = "NoSuchTween";
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kWindow) + "/Close"));
  EXPECT_FALSE(Shown(kPopup));
  // The shade closes it too, and an instant hide never waits.
  ASSERT_TRUE(Open());
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kPopup) + "/Shade"));
  EXPECT_FALSE(Shown(kPopup));
  ASSERT_TRUE(Open());
  popup_->Hide(true);
  EXPECT_FALSE(Shown(kPopup));
}

}  // namespace
