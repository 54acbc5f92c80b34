/*
 * Takes the player from start-up to recorded consent. GDPRProcess waits a frame, has the
 * controller build a hidden popup and start the checker, then polls until the consent flag exists.
 * The checker either records consent itself or raises an event that makes the popup visible. The
 * popup's accept button leads back to the controller, which records consent and destroys the
 * popup. The flag in the preferences is the state they all share.
 */
#include "services/consent/GDPRController.h"

#include "platform/scene/Scene.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "services/consent/CheckForGDPR.h"
#include "services/consent/GDPRPopUpController.h"
#include "services/consent/GDPRProcess.h"
#include "toolkit/DevLog.h"

namespace qv {

void GDPRController::InitGDPR() {
  CheckForGDPR* checker = gdprChecker.get();
  if (checker && checker->testGDPR) {
    // Forgetting the flag has to come before the GivenConsent test below, which would otherwise
    // return early on the old value.
    platform::Preferences::Device().DeleteKey(CheckForGDPR::SAVE_Gdpr);
    platform::Preferences::Device().Save();
  }
  if (GivenConsent()) return;
  if (GDPRPopUpController* prefab = popUpUI.GetPrefab(this)) {
    platform::Scene* scene = gameObject()->scene();
    if (platform::GameObject* made =
            scene ? scene->Instantiate(*prefab->gameObject(), screenParent.get()) : nullptr) {
      made->SetActive(false);  // shown only when the time-zone check asks
      gdprPopUpController = made->GetComponent<GDPRPopUpController>();
      if (gdprPopUpController) gdprPopUpController->Initialize(this);
    }
  } else {
    DevLog::LogError(this, "[CheckForGDPR] The consent popup \"{0}\" is missing",
                     popUpUI.resourcePath);
  }
  if (!checker) {
    // Without a checker nothing can ask: record it rather than hold start-up.
    DevLog::LogError(this, "[CheckForGDPR] No consent checker; consent is recorded");
    CheckForGDPR::ConsentToGDPR();
    return;
  }
  // Attached before Initialize because the checker raises onPushGDPR during its own
  // initialisation; a later listener would miss it and the process would keep waiting.
  EventExtensions::AddLazyListener(checker->onPushGDPR, this, &GDPRController::OnPushGDPR);
  checker->Initialize(this);
}

bool GDPRController::GivenConsent() const { return CheckForGDPR::Consent(); }

void GDPRController::OnPushGDPR() {
  if (GDPRPopUpController* popup = gdprPopUpController.get()) {
    popup->Show();
  } else {
    // A popup that cannot be shown must not hold start-up for good.
    DevLog::LogError(this, "[CheckForGDPR] No consent popup to show; consent is recorded");
    CheckForGDPR::ConsentToGDPR();
  }
}

void GDPRController::AcceptGDPRConsent() {
  CheckForGDPR::ConsentToGDPR();
  popUpUI.ReleasePrefab(this);
  if (GDPRPopUpController* popup = gdprPopUpController.get())
    if (platform::Scene* scene = popup->gameObject()->scene()) scene->Destroy(popup->gameObject());
  gdprPopUpController.Reset();
}

void GDPRPopUpController::Initialize(GDPRController* owner) {
  controller = owner;
  if (platform::Button* button = acceptButton.get())
    button->onClick.AddListener([this] { OnAcceptGDPR(); });
  if (platform::Toggle* toggle = checkToggle.get()) {
    toggle->onValueChanged.AddListener([this](bool on) { Toggle(on); });
    // The listener hears only changes, so the starting state is applied by hand; a box that starts
    // unticked leaves the accept button disabled.
    Toggle(toggle->isOn());
  } else {
    Toggle(false);
  }
}

void GDPRPopUpController::Show() {
  gameObject()->SetActive(true);
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current(); tweens && !showAnimation.empty())
    tweens->Restart(gameObject(), showAnimation);
}

// With a hide animation the object is not deactivated here; only the tween is started.
void GDPRPopUpController::Hide(bool instant) {
  if (instant || hideAnimation.empty()) {
    gameObject()->SetActive(false);
    return;
  }
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current())
    tweens->Restart(gameObject(), hideAnimation);
}

void GDPRPopUpController::Toggle(bool on) {
  if (platform::Button* button = acceptButton.get()) button->SetInteractable(on);
  if (platform::GameObject* enabledLook = acceptEnabled.get()) enabledLook->SetActive(on);
  if (platform::GameObject* disabledLook = acceptDisabled.get()) disabledLook->SetActive(!on);
}

void GDPRPopUpController::OnAcceptGDPR() {
  GDPRController* owner = controller.get();
  Hide(false);
  // Kept last, because accepting destroys this popup's game object.
  if (owner) owner->AcceptGDPRConsent();
}

void GDPRProcess::RegisterProcess() { process = Run(); }

// Whichever route records consent ends the wait: the accept button, the checker outside the
// time-zone window, or the controller's fallbacks. Without a controller the routine finishes after
// its first frame, so it does not hold start-up.
platform::Routine GDPRProcess::Run() {
  co_await platform::NextFrame();
  if (GDPRController* controller = gdprController.get()) {
    controller->InitGDPR();
  } else {
    DevLog::LogError(this, "[App Processes] The consent process has no consent controller");
    co_return;
  }
  while (!CheckForGDPR::Consent()) co_await platform::NextFrame();
}

}  // namespace qv
