#include "progression/EventSettingsController.h"

#include <algorithm>

#include "core/Core.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "progression/EventRemoteConfig.h"
#include "run/FTUESettings.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::DateTime;

void EventController::StartCurrentEvents(EventTypes slot) {
  auto it = currentEvents.find(slot);
  if (it == currentEvents.end()) return;
  for (EventMutatorData::Mutator& set : it->second) set.EnableMutators();
}

void EventController::EndCurrentEvents(EventTypes slot) {
  auto it = currentEvents.find(slot);
  if (it == currentEvents.end()) return;
  for (EventMutatorData::Mutator& set : it->second) set.DisableMutators();
  currentEvents.erase(it);
}

bool EventSettingsControllerState::InteractedWithEvent(const EventData& ev) {
  if (!interactedEventsIds)
    interactedEventsIds = std::deque<std::string>(serializedEventsIds.begin(), serializedEventsIds.end());
  std::deque<std::string>& ids = *interactedEventsIds;
  const std::string id = ev.GetUniqueIdString();
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return false;
  while (ids.size() >= interactedEventsSize) ids.pop_front();
  ids.push_back(id);
  serializedEventsIds.assign(ids.begin(), ids.end());
  interactedEventsCount += 1;
  return true;
}

DateTime EventSettingsController::GetEventTime() const {
  const DateTime utc = Core::Loaded() ? Core::CurrentTime() : DateTime::UtcNow();
  // The offset is UTC minus local time, so taking it away gives the device's
  // wall clock: an event authored for 10:00 starts at 10:00 where the player is.
  if (timeSetting == TimeSetting::utc) return utc - utcOffset;
  return utc;
}

bool EventSettingsController::AreEventsEnabled() const {
  const int level = playerLevel ? playerLevel() : 0;
  const qv::GameSettings* settings = GameSettings();
  const int minimum = settings ? settings->FTUESettings->minimumPlayerLevelForEvents : 5;
  return level >= minimum;
}

void EventSettingsController::HandleEventsRemoteConfig(EventRemoteConfigSettings* config,
                                                       IRemoteController* remote) {
  if (!config) return;
  if (!config->ReadRemoteSettings(remote)) {
    DevLog::Log(this, std::string("[Remote Config] Using default settings for ") +
                          JsonEventData::kFieldName + ".");
    return;
  }
  JsonEventData read = config->data;
  read.AfterRead();
  UpdateJsonData(std::move(read));
}

void EventSettingsController::UpdateJsonData(JsonEventData data) { jsonData = std::move(data); }

void EventSettingsController::InteractedWithEvent(const EventData& ev) {
  if (!State().InteractedWithEvent(ev)) return;
  SetDirty();
  if (logEventParticipation) logEventParticipation(State().interactedEventsCount);
}

std::string EventSettingsController::GetActiveEventsStrings() const {
  const DateTime now = GetEventTime();
  std::string names;
  for (const EventData& e : EventSettingsExtensions::GetActiveEvents(jsonData.eventDataRepeating, now))
    names += e.name + ",";
  for (const EventData& e : EventSettingsExtensions::GetActiveEventOverrides(jsonData.eventDataOverride, now))
    names += e.name + ",";
  if (names.empty()) return "None";
  names.pop_back();
  return names;
}

void EventSettingsController::OnInitialize() {
  PersistedGameBehaviour<EventSettingsControllerState>::OnInitialize();
  jsonData.AfterRead();
  if (timeSetting == TimeSetting::utc) utcOffset = -DateTime::LocalUtcOffset();
}

void EventSettingsController::AttachRun(RunController* run) {
  if (!run) return;
  run->OnRunStart.AddListener(this, "events", [this] { runActive = true; });
}

void EventSettingsController::HandleMenuOpen() {
  OnMenuOpen();
  if (processStarted_) return;
  processStarted_ = true;
  StartCoroutine(ProcessEventData());
}

void EventSettingsController::OnMenuOpen() {
  runActive = false;
  ProcessPendingEvents();
}

void EventSettingsController::ProcessPendingEvents() {
  if (!AreEventsEnabled()) return;
  while (!eventsToDisable.empty()) {
    EventData ev = eventsToDisable.back();
    eventsToDisable.pop_back();
    DisableEvent(ev);
  }
  while (!eventsToNotifyUpcoming.empty()) {
    EventData ev = eventsToNotifyUpcoming.back();
    eventsToNotifyUpcoming.pop_back();
    EventUpcoming.Invoke(ev);
  }
  while (!eventsToEnable.empty()) {
    EventData ev = eventsToEnable.back();
    eventsToEnable.pop_back();
    ActivateEvent(ev);
  }
}

