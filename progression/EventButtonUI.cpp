/*
 * Shows scheduled events as a button with a countdown and as a popup with the details. Both listen
 * to the same three scheduler events and keep their own copy of the event and its status. The
 * button works out the remaining time and writes it as text; the popup copies that text while
 * open. The popup also records which events it has shown, so a starting event opens it by itself
 * just once, and one that starts while another is in view waits for the close.
 */
#include "progression/EventButtonUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Format.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "progression/EventSettingsController.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::TimeSpan;

namespace {

// The width is a minimum: 7 with 2 digits gives "07", while 123 stays "123".
std::string Padded(long long value, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", digits, value);
  return buffer;
}

// An authored format that does not fit two numbers shows them plainly.
std::string FillTwo(const std::string& format, const std::string& a, const std::string& b) {
  try {
    return platform::Fmt(format, a, b);
  } catch (const std::exception& e) {
    DevLog::LogWarning(nullptr, "[Events] The countdown format \"{0}\" does not read ({1}).", format,
                       std::string(e.what()));
    return a + " " + b;
  }
}

// An assigned scheduler wins, then the component's own game controller, then the global one; the
// result may be null, so callers test it.
EventSettingsController* HubScheduler(EventSettingsController* own, const BaseGameBehaviour& from) {
  if (own) return own;
  GameController* hub = from.gameController ? from.gameController : BaseGameController::gameController;
  return hub ? hub->eventSettingsController.Get() : nullptr;
}

}  // namespace

// ---- the button ----

EventSettingsController* EventButtonUI::Scheduler() const { return HubScheduler(scheduler, *this); }

void EventButtonUI::OnInitialize() {
  SetVisible(false);
  if (EventSettingsController* events = Scheduler()) {
    events->EventStarted.AddListener(this, &EventButtonUI::OnEventStarted);
    events->EventEnded.AddListener(this, &EventButtonUI::OnEventEnded);
    events->EventUpcoming.AddListener(this, &EventButtonUI::OnEventUpcoming);
  }
  // The popup belongs with the button it opens from.
  if (EventPopupUI* opens = popup.get()) opens->Initialize(this);
  if (button) {
    button->onClick.AddListener([self = platform::Ref<EventButtonUI>(this)] {
      if (self && self->popup) self->popup->Open();
    });
  }
}

void EventButtonUI::SetVisible(bool visible) {
  if (gameObject()) gameObject()->SetActive(visible);
}

void EventButtonUI::ShowIfAvailable() {
  if (currentEventStatus == EventStatus::None) return;
  // Made visible before the countdown starts, because a component whose object is off cannot run
  // routines.
  SetVisible(true);
  StartCountdown();
}

void EventButtonUI::Hide() { SetVisible(false); }

void EventButtonUI::OnEventUpcoming(const EventData& ev) {
  currentEvent = ev;
  currentEventStatus = EventStatus::Upcoming;
  SetVisible(true);
  // Needs the status set above, which decides whether the text counts to the start or the end. The
  // direct call matters because Countdown waits 60 seconds before its first write.
  WriteText();
  currentEvent.SetSpriteOnImage(image.get());
  StartCountdown();
}

void EventButtonUI::OnEventStarted(const EventData& ev) {
  currentEvent = ev;
  SetVisible(true);
  currentEventStatus = EventStatus::Active;
  WriteText();
  currentEvent.SetSpriteOnImage(image.get());
  StartCountdown();
}

void EventButtonUI::OnEventEnded(const EventData& /*ev*/) {
  SetVisible(false);
  currentEventStatus = EventStatus::None;
  // The sprite is released through currentEvent, so this has to come before currentEvent is
  // emptied below.
  currentEvent.UnloadSprite(image.get());
  StopCountdown();
  currentEvent = EventData();
}

