/*
 * Follows a forced update from the version text to the popup that blocks start-up. Version strings
 * become numbers, the controller compares the running version with the desired one, and only
 * REQUIRES_FORCED_UPDATE shows the popup. While it is required CheckDone stays false, and that
 * keeps the update process running. Most tests set the controller's fields by hand; the last one
 * fills them from a fetched payload.
 */
#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "platform/device/Application.h"
#include "platform/ui/Text.h"
#include "services/update/AppRemoteConfig.h"
#include "services/update/AppUpdateController.h"
#include "services/update/AppUpdateProcess.h"

namespace {

using namespace servicestest;
using qv::AppUpdateCheckState;
using qv::AppVersion;

TEST(AppVersionText, PartsReadAsNumbersAndBadOnesCannotBeCompared) {
  struct Case {
    const char* text;
    const char* version;
    bool comparable;
  };
  // Missing parts count as 0 and a fourth part is ignored. A part that is not a plain number also
  // reads as 0 but makes the version incomparable, so "1.2.3b" becomes 1.2.0. "0.0.5" is read
  // correctly and still may not be compared.
  const Case cases[] = {
      {"1.4.2", "1.4.2", true},   {"1.10.0", "1.10.0", true}, {"2.0", "2.0.0", true},
      {"1.2.3.9", "1.2.3", true}, {"1.2.3b", "1.2.0", false}, {"", "0.0.0", false},
      {"0.0.5", "0.0.5", false},  {"x.y.z", "0.0.0", false},  {"1..2", "1.0.2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AppVersion v = AppVersion::FromVersionString(c.text);
    EXPECT_EQ(v.VersionString(), c.version);
    EXPECT_EQ(v.Comparable(), c.comparable);
  }
  EXPECT_EQ(AppVersion::FromVersionString("1.2.3").BundleCode(), 10230);
}

TEST(AppRemotePayload, AForcedUpdateNeedsAVersionToGoTo) {
  struct Case {
    const char* desired;
    bool forced;
    bool sane;
  };
  // Version 0.0.0, or none at all, is refused only together with the force flag; without it there
  // is no update to carry out and the payload may stand.
  for (const Case& c : {Case{"0.0.0", true, false}, Case{"", true, false},
                        Case{"0.0.0", false, true}, Case{"1.5.0", true, true}}) {
    qv::AppRemoteConfig config;
    config.desiredVersion = c.desired;
    config.forceAppUpdate = c.forced;
    EXPECT_EQ(config.SanityCheck(), c.sane) << c.desired;
  }
}

class Update : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    controller_ = scene().CreateGameObject("AppUpdate")->AddComponent<qv::AppUpdateController>();
    controller_->appUpdateUI.resourcePath = "Popups/AppUpdatePopup";
    // The popup is created under this canvas, which is why the tests find it as
    // "BootCanvas/AppUpdatePopup".
    controller_->screenParent = &canvas_->transform();
    // Catches the link in place of opening it, and returns true to report that it was opened.
    platform::Application::SetOpenURLHandlerForTesting([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be gone before the fixture is.
    platform::Application::SetOpenURLHandlerForTesting({});
    PopupTest::TearDown();
  }
  qv::AppUpdateController* controller_ = nullptr;
  std::vector<std::string> opened_;
};

TEST_F(Update, OnlyARealNewerForcedVersionShowsThePopup) {
  struct Case {
    const char* current;
    const char* desired;
    bool forced;
    AppUpdateCheckState state;
  };
  // The parts are compared as numbers: 1.10.0 is newer than 1.9.0, although it would sort before
  // it as text. A version that cannot be compared, on either side, never forces an update, even
  // with the flag set.
  const Case cases[] = {
      {"1.4.2", "1.4.2", true, AppUpdateCheckState::NO_UPDATE_REQUIRED},
      {"1.4.2", "1.5.0", true, AppUpdateCheckState::REQUIRES_FORCED_UPDATE},
      {"1.4.2", "1.5.0", false, AppUpdateCheckState::NO_UPDATE_REQUIRED},
      {"2.0.0", "1.9.9", true, AppUpdateCheckState::NO_UPDATE_REQUIRED},
      {"1.10.0", "1.9.0", true, AppUpdateCheckState::NO_UPDATE_REQUIRED},
      {"1.4.2", "0.0.5", true, AppUpdateCheckState::COULD_NOT_COMPARE},
      {"1.4.2", "one.two", true, AppUpdateCheckState::COULD_NOT_COMPARE},
      {"1.2.3b", "1.5.0", true, AppUpdateCheckState::COULD_NOT_COMPARE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " -> " + c.desired);
    controller_->applicationVersion = c.current;
    controller_->desiredVersion = AppVersion::FromVersionString(c.desired);
    controller_->updateCheckRequired = c.forced;
    controller_->StartAppUpdateCheck();
    EXPECT_EQ(controller_->checkState, c.state);
    const bool popup = c.state == AppUpdateCheckState::REQUIRES_FORCED_UPDATE;
    EXPECT_EQ(Shown("BootCanvas/AppUpdatePopup"), popup);
    EXPECT_EQ(controller_->CheckDone(), !popup);
    // The popup is removed so that the next case cannot find this one and take it for its own.
    if (platform::GameObject* made = platform::EventSystem::Find("BootCanvas/AppUpdatePopup"))
      scene().Destroy(made, true);
  }
}

TEST_F(Update, ARequiredUpdateHoldsStartUpAndItsButtonOpensTheStorePage) {
  auto* process = scene().CreateGameObject("AppUpdateProcess")->AddComponent<qv::AppUpdateProcess>();
  process->appUpdateController = controller_;
  controller_->applicationVersion = "1.4.2";
  controller_->desiredVersion = AppVersion::FromVersionString("1.5.0");
  controller_->updateCheckRequired = true;
  Start(process);
  Step(30);
  EXPECT_EQ(process->State(), qv::ProcessState::RUNNING);
  ASSERT_TRUE(Shown("BootCanvas/AppUpdatePopup"));
  EXPECT_EQ(platform::EventSystem::Find("BootCanvas/AppUpdatePopup/Panel/Message")
                ->GetComponent<platform::Text>()
                ->text,
            "Please update the game to the latest version!");
  ASSERT_TRUE(platform::EventSystem::ClickByName("BootCanvas/AppUpdatePopup/Panel/Store"));
  EXPECT_EQ(opened_, (std::vector<std::string>{"market://details?id=com.quorvane.gaterun"}));
  // Opening the store page does not end the wait. The old version is still running, so start-up
  // stays held.
  Step(30);
  EXPECT_EQ(process->State(), qv::ProcessState::RUNNING);
}

TEST_F(Update, AFetchedPayloadDecidesTheCheck) {
  ServicesReady();
  qv::RemoteController* remote = MakeController();
  // This sends the request. The first Step lets it go out, Answer supplies the reply, and the
  // second Step reads it; only then is there data.
  remote->Initialize();
  Step();
  Answer(200, R"({"app_config": {"desiredVersion": "99.0.0", "forceAppUpdate": true}})");
  Step();
  ASSERT_TRUE(remote->HasData());
  controller_->applicationVersion = "1.0.0";
  // Hands over the desired version and the force flag that the other tests write into the
  // controller directly.
  controller_->HandleAppVersionRemoteConfig(&remote->AppVersionRemoteConfig());
  controller_->StartAppUpdateCheck();
  EXPECT_EQ(controller_->checkState, AppUpdateCheckState::REQUIRES_FORCED_UPDATE);
}

}  // namespace
