/*
 * Shows a short toast and takes it away again after a while. The controller looks up a text and
 * passes it to Setup on its own copy of the toast, which starts a timed chain: wait, Close with
 * the hide animation, wait for that animation, Disable. A tap enters the same chain at Close. The
 * start of a run skips the chain and switches the toast off at once.
 */
#include "screens/NotificationUIController.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/scene/Scene.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

void NotificationMessage::Awake() {
  // A toast is made switched off; it shows only through Setup.
  if (!awoken_) {
    awoken_ = true;
    if (gameObject()) gameObject()->SetActive(false);
  }
}

void NotificationMessage::Setup(const std::string& text, float time) {
  // The timer of the previous text must go. With a 2 second display and a new text after 1.5
  // seconds, the old timer would close the new one after only half a second.
  if (closeRoutine_) StopCoroutine(closeRoutine_);
  // Set before activation, so that an Awake triggered by switching the object on does not switch
  // it off again.
  awoken_ = true;
  if (gameObject()) gameObject()->SetActive(true);
  RestartTweens(gameObject(), showId);
  // A positive time is stored and also applies to later messages. Zero or a negative value, such
  // as the -1 that Show passes, keeps the current duration.
  if (time > 0) notificationTime = time;
  if (message) message->text = text;
  DevLog::Log(this, "NotificationMessage Setup message:" + text +
                        " this.notificationTime:" + platform::Fmt("{0}", notificationTime));
  closeRoutine_ = StartCoroutine(After(notificationTime, false));
}

void NotificationMessage::Close() {
  if (disableRoutine_) StopCoroutine(disableRoutine_);
  RestartTweens(gameObject(), "HidePopup");
  // The object stays on until its longest tween has finished, so the hide animation can be seen to
  // its end. No wait is started when the object is not active in the hierarchy.
  if (gameObject() && gameObject()->activeInHierarchy())
    disableRoutine_ = StartCoroutine(After(LongestTween(gameObject()), true));
}

// One routine serves both waits of the chain: false leads on to Close, true to the final Disable.
platform::Routine NotificationMessage::After(float seconds, bool disable) {
  co_await platform::Wait(seconds);
  if (disable)
    Disable();
  else
    Close();
}

void NotificationMessage::ResetAnimations() { RewindTweens(gameObject(), hideId); }

void NotificationMessage::Disable() {
  if (gameObject()) gameObject()->SetActive(false);
}

bool NotificationMessage::ReceiveMessage(std::string_view name, const std::any&) {
  if (name != "MessagePressed") return false;
  MessagePressed();
  return true;
}

void NotificationUIController::OnInitialize() {
  // The flag keeps a repeated initialisation from copying the copy, because notificationPrefab
  // points at the copy afterwards.
  if (!copied_ && notificationPrefab && gameObject()) {
    // The controller shows its own copy; the authored toast stays a blueprint.
    copied_ = true;
    platform::GameObject* copy =
        gameObject()->scene()->Instantiate(*notificationPrefab->gameObject(), transform());
    NotificationMessage* own = copy->GetComponent<NotificationMessage>();
    notificationPrefab->gameObject()->SetActive(false);
    notificationPrefab.Reset(own);
    if (own) own->Disable();
  }
  if (gameController)
    if (RunController* run = gameController->runController.Get())
      EventExtensions::AddLazyListener(run->OnRunStart, this, &NotificationUIController::ForceHide);
}

const std::string* NotificationUIController::Text(NotificationMessages message) {
  auto it = messages.find(message);
  if (it == messages.end()) {
    DevLog::LogError(this, "[Notifications] No text for the message {0}; nothing shown",
                     static_cast<int>(message));
    return nullptr;
  }
  return &it->second;
}

void NotificationUIController::ShowNotification(NotificationMessages message) {
  if (const std::string* text = Text(message)) Show(*text);
}

void NotificationUIController::Show(const std::string& text) {
  // If the copy has no NotificationMessage, or no toast was assigned, the text is dropped
  // silently.
  if (NotificationMessage* t = toast()) t->Setup(text, -1);
}

void NotificationUIController::ForceHide() {
  if (NotificationMessage* t = toast()) t->Disable();
}

}  // namespace qv
