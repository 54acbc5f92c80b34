#pragma once
// The main menu's live-event elements: a small button with the event's
// picture and a countdown, and a popup with its title, description,
// picture and the same countdown. Both follow the scheduler's announcements.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "core/Widget.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/time/DateTime.h"
#include "progression/LiveEventCalendar.h"


namespace qv {

class EventPopupUI;
class EventSettingsController;

class EventButtonUI : public Widget {
  PLATFORM_COMPONENT(EventButtonUI)

 public:
  enum class EventStatus : int { None = 0, Upcoming = 1, Active = 2 };

  platform::Ref<platform::Text> time;
  platform::Ref<platform::Image> image;
  platform::Ref<platform::Button> button;
  EventData currentEvent;
  platform::TimeSpan timeRemaining{};
  std::string upcomingPrefix = "Starts in ";
  std::string timeTextHours = "{0}h {1}m";
  std::string timeTextDays = "{0}d {1}h";
  EventStatus currentEventStatus = EventStatus::None;
  platform::Ref<EventPopupUI> popup;

  // The scheduler to follow; the hub's when unset.
  EventSettingsController* scheduler = nullptr;

  void ShowIfAvailable() override;
  void Hide() override;
  // Whether the popup was opened for this occurrence before.
  bool ShownBefore(const EventData& ev);
  // How many of the opened occurrences are remembered.
  static constexpr size_t kShownEventsKept = 20;

  void OnEventUpcoming(const EventData& ev);
  void OnEventStarted(const EventData& ev);
  void OnEventEnded(const EventData& ev);

  // The countdown texts at the event clock's now.
  std::string GetTimerText();
  std::string GetTimerTextUpcoming();
  // Days-and-hours above one whole day, else hours-and-minutes.
  std::string FormatRemaining(platform::TimeSpan remaining) const;
  std::string TimeText() const;

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("image", image);
    v("button", button);
    v("upcomingPrefix", upcomingPrefix);
    v("timeTextHours", timeTextHours);
    v("timeTextDays", timeTextDays);
    v("popup", popup);
  }

 protected:
  void OnInitialize() override;

 private:
  EventSettingsController* Scheduler() const;
  void SetVisible(bool visible);
  void StartCountdown();
  void StopCountdown();
  void WriteText();
  platform::Routine Countdown();

  platform::RoutineHandle countdown_;
};

struct EventPopupData {
  static constexpr std::string_view kXmlName = "EventPopupData";
  std::string lastShownEventDate;  // the start, as text
  std::string lastShownEventName;
  // Every occurrence the popup was opened for, newest last (the last one
  // alone forgets the other of two events running at once).
  std::vector<std::string> shownEventIds;
  template <class V>
  void Fields(V& v) {
    v("lastShownEventDate", lastShownEventDate);
    v("lastShownEventName", lastShownEventName);
    v("shownEventIds", shownEventIds);
  }
};

class EventPopupUI : public PersistedGameBehaviour<EventPopupData> {
  PLATFORM_COMPONENT(EventPopupUI)

 public:
  static constexpr const char* persistedFieldName = "EventPopupData";

  platform::Ref<platform::Text> title;
  platform::Ref<platform::Text> description;
  platform::Ref<platform::Text> time;
  platform::Ref<platform::Image> image;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Button> backgroundButton;
  platform::Ref<platform::GameObject> background;
  platform::Ref<platform::GameObject> window;
  std::string showAnimationId = "EventPopup_Show";
  std::string hideAnimationId = "EventPopup_Hide";
  float hideAnimationDuration = 0.25f;
  std::string timeText;
  EventData currentEvent;
  bool isOpen = false;
  platform::TimeSpan timeRemaining{};
  EventButtonUI::EventStatus currentEventStatus = EventButtonUI::EventStatus::None;
  platform::Ref<EventButtonUI> eventButton;

  EventSettingsController* scheduler = nullptr;
  // Whether a tutorial runs now (the popup waits while one does); unset: none.
  std::function<bool()> tutorialActive;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  std::string LastShownEventName() { return State().lastShownEventName; }
  void LastShownEventName(const std::string& v) {
    State().lastShownEventName = v;
    SetDirty();
  }
  std::string LastShownEventDate() { return State().lastShownEventDate; }
  void LastShownEventDate(const std::string& v) {
    State().lastShownEventDate = v;
    SetDirty();
  }

  // Whether the popup was opened for this occurrence before.
  bool ShownBefore(const EventData& ev);
  // How many of the opened occurrences are remembered.
  static constexpr size_t kShownEventsKept = 20;

  void OnEventUpcoming(const EventData& ev);
  void OnEventStarted(const EventData& ev);
  void OnEventEnded(const EventData& ev);
  void Open();
  void Close();
  bool IsPopupBlocked() const { return tutorialActive && tutorialActive(); }

  template <class V>
  void Fields(V& v) {
    v("title", title);
    v("description", description);
    v("time", time);
    v("image", image);
    v("closeButton", closeButton);
    v("backgroundButton", backgroundButton);
    v("background", background);
    v("window", window);
    v("showAnimationId", showAnimationId);
    v("hideAnimationId", hideAnimationId);
    v("hideAnimationDuration", hideAnimationDuration);
    v("eventButton", eventButton);
  }

 protected:
  void OnInitialize() override;

 private:
  EventSettingsController* Scheduler() const;
  void SetShown(bool shown);
  void SetButtonsInteractable(bool on);
  platform::Routine Countdown();
  platform::Routine HideAfter(float seconds);

  void ShowEvent(const EventData& ev);

  platform::RoutineHandle countdown_;
  platform::RoutineHandle hide_;
  // An event that started while the popup showed another; it opens once
  // that one is closed.
  std::optional<EventData> waiting_;
};

}  // namespace qv
