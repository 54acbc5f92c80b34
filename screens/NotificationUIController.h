/*
 * Declares the toast itself and the controller that maps message keys to texts and feeds them to
 * it. Callers go through the controller's ShowNotification overloads, which end in Show and the
 * toast's Setup. The toast keeps its own timers, so the controller holds no state about what is
 * currently on screen.
 */
#pragma once
// One toast at a time with a short message; a new message replaces the shown
// one. A key with no text logs and shows nothing.
#include <map>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "core/SharedPopups.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/text/Format.h"
#include "platform/ui/Text.h"

namespace qv {

class NotificationMessage : public platform::Component {
  PLATFORM_COMPONENT(NotificationMessage)

 public:
  platform::Ref<platform::Text> message;
  // Seconds the toast stays before it starts to close; Setup overwrites it when given a positive
  // time.
  float notificationTime = 2;
  std::string showId = "ShowPopup";
  std::string hideId = "HidePopup";

  template <class V>
  void Fields(V& v) {
    v("message", message);
    v("notificationTime", notificationTime);
    v("showId", showId);
    v("hideId", hideId);
  }

  void Setup(const std::string& text, float time);
  void MessagePressed() { Close(); }
  void Close();
  void ResetAnimations();
  void Disable();

  void Awake() override;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  // Has to name the same messages that ReceiveMessage handles, so a new one must be added in both
  // places.
  bool AnswersMessage(std::string_view name) const override { return name == "MessagePressed"; }

 private:
  platform::Routine After(float seconds, bool disable);
  // The display timer, kept so that a new message can cancel it.
  platform::RoutineHandle closeRoutine_;
  // The wait for the hide animation, kept so that a repeated Close restarts it instead of adding
  // another.
  platform::RoutineHandle disableRoutine_;
  // Set by whichever comes first, Awake or Setup; once set, Awake no longer switches the object
  // off.
  bool awoken_ = false;
};

class NotificationUIController : public NotificationsBase {
  PLATFORM_COMPONENT(NotificationUIController)

 public:
  // Holds the authored toast until initialisation and the controller's own copy from then on.
  platform::Ref<NotificationMessage> notificationPrefab;
  // Texts with a placeholder need the overload that takes arguments. CompleteFloorToUnlock with
  // the argument 5 gives "Complete Floor 5 to unlock!".
  std::map<NotificationMessages, std::string> messages = {
      {NotificationMessages::NotEnoughEnergy, "Not enough energy!"},
      {NotificationMessages::CompleteFloorToUnlock, "Complete Floor {0} to unlock!"},
      {NotificationMessages::LevelNotHighEnoughToEquip,
       "Your level is not high enough to equip this item!"},
  };

  template <class V>
  void Fields(V& v) {
    v("notificationPrefab", notificationPrefab);
  }

  // Overload resolution prefers this one when no arguments are given, so the text is then shown as
  // it stands, without formatting.
  void ShowNotification(NotificationMessages message) override;
  template <class... A>
  void ShowNotification(NotificationMessages message, const A&... args) {
    const std::string* text = Text(message);
    if (text) Show(platform::Fmt(*text, args...));
  }
  // Takes finished text and bypasses the message table, so no key is needed.
  void ShowNotificationError(const std::string& text) { Show("[Error] " + text); }
  void ForceHide();

  // The toast in use (the controller's own copy).
  NotificationMessage* toast() const { return notificationPrefab.get(); }

 protected:
  void OnInitialize() override;

 private:
  const std::string* Text(NotificationMessages message);
  void Show(const std::string& text);
  bool copied_ = false;
};

}  // namespace qv