platform::Routine EventSettingsController::ProcessEventData() {
  co_await platform::WaitUntil([this] { return AreEventsEnabled() && !runActive; });
  const DateTime now = GetEventTime();
  // A later entry of a slot replaces an earlier one: an override beats a
  // repeating event, and the last in list order wins.
  std::vector<std::pair<EventTypes, EventData>> table;
  auto put = [&table](const EventData& ev) {
    for (auto& [slot, held] : table) {
      if (slot == ev.eventType) {
        held = ev;
        return;
      }
    }
    table.emplace_back(ev.eventType, ev);
  };
  for (const EventData& ev : EventSettingsExtensions::GetActiveEvents(jsonData.eventDataRepeating, now)) put(ev);
  for (const EventData& ev : EventSettingsExtensions::GetActiveEventOverrides(jsonData.eventDataOverride, now))
    put(ev);
  for (const auto& [slot, ev] : table) ActivateEvent(ev);

  std::vector<EventTypes> inactive;
  for (EventTypes slot : kAllEventTypes)
    if (!activeEvents.count(slot)) inactive.push_back(slot);
  if (inactive.empty()) co_return;
  std::map<EventTypes, EventData> next = GetUpcomingEvents(inactive);
  for (EventTypes slot : inactive) {
    auto it = next.find(slot);
    if (it != next.end()) StartCoroutine(ScheduleEventStart(it->second));
  }
}

std::map<EventTypes, EventData> EventSettingsController::GetUpcomingEvents(
    const std::vector<EventTypes>& inactiveTypes) {
  const DateTime now = GetEventTime();
  std::map<EventTypes, EventData> repeating =
      EventSettingsExtensions::GetUpcomingEvents(jsonData.eventDataRepeating, now, inactiveTypes, false);
  std::map<EventTypes, EventData> overrides =
      EventSettingsExtensions::GetUpcomingEventsOverrides(jsonData.eventDataOverride, now, inactiveTypes, false);
  std::map<EventTypes, EventData> nearest;
  for (EventTypes slot : inactiveTypes) {
    auto r = repeating.find(slot);
    auto o = overrides.find(slot);
    if (r != repeating.end() && o != overrides.end())
      nearest.emplace(slot, r->second.StartTime1() < o->second.StartTime1() ? r->second : o->second);
    else if (r != repeating.end())
      nearest.emplace(slot, r->second);
    else if (o != overrides.end())
      nearest.emplace(slot, o->second);
  }
  return nearest;
}

EventController* EventSettingsController::Mutators() const {
  if (eventController) return eventController;
  return gameController ? gameController->eventController.Get() : nullptr;
}

void EventSettingsController::ActivateEvent(const EventData& ev) {
  if (EventController* mutators = Mutators()) {
    mutators->SetCurrentEvents(ev.eventType, ev.eventMutators);
    mutators->StartCurrentEvents(ev.eventType);
  }
  StartCoroutine(ScheduleEventEnd(ev));
  activeEvents[ev.eventType] = ev;
  EventStarted.Invoke(ev);
}

void EventSettingsController::DisableEvent(const EventData& ev) {
  if (EventController* mutators = Mutators()) mutators->EndCurrentEvents(ev.eventType);
  activeEvents.erase(ev.eventType);
  EventEnded.Invoke(ev);
  ScheduleNext(ev.eventType);
}

void EventSettingsController::ScheduleNext(EventTypes slot) {
  std::map<EventTypes, EventData> next = GetUpcomingEvents({slot});
  auto it = next.find(slot);
  if (it != next.end()) StartCoroutine(ScheduleEventStart(it->second));
}

// The waits poll the event clock each frame instead of sleeping a span
// once, so a clock that moved while the game slept is seen at once.
platform::Routine EventSettingsController::ScheduleEventStart(EventData ev) {
  if (ev.showBeforeStarting > 0) {
    const DateTime notice = ev.StartTime1().AddHours(-ev.showBeforeStarting);
    co_await platform::WaitUntil([this, notice] { return GetEventTime() >= notice; });
    if (runActive)
      eventsToNotifyUpcoming.push_back(ev);
    else
      EventUpcoming.Invoke(ev);
  }
  const DateTime start = ev.StartTime1();
  co_await platform::WaitUntil([this, start] { return GetEventTime() >= start; });
  if (runActive)
    eventsToEnable.push_back(ev);
  else
    ActivateEvent(ev);
}

platform::Routine EventSettingsController::ScheduleEventEnd(EventData ev) {
  const DateTime end = ev.EndTime();
  co_await platform::WaitUntil([this, end] { return GetEventTime() >= end; });
  if (runActive)
    eventsToDisable.push_back(ev);
  else
    DisableEvent(ev);
}

}  // namespace qv
