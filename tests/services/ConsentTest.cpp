/*
 * Runs the consent start-up step in a test scene, from a device's UTC offset to either a popup or
 * a silent record. GDPRProcess drives GDPRController, which asks CheckForGDPR whether the player
 * must be asked. The outcome is kept as the GdprAccepted key in the device preferences, and the
 * process stays RUNNING until that question is settled. The offset comes from a static hook, so a
 * test sets it before it starts the process or calls InitGDPR.
 */
#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "platform/ui/Button.h"
#include "services/consent/CheckForGDPR.h"
#include "services/consent/GDPRController.h"
#include "services/consent/GDPRProcess.h"

namespace {

using namespace servicestest;
using qv::CheckForGDPR;
using std::chrono::hours;
using std::chrono::minutes;

TEST(ConsentWindow, WholeHoursFromMinusOneUpToThreeAreInside) {
  struct Case {
    platform::TimeSpan offset;
    bool inside;
  };
  // The half-hour rows fix the rounding: the offset is cut to whole hours towards zero. 3:30
  // counts as 3 and is inside, 4:30 counts as 4 and is outside, and -1:30 counts as -1 and is
  // inside. Rounding down would turn -1:30 into -2 and fail.
  const Case cases[] = {
      {hours(1), true},    {hours(4), false},   {-hours(3), false},
      {hours(3) + minutes(30), true},  {hours(4) + minutes(30), false},
      {-hours(1), true},   {-hours(2), false},  {hours(0), true},
      {-minutes(30), true}, {-hours(1) - minutes(30), true}, {hours(5) + minutes(30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::chrono::duration_cast<minutes>(c.offset).count());
    EXPECT_EQ(CheckForGDPR::IsWithinGdprTimezone(c.offset), c.inside);
  }
}

class Consent : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    platform::GameObject* go = scene().CreateGameObject("GDPR");
    checker_ = go->AddComponent<CheckForGDPR>();
    controller_ = go->AddComponent<qv::GDPRController>();
    controller_->gdprChecker = checker_;
    controller_->popUpUI.resourcePath = "Popups/GDPRPopup";
    controller_->screenParent = &canvas_->transform();
    process_ = scene().CreateGameObject("GDPRProcess")->AddComponent<qv::GDPRProcess>();
    process_->gdprController = controller_;
  }
  void TearDown() override {
    // The hook is static and outlives the fixture, so an offset left here would decide the outcome
    // of later tests.
    CheckForGDPR::utcOffsetSource = nullptr;
    PopupTest::TearDown();
  }
  void DeviceAt(platform::TimeSpan offset) {
    // Captured by value, because the hook is called after this function has returned.
    CheckForGDPR::utcOffsetSource = [offset] { return offset; };
  }
  bool Recorded() { return platform::Preferences::Device().HasKey("GdprAccepted"); }

  CheckForGDPR* checker_ = nullptr;
  qv::GDPRController* controller_ = nullptr;
  qv::GDPRProcess* process_ = nullptr;
};

TEST_F(Consent, AFirstStartAtUtcPlusOneAsksAndAcceptingNeedsTheTickedBox) {
  DeviceAt(hours(1));
  Start(process_);
  Step();  // the process waits a frame, then initialises the consent
  ASSERT_TRUE(Shown("BootCanvas/GDPRPopup"));
  // This pointer belongs to the popup, which is gone after Accept is clicked, so it must not be
  // used past that click.
  auto* accept = platform::EventSystem::Find("BootCanvas/GDPRPopup/Panel/Accept")
                     ->GetComponent<platform::Button>();
  EXPECT_FALSE(accept->interactable());
  EXPECT_FALSE(platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Accept"));
  EXPECT_TRUE(Shown("BootCanvas/GDPRPopup/Panel/Accept/Disabled"));

  ASSERT_TRUE(platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Agree"));
  EXPECT_TRUE(accept->interactable());
  EXPECT_TRUE(Shown("BootCanvas/GDPRPopup/Panel/Accept/Enabled"));
  EXPECT_FALSE(Shown("BootCanvas/GDPRPopup/Panel/Accept/Disabled"));
  // Unticking disables it again.
  platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Agree");
  EXPECT_FALSE(accept->interactable());
  platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Agree");

  Step(10);
  EXPECT_EQ(process_->State(), qv::ProcessState::RUNNING) << "start-up waits for consent";
  EXPECT_FALSE(Recorded());
  ASSERT_TRUE(platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Accept"));
  EXPECT_TRUE(Recorded());
  EXPECT_EQ(platform::Preferences::Device().GetInt("GdprAccepted"), 1);
  Step(2);  // the routine ends the frame after; the process is marked done on the next
  EXPECT_EQ(platform::EventSystem::Find("BootCanvas/GDPRPopup"), nullptr);
  EXPECT_EQ(process_->State(), qv::ProcessState::FINISHED);
}

TEST_F(Consent, OutsideTheWindowConsentIsRecordedSilently) {
  for (platform::TimeSpan offset : {platform::TimeSpan(hours(4)), platform::TimeSpan(-hours(3))}) {
    // Both passes share one store. Without this wipe the record from the +4 pass would make the -3
    // pass succeed even if nothing were written.
    platform::Preferences::Device().DeleteAll();
    DeviceAt(offset);
    controller_->InitGDPR();
    EXPECT_TRUE(Recorded());
    EXPECT_FALSE(Shown("BootCanvas/GDPRPopup"));
  }
}

TEST_F(Consent, OutsideTheWindowTheProcessEndsAtOnceAndLaterStartsDoNotAsk) {
  DeviceAt(hours(4));
  Start(process_);
  Step(2);
  EXPECT_EQ(process_->State(), qv::ProcessState::FINISHED);
  EXPECT_TRUE(log_.Contains("[CheckForGDPR] "));

  // The next start, now inside the window: consent is on record, nothing is asked.
  log_.Clear();
  DeviceAt(hours(1));
  auto* again = scene().CreateGameObject("GDPRProcess2")->AddComponent<qv::GDPRProcess>();
  again->gdprController = controller_;
  Start(again);
  Step(2);
  EXPECT_EQ(again->State(), qv::ProcessState::FINISHED);
  // The checker logs its tag when it has to look at the offset. No tag after the clear shows that
  // the stored consent was found first, although +1 would otherwise bring up the popup.
  EXPECT_FALSE(log_.Contains("[CheckForGDPR] "));
  EXPECT_FALSE(Shown("BootCanvas/GDPRPopup"));
}

TEST_F(Consent, TheTestSwitchForgetsTheRecordedConsent) {
  CheckForGDPR::ConsentToGDPR();
  checker_->testGDPR = true;
  // The offset has to lie inside the window: outside it, InitGDPR would record consent again and
  // show no popup.
  DeviceAt(hours(2));
  controller_->InitGDPR();
  EXPECT_FALSE(Recorded());
  EXPECT_TRUE(Shown("BootCanvas/GDPRPopup"));
}

}  // namespace
