/*
 * Steps the start-up internet check while the tests decide what the network looks like.
 * InternetStatusController polls a reachability function and shows or removes one popup under the
 * boot canvas, and InternetCheckProcess stays RUNNING until the controller lets it go on. Polling
 * continues after the process has finished, so a connection lost later is noticed as well. A test
 * changes reach_ and then steps past the next poll to see the effect.
 */
#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "services/internet/InternetCheckProcess.h"
#include "services/internet/InternetStatusController.h"

namespace {

using namespace servicestest;
using platform::NetworkReachability;

class Internet : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    controller_ =
        scene().CreateGameObject("InternetStatus")->AddComponent<qv::InternetStatusController>();
    controller_->requiresInternet = true;
    controller_->lazyInternetStatusUI.resourcePath = "Popups/InternetStatusPopup";
    controller_->screenParent = &canvas_->transform();
    // Reads the member at each call, so assigning reach_ in the middle of a test changes what the
    // next poll finds.
    controller_->reachability = [this] { return reach_; };
    process_ = scene().CreateGameObject("InternetCheckProcess")->AddComponent<qv::InternetCheckProcess>();
    process_->internetStatusController = controller_;
  }
  // Counts direct children of the canvas by name. Looking up a path would find one popup and hide
  // a second one stacked on it.
  int Popups() {
    int n = 0;
    for (platform::Transform* child : canvas_->transform().children())
      n += child->gameObject()->name() == "InternetStatusPopup";
    return n;
  }

  NetworkReachability reach_ = NetworkReachability::NotReachable;
  qv::InternetStatusController* controller_ = nullptr;
  qv::InternetCheckProcess* process_ = nullptr;
};

TEST_F(Internet, WithoutANetworkThePopupShowsUntilAPollFindsOne) {
  Start(process_);
  Step();  // the first poll
  EXPECT_TRUE(Shown("BootCanvas/InternetStatusPopup"));
  EXPECT_FALSE(controller_->HasInternet());
  // 720 steps span more than one poll, since one comes round within the 301 steps used below.
  Step(6 * 60 * 2);  // repeated failures do not stack popups
  EXPECT_EQ(Popups(), 1);
  EXPECT_EQ(process_->State(), qv::ProcessState::RUNNING);

  reach_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  Step(5 * 60 + 1);
  EXPECT_TRUE(controller_->HasInternet());
  // The controller knows first; the process needs this further step to see it and finish.
  Step();
  EXPECT_EQ(platform::EventSystem::Find("BootCanvas/InternetStatusPopup"), nullptr);
  EXPECT_EQ(process_->State(), qv::ProcessState::FINISHED);
  EXPECT_TRUE(log_.Contains("Got internet!"));

  // Losing the connection later brings the popup back at the next poll.
  reach_ = NetworkReachability::NotReachable;
  Step(5 * 60 + 1);
  EXPECT_TRUE(Shown("BootCanvas/InternetStatusPopup"));
}

TEST_F(Internet, AConnectedDeviceShowsNothingAndEndsAtOnce) {
  reach_ = NetworkReachability::ReachableViaCarrierDataNetwork;
  Start(process_);
  Step(2);
  EXPECT_EQ(process_->State(), qv::ProcessState::FINISHED);
  EXPECT_EQ(Popups(), 0);
  int got = 0;
  for (const auto& line : log_.lines()) got += line.text.find("Got internet!") != std::string::npos;
  // Exactly one line: the controller and the process must not both announce the same success.
  EXPECT_EQ(got, 1);
}

TEST_F(Internet, WhenNoneIsRequiredNothingIsPolled) {
  controller_->requiresInternet = false;
  Start(process_);
  Step(2);
  EXPECT_EQ(process_->State(), qv::ProcessState::FINISHED);
  // The process finishes although this stays false. It means that no poll has found a network, so
  // it can't be used to tell whether start-up may go on.
  EXPECT_FALSE(controller_->HasInternet());
  EXPECT_EQ(Popups(), 0);
  EXPECT_TRUE(log_.Contains("Got internet!"));
}

}  // namespace