// Above one day it shows days and hours, otherwise total hours and minutes, with the smaller parts
// cut off. 2 days 5 hours fill the format with "2" and "05", 90 minutes with "01" and "30".
// Exactly 24 hours is not above a day and gives "24" and "00"; a time already past gives "00" and
// "00".
std::string EventButtonUI::FormatRemaining(TimeSpan remaining) const {
  if (remaining < TimeSpan::zero()) remaining = TimeSpan::zero();
  const long long ticks = remaining.count();
  if (ticks > platform::kTicksPerDay) {
    const long long days = ticks / platform::kTicksPerDay;
    return FillTwo(timeTextDays, Padded(days, 1), Padded(platform::HoursPart(remaining), 2));
  }
  const long long hours = ticks / platform::kTicksPerHour;
  return FillTwo(timeTextHours, Padded(hours, 2), Padded(platform::MinutesPart(remaining), 2));
}

// Also stores the result in timeRemaining, as the upcoming variant does.
std::string EventButtonUI::GetTimerText() {
  EventSettingsController* events = Scheduler();
  const platform::DateTime now = events ? events->GetEventTime() : platform::DateTime::UtcNow();
  timeRemaining = currentEvent.EndTime() - now;
  return FormatRemaining(timeRemaining);
}

std::string EventButtonUI::GetTimerTextUpcoming() {
  EventSettingsController* events = Scheduler();
  const platform::DateTime now = events ? events->GetEventTime() : platform::DateTime::UtcNow();
  timeRemaining = currentEvent.StartTime1() - now;
  return upcomingPrefix + FormatRemaining(timeRemaining);
}

std::string EventButtonUI::TimeText() const { return time ? time->text : std::string(); }

void EventButtonUI::WriteText() {
  if (!time) return;
  if (currentEventStatus == EventStatus::Active)
    time->text = GetTimerText();
  else if (currentEventStatus == EventStatus::Upcoming)
    time->text = GetTimerTextUpcoming();
}

void EventButtonUI::StartCountdown() {
  StopCountdown();
  countdown_ = StartCoroutine(Countdown());
}

void EventButtonUI::StopCountdown() {
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = {};
}

// One write a minute is enough, since the text has no seconds; it can lag by up to a minute.
platform::Routine EventButtonUI::Countdown() {
  while (true) {
    co_await platform::WaitRealtime(60);
    WriteText();
  }
}

// ---- the popup ----

EventSettingsController* EventPopupUI::Scheduler() const { return HubScheduler(scheduler, *this); }

void EventPopupUI::OnInitialize() {
  PersistedGameBehaviour<EventPopupData>::OnInitialize();
  if (EventSettingsController* events = Scheduler()) {
    events->EventStarted.AddListener(this, &EventPopupUI::OnEventStarted);
    events->EventEnded.AddListener(this, &EventPopupUI::OnEventEnded);
    events->EventUpcoming.AddListener(this, &EventPopupUI::OnEventUpcoming);
  }
  const platform::Ref<EventPopupUI> self(this);
  if (closeButton) closeButton->onClick.AddListener([self] { if (self) self->Close(); });
  if (backgroundButton) backgroundButton->onClick.AddListener([self] { if (self) self->Close(); });
  if (time) timeText = time->text;
  // A check assigned beforehand is kept. The default looks up the hub's link at each call, so a
  // link set later still counts, and a missing hub or link reads as no tutorial.
  if (!tutorialActive && gameController) {
    tutorialActive = [hub = platform::Ref<GameController>(gameController)] {
      return hub && hub->links.tutorialActive && hub->links.tutorialActive();
    };
  }
  SetShown(false);
}

void EventPopupUI::SetShown(bool shown) {
  if (background) background->SetActive(shown);
  if (window) window->SetActive(shown);
}

void EventPopupUI::SetButtonsInteractable(bool on) {
  if (closeButton) closeButton->SetInteractable(on);
  if (backgroundButton) backgroundButton->SetInteractable(on);
}

// Fills the popup without opening it; an upcoming event is opened by a tap on the button.
void EventPopupUI::OnEventUpcoming(const EventData& ev) {
  currentEventStatus = EventButtonUI::EventStatus::Upcoming;
  currentEvent = ev;
  if (title) title->text = ev.name;
  if (description) description->text = ev.description;
  currentEvent.SetSpriteOnImage(image.get());
}

