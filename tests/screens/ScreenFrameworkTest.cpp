// The UI root's order and registry, the fade's pause and time-out, the tall
// screen switch, the overlay, the toast and the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UIElement.h"
#include "platform/input/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "progression/ProgressionFixtures.h"
#include "screens/BackgroundUI.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "screens/DialogBoxUI.h"
#include "screens/EnergyPopupUI.h"
#include "screens/FadeUI.h"
#include "screens/NotificationUIController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/SplashScreenFade.h"
#include "screens/UIController.h"

namespace {

using progressiontest::HubTest;

// A screen that writes down when it initialises and closes.
class TraceScreen : public qv::UIElement {
  PLATFORM_COMPONENT(TraceScreen)
 public:
  // Points to a list owned by the test, shared by several screens so that their calls appear in
  // one order. It is null until the test sets it, hence the checks before each use.
  std::vector<std::string>* trace = nullptr;
  std::string label;
  void Close() override {
    // Written before the base class runs, and the base call keeps the normal closing behaviour.
    if (trace) trace->push_back(label + ".Close");
    qv::UIElement::Close();
  }

 protected:
  void OnInitialize() override {
    // The entry comes before the base call, so a Close made from within the base's initialisation
    // would still appear after it.
    if (trace) trace->push_back(label + ".Init");
    qv::UIElement::OnInitialize();
  }
};

// Base fixture for the screen tests. Its helpers build a UI root and a fade layer but initialise
// neither, so a test can fill slots, register screens or add a run beforehand.
class Screens : public HubTest {
 protected:
  platform::GameObject* UIObject(const char* name, platform::Transform* parent = nullptr) {
    return platform::CreateUIObject(scene(), name, parent);
  }
  qv::UIController* MakeRoot() {
    platform::GameObject* root = UIObject("UIRoot");
    root->AddComponent<platform::Canvas>();
    auto* ui = root->AddComponent<qv::UIController>();
    // The hub gets the root here, so other screens that look it up through the hub find the same
    // one.
    hub_->uiController.Set(ui);
    return ui;
  }
  // A fade layer with its two tweens, as the content authors it.
  qv::FadeUI* MakeFade(bool withTweens) {
    platform::GameObject* go = UIObject("Fade");
    go->AddComponent<platform::Image>();
    if (withTweens) {
      // Two tweens on one image, told apart by their ids: one ends opaque at 1, the other clear at
      // 0. Without them the fade gets no end signal, which the time-out test makes use of.
      for (auto [id, end] : {std::pair{"Fade_In", 1.0f}, std::pair{"Fade_Out", 0.0f}}) {
        auto* t = go->AddComponent<platform::TweenAnimation>();
        t->id = id;
        t->animationType = platform::TweenAnimationType::Fade;
        t->endValueFloat = end;
        t->duration = 0.3f;
        // Left to start by themselves, both tweens would pull at the same image's alpha.
        t->autoPlay = false;
        // The fade runs while the run is paused, so its tweens must not depend on the time scale.
        t->ignoreTimeScale = true;
      }
    }
    // Added last, when the image and the tweens are already on the object.
    return go->AddComponent<qv::FadeUI>();
  }
};

TEST_F(Screens, TheRootInitialisesInItsOrderAndAHiddenScreenClosesBeforeTheNextOne) {
  qv::UIController* ui = MakeRoot();
  std::vector<std::string> trace;
  auto screen = [&](const char* name, bool hide) {
    auto* s = UIObject(name, ui->transform())->AddComponent<TraceScreen>();
    s->trace = &trace;
    s->label = name;
    s->hideOnStart = hide;
    return s;
  };
  // Hidden on start, so it must write both Init and Close before the next screen writes anything.
  TraceScreen* first = screen("First", true);
  TraceScreen* later = screen("Later", false);
  TraceScreen* registered = screen("Registered", false);
  // The fixed slots take these two; a registered screen comes after them.
  ui->RegisterScreen("WaitForAd", registered);
  ui->levelUpPopup.Reset(first);
  // An empty slot between two filled ones is passed over and does not stop the ones after it.
  ui->panelOverlayUI.Reset(nullptr);
  ui->lootboxOpening.Reset(later);
  ui->Initialize(hub_);
  // "Registered" was handed over before the slots were filled and still comes last: the slots'
  // order decides, not the order of the calls.
  const std::vector<std::string> expected = {"First.Init", "First.Close", "Later.Init", "Registered.Init"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(ui->FindScreen("WaitForAd"), registered);
  EXPECT_EQ(ui->Screen<TraceScreen>("WaitForAd"), registered);
  // An unknown name gives null, so callers have to check the result.
  EXPECT_EQ(ui->FindScreen("Nothing"), nullptr);

  // Registered after the root's initialisation, a screen is initialised at
  // once, unless its own owner initialises it.
  trace.clear();
  ui->RegisterScreen("Late", screen("LateOne", false));
  EXPECT_EQ(trace, std::vector<std::string>{"LateOne.Init"});
  // The last argument leaves the initialising to the owner. The screen can be found by name all
  // the same, but the trace does not grow.
  ui->RegisterScreen("Owned", screen("OwnedOne", false), false);
  EXPECT_EQ(trace, std::vector<std::string>{"LateOne.Init"});
  EXPECT_NE(ui->FindScreen("Owned"), nullptr);
}

TEST_F(Screens, ASecondInitialisationRegistersNoListenerTwice) {
  // The run has to exist before the root is initialised, since its events are what the
  // notifications listen to.
  AddRun();
  qv::UIController* ui = MakeRoot();
  auto* notifications = UIObject("Notifications", ui->transform())->AddComponent<qv::NotificationUIController>();
  ui->notifications.Reset(notifications);
  ui->Initialize(hub_);
  // The count after the first initialisation is the yardstick, so the test does not depend on how
  // many parts listen.
  const int once = run_->OnRunStart.GetListenerCount() + run_->OnRunEnd.GetListenerCount();
  ui->Initialize(hub_);
  EXPECT_EQ(run_->OnRunStart.GetListenerCount() + run_->OnRunEnd.GetListenerCount(), once);
  // Without this the test would also pass if nothing had registered at all.
  EXPECT_GT(once, 0);
}

TEST_F(Screens, TheFadeRunsItsActionOnceWithTheRunPausedUntilTheFadeOutEnds) {
  AddRun();
  // The second pass starts from a run that is already paused. The fade must neither fail on that
  // nor leave the pause behind: the run goes on at the end in both cases.
  for (bool alreadyPaused : {false, true}) {
    SCOPED_TRACE(alreadyPaused ? "run already paused" : "run playing");
    // Each pass gets a fresh fade. The second one relies on the first having unpaused the run, as
    // checked at the end of the loop.
    qv::FadeUI* fade = MakeFade(true);
    fade->Initialize(hub_);
    if (alreadyPaused) run_->Pause();
    int actions = 0;
    fade->DoAfterFade([&] { ++actions; }, 0.5f);
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    // The pause begins with the call and not with the first frame of the fade.
    EXPECT_TRUE(run_->paused);
    // The fade-in takes 0.3 s; the action waits for its end.
    for (int i = 0; i < 10; ++i) StepSeconds(0.02);
    // 10 frames are 0.2 s, so the 0.3 s fade-in is still under way. After 15 more, at 0.5 s, it
    // has ended and the action has run.
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(run_->paused);
    for (int i = 0; i < 15; ++i) StepSeconds(0.02);
    EXPECT_EQ(actions, 1);
    // The hold (0.5 s) and the fade-out (0.3 s) pass; only then does the run go on.
    for (int i = 0; i < 30; ++i) StepSeconds(0.02);
    // 55 frames or 1.1 s have passed, exactly the sum of 0.3 s in, 0.5 s hold and 0.3 s out. The
    // check sits right at that edge, so shortening a phase breaks it first.
    EXPECT_TRUE(run_->paused);
    for (int i = 0; i < 25; ++i) StepSeconds(0.02);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(run_->paused);
    // The time scale has to come back with the run, otherwise the game would go on at the wrong
    // speed.
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(fade->IsFading());
  }
}

TEST_F(Screens, AFadeWhoseTweensNeverEndStillEndsAfterItsTimeOut) {
  AddRun();
  // No tweens, so neither the fade-in nor the fade-out ever reports its end and the time-out has
  // to carry each of them.
  qv::FadeUI* fade = MakeFade(false);
  fade->Initialize(hub_);
  int actions = 0;
  fade->DoAfterFade([&] { ++actions; }, 0.1f);
  for (int i = 0; i < 100; ++i) StepSeconds(0.02);  // 2 s: below the 3 s time-out
  EXPECT_EQ(actions, 0);
  EXPECT_TRUE(run_->paused);
  // 160 frames or 3.2 s in all, just past the time-out. The action runs even though the fade-in
  // never ended, so the caller is not left waiting.
  for (int i = 0; i < 60; ++i) StepSeconds(0.02);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(log_.Contains("[FadeUI] The fade-in did not end within 3 s"));
  // The way out takes the 0.1 s hold and another 3 s, so about 6.1 s from the start; these frames
  // reach 6.6 s.
  for (int i = 0; i < 170; ++i) StepSeconds(0.02);
  EXPECT_FALSE(run_->paused);
  EXPECT_TRUE(log_.Contains("[FadeUI] The fade-out did not end within 3 s; unpausing"));
}

// The switch lies at width / height = 9 / 16 = 0.5625. That value itself counts as a normal
// screen, and 0.5619, just below it, as a tall one.
TEST_F(Screens, TallScreenObjectsShowOnlyBelowNineBySixteen) {
  auto* adjust = scene().CreateGameObject("Tall")->AddComponent<qv::TallScreenAdjustment>();
  platform::GameObject* notch = scene().CreateGameObject("Notch");
  adjust->tallScreenObjects.emplace_back(notch);
  const struct {
    float aspect;
    bool shown;
  } cases[] = {{0.46f, true}, {0.5625f, false}, {0.5619f, true}, {0.75f, false}};
  // The cases alternate between shown and hidden, so from the second on each has to change the
  // object's state and cannot pass on what the last one left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aspect);
    // The ratio is passed in directly, so the test does not have to change the screen size.
    adjust->Apply(c.aspect);
    EXPECT_EQ(notch->activeSelf(), c.shown);
  }
}

TEST_F(Screens, DisablingTheWorldSelectBackgroundOnlyRunsItsHideTween) {
  auto* background = scene().CreateGameObject("Background")->AddComponent<qv::BackgroundUI>();
  platform::GameObject* hills = scene().CreateGameObject("Hills", background->transform());
  background->worldSelectBackground.Reset(hills);
  background->hideWorldSelectId = "Hide";
  auto* hide = hills->AddComponent<platform::TweenAnimation>();
  hide->id = "Hide";
  hide->animationType = platform::TweenAnimationType::Scale;
  hide->endValueV3 = {0, 0, 0};
  hide->duration = 0.4f;
  // With autoplay off, a playing tween at the end can only have been started by
  // DisableWorldSelect.
  hide->autoPlay = false;
  background->DisableWorldSelect();
  Step(3);
  // The object must stay active, since switching it off at once would cut the shrinking short.
  EXPECT_TRUE(hills->activeSelf());
  // The tween is checked for null first, as the component may not have made one yet.
  EXPECT_TRUE(hide->tween() && hide->tween()->IsPlaying());
}

// Adds a panel overlay made of a full shade and a bar with an image and a text.
class Overlay : public Screens {
 protected:
  qv::PanelOverlayUI* MakeOverlay() {
    platform::GameObject* go = UIObject("Overlay");
    auto* overlay = go->AddComponent<qv::PanelOverlayUI>();
    overlay->rayBlocker.Reset(UIObject("Shade", &go->transform())->AddComponent<platform::Image>());
    platform::GameObject* bar = UIObject("Bar", &go->transform());
    overlay->panelImage.Reset(bar->AddComponent<platform::Image>());
    // The rect is fetched and not added: a UI object already comes with one.
    overlay->panelRect.Reset(bar->GetComponent<platform::RectTransform>());
    overlay->panelText.Reset(UIObject("Text", &bar->transform())->AddComponent<platform::Text>());
    overlay->Initialize(hub_);
    return overlay;
  }
};

TEST_F(Overlay, ASecondShowOnlyChangesTheTextAndCallsBackAtOnce) {
  qv::PanelOverlayUI* overlay = MakeOverlay();
  int shown = 0;
  overlay->ShowPanel("Opening pending loot...", [&] { ++shown; });
  EXPECT_EQ(shown, 0);  // after the 0.2 s slide
  // 15 frames or 0.3 s, past the slide of 0.2 s.
  for (int i = 0; i < 15; ++i) StepSeconds(0.02);
  EXPECT_EQ(shown, 1);
  int second = 0;
  overlay->ShowPanel("Loading Ads...", [&] { ++second; });
  // The panel is already in place, so there is no slide to wait for and the callback runs inside
  // the call.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(overlay->panelText->text, "Loading Ads...");
  // The second call does not run the first call's callback again.
  EXPECT_EQ(shown, 1);

  // The default hide waits 1 s of real time, then 0.2 s of tweens.
  bool hidden = false;
  // A wait of -1 asks for the default time.
  overlay->HidePanel(-1, [&] { hidden = true; });
  // 55 frames are 1.1 s, short of the 1.2 s that the wait and the tweens take together. The next
  // 10 bring it to 1.3 s.
  for (int i = 0; i < 55; ++i) StepSeconds(0.02);
  EXPECT_FALSE(hidden);
  for (int i = 0; i < 10; ++i) StepSeconds(0.02);
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(overlay->isActive);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
}

TEST_F(Overlay, TheWaitForAnAdAnswersAtOnceOrAfterItsTimeOut) {
  qv::PanelOverlayUI* overlay = MakeOverlay();
  bool available = true;
  // Captures the variable by reference, so changing it below changes what the overlay is told.
  overlay->isIncentivizedAvailable = [&] { return available; };
  std::vector<bool> answers;
  overlay->ShowWaitForAd("Loading Ads...", [&](bool ok) { answers.push_back(ok); });
  for (int i = 0; i < 15; ++i) StepSeconds(0.02);
  // The answer comes once the panel has slid in, and the overlay then starts to hide without being
  // told to.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(overlay->isActive);

  available = false;
  answers.clear();
  overlay->ShowWaitForAd("Loading Ads...", [&](bool ok) { answers.push_back(ok); });
  for (int i = 0; i < 15 + 105; ++i) StepSeconds(0.02);  // slide-in, then past the 2 s time-out
  // About 2.4 s have passed, against 0.2 s of slide and 2 s of waiting. The text has changed but
  // the caller hears nothing yet.
  EXPECT_EQ(overlay->panelText->text, overlay->timeoutText);
  EXPECT_TRUE(answers.empty());
  for (int i = 0; i < 170; ++i) StepSeconds(0.02);  // 3 s on screen and the slide-out
  // One answer, given only after the time-out text has been shown and the panel has gone.
  EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(Screens, ANewToastReplacesTheTextAndRestartsItsTimeAndAnUnmappedKeyShowsNothing) {
  AddRun();
  platform::GameObject* go = UIObject("Notifications");
  auto* notifications = go->AddComponent<qv::NotificationUIController>();
  platform::GameObject* toastObject = UIObject("Toast", &go->transform());
  auto* toast = toastObject->AddComponent<qv::NotificationMessage>();
  toast->message.Reset(UIObject("Text", &toastObject->transform())->AddComponent<platform::Text>());
  notifications->notificationPrefab.Reset(toast);
  notifications->Initialize(hub_);
  qv::NotificationMessage* own = notifications->toast();
  ASSERT_NE(own, nullptr);
  // The prefab is a template. Changing it directly would alter the object that copies are made
  // from.
  ASSERT_NE(own, toast);  // the controller shows its own copy

  notifications->ShowNotification(qv::NotificationMessages::NotEnoughEnergy);
  // The first toast has used up 1.2 s of its time when the second one arrives.
  for (int i = 0; i < 60; ++i) StepSeconds(0.02);  // 1.2 s
  notifications->ShowNotification(qv::NotificationMessages::CompleteFloorToUnlock, 7);
  EXPECT_EQ(own->message->text, "Complete Floor 7 to unlock!");
  // 2.7 s after the first message. If the second had not restarted the time, the toast would be
  // gone by now, as it is 2.1 s after the last message below.
  for (int i = 0; i < 75; ++i) StepSeconds(0.02);  // 1.5 s after the second: still shown
  EXPECT_TRUE(own->gameObject()->activeSelf());
  for (int i = 0; i < 30; ++i) StepSeconds(0.02);
  EXPECT_FALSE(own->gameObject()->activeSelf());

  notifications->ShowNotificationError("World not loaded");
  EXPECT_EQ(own->message->text, "[Error] World not loaded");
  // A run's start hides the toast at once.
  run_->OnRunStart.Invoke();
  EXPECT_FALSE(own->gameObject()->activeSelf());

  // Takes the text away while the enum value remains, as happens when a new message gets no entry
  // in the map.
  notifications->messages.erase(qv::NotificationMessages::LevelNotHighEnoughToEquip);
  EXPECT_NO_THROW(notifications->ShowNotification(qv::NotificationMessages::LevelNotHighEnoughToEquip));
  EXPECT_FALSE(own->gameObject()->activeSelf());
  // The log names the message by its enum number, so reordering the enum changes this text.
  EXPECT_TRUE(log_.Contains("[Notifications] No text for the message 2"));
}

TEST_F(Screens, TheEnergyPopupOpensOnceAndReportsOneOfferWhileEnergyIsShort) {
  auto* energy = Add<qv::EnergyController>("Energy");
  hub_->energyController.Set(energy);
  energy->Initialize(hub_);
  auto* wallets = Add<qv::CurrencyController>("Wallets");
  hub_->currencies.Set(wallets);
  wallets->Initialize(hub_);
  platform::GameObject* go = UIObject("EnergyPopup");
  auto* popup = go->AddComponent<qv::EnergyPopupUI>();
  popup->buyEnergyBtn.Reset(UIObject("Buy", &go->transform())->AddComponent<platform::Button>());
  popup->Initialize(hub_);
  // All energy is taken away, since the offer is reported only while energy is short.
  energy->RemoveEnergy(energy->CurrentEnergy());
  popup->Show();
  popup->Show();  // already open: nothing more
  // Two calls to Show and one report: a second one would count the same offer twice.
  EXPECT_EQ(popup->offersReported, 1);
  EXPECT_TRUE(popup->isOpen);
  // 99 gems against a price of 100: the purchase cannot be pressed.
  wallets->HardCurrency().AddHardCurrency(99);
  popup->UpdateUI();
  EXPECT_FALSE(popup->buyEnergyBtn->IsInteractable());
  wallets->HardCurrency().AddHardCurrency(1);
  popup->UpdateUI();
  // Exactly 100 gems are enough; the price does not have to be exceeded.
  EXPECT_TRUE(popup->buyEnergyBtn->IsInteractable());
  popup->Hide(false);
  // 1.2 s, time for the closing to finish before the object is expected to be off.
  for (int i = 0; i < 60; ++i) StepSeconds(0.02);
  EXPECT_FALSE(popup->isOpen);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(Screens, TheDialogGrowsWithItsMessageAndAnswersOncePerShow) {
  platform::GameObject* go = UIObject("Dialog");
  auto* dialog = go->AddComponent<qv::DialogBoxUI>();
  platform::GameObject* box = UIObject("Box", &go->transform());
  box->GetComponent<platform::RectTransform>()->SetSizeDelta({800, 400});
  dialog->dialogRect.Reset(box->GetComponent<platform::RectTransform>());
  // Makes a label of a given width. The width decides where the text wraps and so how tall the
  // dialog has to become.
  auto text = [&](const char* name, float width) {
    platform::GameObject* t = UIObject(name, &box->transform());
    t->GetComponent<platform::RectTransform>()->SetSizeDelta({width, 50});
    auto* label = t->AddComponent<platform::Text>();
    label->fontSize = 30;
    return label;
  };
  dialog->titleText.Reset(text("Title", 700));
  dialog->descriptionText.Reset(text("Message", 700));
  platform::GameObject* yes = UIObject("Yes", &box->transform());
  yes->GetComponent<platform::RectTransform>()->SetSizeDelta({300, 120});
  dialog->yesButton.Reset(yes->AddComponent<platform::Button>());
  dialog->Initialize(hub_);
  // The height is taken from the Yes button during initialisation, so the button must have its
  // size before that.
  EXPECT_EQ(dialog->buttonHeight, 120);

  std::vector<bool> answers;
  dialog->ShowDialogBox("Recycle?", "One line.", "Sure!", "No", [&](bool yesAnswer) { answers.push_back(yesAnswer); });
  // Measured right after the call: the new height is there without waiting for a frame.
  const float shortHeight = box->GetComponent<platform::RectTransform>()->sizeDelta().y;
  dialog->OnClickYes();
  dialog->OnClickYes();  // a second press after the answer does nothing
  EXPECT_EQ(answers, std::vector<bool>{true});

  std::string longText;
  // 40 times 11 characters make 440, far more than fits on one line of 700 at font size 30.
  for (int i = 0; i < 40; ++i) longText += "many words ";
  dialog->ShowDialogBox("Recycle?", longText, "Sure!", "No", [&](bool yesAnswer) { answers.push_back(yesAnswer); });
  const float longHeight = box->GetComponent<platform::RectTransform>()->sizeDelta().y;
  // More than 60 above the short dialog, which is two lines' worth at font size 30.
  EXPECT_GT(longHeight, shortHeight + 60);
  EXPECT_FLOAT_EQ(longHeight, dialog->FittedHeight());
  dialog->OnClickNo();
  // The second show accepts an answer again, so the guard against double presses lasts for one
  // show and not for good.
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace

namespace {

TEST_F(Screens, TheSplashFadesItsPicturesAndTheLoadingScreenWaitsForFadeOut) {
  platform::GameObject* go = UIObject("Splash");
  auto* splash = go->AddComponent<qv::SplashScreenFade>();
  auto picture = [&](const char* name) {
    return platform::Ref<platform::Image>(UIObject(name, &go->transform())->AddComponent<platform::Image>());
  };
  splash->splashScreenImages.images = {picture("Logo")};
  // The logo is held for 0.2 s and then fades for 0.5 s, so it cannot be gone before 0.7 s.
  splash->splashScreenImages.duration = 0.2f;
  splash->loadingScreenImages.images = {picture("Loading")};
  splash->fadeLength = 0.5f;
  // One frame lets the component start and register itself as the instance.
  Step();
  EXPECT_EQ(qv::SplashScreenFade::Instance(), splash);
  platform::Image* logo = splash->splashScreenImages.images[0].get();
  platform::Image* loading = splash->loadingScreenImages.images[0].get();
  // The pictures fade over 0.5 s after the hold, passing through halfway...
  bool sawHalf = false;
  int frames = 0;
  // The limit of 40 frames, 2 s, keeps a fade that never ends from hanging the test.
  while (logo->color.a > 0 && frames < 40) {
    StepSeconds(0.05);
    ++frames;
    // At 0.05 s a frame, the range from 0.8 to 0.2 lasts about six frames of the fade. A picture
    // that is switched off abruptly never passes through it.
    sawHalf = sawHalf || (logo->color.a > 0.2f && logo->color.a < 0.8f);
  }
  EXPECT_TRUE(sawHalf);
  // The small allowance takes up the rounding in the floating-point sum.
  EXPECT_GE(frames * 0.05, 0.2 + 0.5 - 1e-6);
  // ... and the layer's pictures go one frame after their alpha reached 0.
  EXPECT_TRUE(logo->gameObject()->activeSelf());
  StepSeconds(0.05);
  EXPECT_FALSE(logo->gameObject()->activeSelf());
  // The loading screen stays until someone fades it out.
  for (int i = 0; i < 30; ++i) StepSeconds(0.1);
  // 3 s later the loading picture is still fully opaque, so it does not run on a timer as the logo
  // does.
  EXPECT_FLOAT_EQ(loading->color.a, 1);
  qv::SplashScreenFade::FadeOutScreen();
  // 1.2 s, well past the 0.5 s fade, after which the splash removes itself as the instance.
  for (int i = 0; i < 12; ++i) StepSeconds(0.1);
  EXPECT_FALSE(qv::SplashScreenFade::HasInstance());
  // The call is static and may come when no splash exists any more, and then it must do nothing.
  EXPECT_NO_THROW(qv::SplashScreenFade::FadeOutScreen());
}

}  // namespace
