// The rate-us request: held until released, the dialog's three answers,
// stored across starts, and the caller's pause released whatever happens
// to the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Application.h"
#include "progression/ProgressionFixtures.h"
#include "run/WorldController.h"
#include "services/rateus/RateUsController.h"

namespace {

class RateUs : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    AddWorlds(4);
    world_->Initialize(hub_);
    // Store links land in opened_ and nothing is launched. The handler captures this, so TearDown
    // clears it before the base fixture is torn down.
    platform::Application::SetOpenURLHandlerForTesting([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
    controller_ = Make();
  }
  void TearDown() override {
    platform::Application::SetOpenURLHandlerForTesting({});
    HubTest::TearDown();
  }
  // The dialog is assigned and the controller registered with the hub before its Initialize runs.
  // dialog_ moves to the new dialog here, while controller_ is left to the caller to assign.
  qv::RateUsController* Make() {
    auto* c = Add<qv::RateUsController>("RateUs");
    dialog_ = Add<qv::UIRateUs>("RateUsDialog");
    dialog_->Initialize(hub_);
    c->rateUsUI.Reset(dialog_);
    hub_->rateUsController.Set(c);
    c->Initialize(hub_);
    return c;
  }
  // A request with the hub paused, as the world-select screen makes it.
  void Request() {
    hub_->PauseGame();
    // The callback undoes the pause made above, so a callback that does not come shows as a hub
    // still paused.
    controller_->TryShowRateUs([this] {
      ++callbacks_;
      hub_->UnpauseGame();
    });
  }

  qv::RateUsController* controller_ = nullptr;
  qv::UIRateUs* dialog_ = nullptr;
  std::vector<std::string> opened_;
  int callbacks_ = 0;
};

TEST_F(RateUs, ARequestWaitsForTheReleaseAndEachAnswerDecides) {
  struct Case {
    int answer;
    bool stillEnabled;
    bool storeOpened;
    int laterWorld;
  };
  // -1 stands for Later, 0 for No and 1 for Yes. Later keeps asking enabled and notes the world:
  // world 2 has index 1, so laterWorld is 1. The other two leave it at the -1 set below.
  for (const Case& c : {Case{-1, true, false, 1}, Case{0, false, false, -1}, Case{1, false, true, -1}}) {
    SCOPED_TRACE(c.answer);
    scene().Destroy(controller_->gameObject(), true);
    // Case 0 saves a switched-off request; left in the store, it would be loaded by the controller
    // made for case 1.
    store_->DeleteKey("RateUsSave");
    callbacks_ = 0;
    opened_.clear();
    world_->CurrentWorld(1);  // world 2
    world_->LastWorldShownRateUs(-1);
    controller_ = Make();

    Request();
    Step(10);
    EXPECT_TRUE(controller_->HaveAppendState());
    EXPECT_FALSE(dialog_->gameObject()->activeSelf()) << "held until the main menu opens";
    EXPECT_TRUE(hub_->IsPaused());
    controller_->ShowRateUs();
    Step(2);
    ASSERT_TRUE(dialog_->gameObject()->activeSelf());
    EXPECT_EQ(callbacks_, 0);
    if (c.answer == 1) dialog_->Yes();
    if (c.answer == 0) dialog_->No();
    if (c.answer == -1) dialog_->Later();
    Step(2);
    EXPECT_EQ(callbacks_, 1);
    EXPECT_FALSE(hub_->IsPaused());
    EXPECT_FALSE(dialog_->gameObject()->activeSelf());
    EXPECT_EQ(controller_->RequestEnabled(), c.stillEnabled);
    EXPECT_EQ(opened_.size(), c.storeOpened ? 1u : 0u);
    if (c.storeOpened) {
      // rfind with start 0 can match only at the front, so this is a starts-with test and the id
      // itself is left open.
      EXPECT_EQ(opened_[0].rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
    }
    EXPECT_EQ(world_->LastWorldShownRateUs(), c.laterWorld);

    // The answer is kept for the next start.
    controller_->SaveData();
    scene().Destroy(controller_->gameObject(), true);
    controller_ = Make();
    EXPECT_EQ(controller_->RequestEnabled(), c.stillEnabled);
  }
}

TEST_F(RateUs, ThePauseIsReleasedWhenTheDialogCannotOpenOrClosesUnanswered) {
  struct Case {
    const char* name;
    void (*before)(qv::RateUsController&, qv::UIRateUs&);
  };
  const Case cases[] = {
      {"asking disabled", [](qv::RateUsController& c, qv::UIRateUs&) { c.RequestEnabled(false); }},
      {"no dialog", [](qv::RateUsController& c, qv::UIRateUs&) { c.rateUsUI.Reset(nullptr); }},
      {"dialog closed", [](qv::RateUsController&, qv::UIRateUs&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene().Destroy(controller_->gameObject(), true);
    store_->DeleteKey("RateUsSave");
    controller_ = Make();
    callbacks_ = 0;
    c.before(*controller_, *dialog_);
    Request();
    controller_->ShowRateUs();
    Step(2);
    // Hides the dialog without an answer where one has opened. In the cases where none can open,
    // the callback has to come from the failed opening itself.
    if (dialog_->gameObject()->activeSelf()) dialog_->gameObject()->SetActive(false);
    Step(2);
    EXPECT_EQ(callbacks_, 1);
    EXPECT_FALSE(hub_->IsPaused());
  }

  // Two requests before the release: both callers hear back; a controller
  // that goes away releases its waiting caller.
  callbacks_ = 0;
  Request();
  // One dialog and one No serve both requests, so callbacks_ goes from 0 to 2.
  Request();
  controller_->ShowRateUs();
  Step(2);
  dialog_->No();
  Step(2);
  EXPECT_EQ(callbacks_, 2);
  Request();
  // The callback is expected with no Step in between, so it cannot wait for a later frame.
  scene().Destroy(controller_->gameObject(), true);
  EXPECT_EQ(callbacks_, 3);
  EXPECT_FALSE(hub_->IsPaused());
}

TEST_F(RateUs, TheRunEndCheckAsksOnceTheFirstHardRunOfTheWorldIsDone) {
  EXPECT_FALSE(qv::RequestRateUsAfterRun(*hub_));
  world_->UpdateHardRunIndex();
  EXPECT_TRUE(qv::RequestRateUsAfterRun(*hub_));
  EXPECT_TRUE(hub_->IsPaused());
  // The main menu opens; the dialog follows half a second of real time later.
  controller_->OnMainMenuOpened(0.5f);
  // At 60 frames a second the half second is 30 frames: 28 fall short of it, and four more make 32
  // and pass it.
  Step(28);
  EXPECT_FALSE(dialog_->gameObject()->activeSelf());
  Step(4);
  EXPECT_TRUE(dialog_->gameObject()->activeSelf());
  dialog_->Later();
  Step(2);
  EXPECT_FALSE(hub_->IsPaused());
  EXPECT_FALSE(qv::RequestRateUsAfterRun(*hub_)) << "later: not again in this world";
}

}  // namespace