// Either record is enough: the last shown name and start date, compared as text in the format Open
// writes, or the id in the saved list.
bool EventPopupUI::ShownBefore(const EventData& ev) {
  if (LastShownEventName() == ev.name && LastShownEventDate() == ev.StartTime1().ToString(EventData::kDateFormat))
    return true;
  const std::vector<std::string>& ids = State().shownEventIds;
  return std::find(ids.begin(), ids.end(), ev.GetUniqueIdString()) != ids.end();
}

void EventPopupUI::ShowEvent(const EventData& ev) {
  currentEventStatus = EventButtonUI::EventStatus::Active;
  currentEvent = ev;
  if (title) title->text = ev.name;
  if (description) description->text = ev.description;
  currentEvent.SetSpriteOnImage(image.get());
}

void EventPopupUI::OnEventStarted(const EventData& ev) {
  const bool shownBefore = ShownBefore(ev);
  // Open for another running event: that one stays in view, and this one
  // opens after it instead of replacing it unseen.
  if (isOpen && currentEvent.GetUniqueIdString() != ev.GetUniqueIdString()) {
    if (!shownBefore) waiting_ = ev;
    return;
  }
  // Also reached when the popup is already open for this same event as upcoming: Open has recorded
  // it by then, so it is refilled as active and not opened again.
  ShowEvent(ev);
  if (!shownBefore && !IsPopupBlocked()) Open();
}

void EventPopupUI::Open() {
  if (IsPopupBlocked()) return;
  SetButtonsInteractable(true);
  isOpen = true;
  LastShownEventName(currentEvent.name);
  LastShownEventDate(currentEvent.StartTime1().ToString(EventData::kDateFormat));
  std::vector<std::string>& ids = State().shownEventIds;
  const std::string id = currentEvent.GetUniqueIdString();
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    ids.push_back(id);
    // New ids go to the back, so trimming from the front drops the oldest.
    if (ids.size() > kShownEventsKept) ids.erase(ids.begin(), ids.end() - kShownEventsKept);
    SetDirty();
  }
  // A close just before this may still have its hide pending, which would switch the reopened
  // popup off.
  if (hide_) StopCoroutine(hide_);
  SetShown(true);
  if (time && eventButton) time->text = eventButton->TimeText();
  if (window) platform::TweenAnimation::Restart(*window.get(), showAnimationId);
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = StartCoroutine(Countdown());
}

void EventPopupUI::Close() {
  // Reads the status, so a caller that wants no interaction counted has to change it before
  // closing.
  if (currentEventStatus == EventButtonUI::EventStatus::Active) {
    if (EventSettingsController* events = Scheduler()) events->InteractedWithEvent(currentEvent);
  }
  isOpen = false;
  // The window stays visible during the hide animation; a second tap in that time would close
  // again and count another interaction.
  SetButtonsInteractable(false);
  if (window) platform::TweenAnimation::Restart(*window.get(), hideAnimationId);
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = {};
  if (hide_) StopCoroutine(hide_);
  hide_ = StartCoroutine(HideAfter(hideAnimationDuration));
}

void EventPopupUI::OnEventEnded(const EventData& ev) {
  // A waiting event that ends before its turn is dropped, so HideAfter cannot open it.
  if (waiting_ && waiting_->GetUniqueIdString() == ev.GetUniqueIdString()) waiting_.reset();
  EventData ended = ev;
  ended.UnloadSprite(image.get());
  currentEventStatus = EventButtonUI::EventStatus::None;
  // Ended while open: it closes, and an ended event counts no interaction.
  if (isOpen) Close();
}

// Copies before each wait, so the popup follows the button's text within about a second.
platform::Routine EventPopupUI::Countdown() {
  while (true) {
    if (time && eventButton) time->text = eventButton->TimeText();
    co_await platform::WaitRealtime(1);
  }
}

platform::Routine EventPopupUI::HideAfter(float seconds) {
  co_await platform::WaitRealtime(seconds);
  SetShown(false);
  if (!waiting_ || isOpen) co_return;
  // Copied because the reset on the next line destroys the stored event.
  const EventData next = *waiting_;
  waiting_.reset();
  // Checked again because the event may have started anew and opened by itself after it was put in
  // waiting_.
  if (ShownBefore(next)) co_return;
  ShowEvent(next);
  Open();
}

}  // namespace qv
