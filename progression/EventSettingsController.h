#pragma once
// Runs the live events of the calendar in real time: at the first main-menu
// opening of each start it switches on what runs, then waits for each
// slot's next start and end on the event clock. A run is never changed
// while it is played: transitions that fall due during a run wait for the
// main menu. Events stay off below the player level the first-run settings
// name.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameBehaviour.h"
#include "core/PersistedGameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/time/DateTime.h"
#include "progression/LiveEventCalendar.h"
#include "toolkit/Event.h"

namespace qv {

class RunController;

// Installs and removes the running events' mutators, one list per slot, so
// ending one slot's event leaves the other slot's changes in place.
class EventController : public GameBehaviour {
  PLATFORM_COMPONENT(EventController)

 public:
  static constexpr const char* eventKey = "EVENTDATA";

  std::map<EventTypes, std::vector<EventMutatorData::Mutator>> currentEvents;

  void SetCurrentEvents(EventTypes slot, std::vector<EventMutatorData::Mutator> events) {
    currentEvents[slot] = std::move(events);
  }
  void StartCurrentEvents(EventTypes slot);
  void EndCurrentEvents(EventTypes slot);

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override {}
};

struct EventSettingsControllerState {
  static constexpr std::string_view kXmlName = "EventSettingsControllerState";
  static constexpr size_t interactedEventsSize = 100;

  int interactedEventsCount = 0;
  std::vector<std::string> serializedEventsIds;
  std::optional<std::deque<std::string>> interactedEventsIds;  // working copy, not saved

  // True when the occurrence was new and the count rose.
  bool InteractedWithEvent(const EventData& ev);

  template <class V>
  void Fields(V& v) {
    v("interactedEventsCount", interactedEventsCount);
    v("serializedEventsIds", serializedEventsIds);
  }
};

enum class TimeSetting : int { local = 0, utc = 1 };

class EventSettingsController : public PersistedGameBehaviour<EventSettingsControllerState> {
  PLATFORM_COMPONENT(EventSettingsController)

 public:
  static constexpr const char* persistedFieldName = "EventSettingsControllerState";

  std::string jsonString;
  JsonEventData jsonData;
  TimeSetting timeSetting = TimeSetting::utc;
  Event<const EventData&> EventUpcoming;
  Event<const EventData&> EventStarted;
  Event<const EventData&> EventEnded;
  std::map<EventTypes, EventData> activeEvents;
  std::vector<EventData> eventsToDisable;
  std::vector<EventData> eventsToEnable;
  std::vector<EventData> eventsToNotifyUpcoming;
  bool runActive = false;
  platform::TimeSpan utcOffset{};  // device UTC minus device local time

  // The player's level (the level gate reads it); unset: 0.
  std::function<int()> playerLevel;
  // The new participation count, for analytics.
  std::function<void(int)> logEventParticipation;
  // The event controller that installs the mutators; the hub's when unset.
  EventController* eventController = nullptr;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // UTC from the trusted clock; in the mode `utc` moved into the device's zone.
  platform::DateTime GetEventTime() const;
  bool AreEventsEnabled() const;
  void HandleEventsRemoteConfig(class EventRemoteConfigSettings* config, class IRemoteController* remote);
  void UpdateJsonData(JsonEventData data);
  void InteractedWithEvent(const EventData& ev);
  std::string GetActiveEventsStrings() const;
  int InteractedEventsCount() { return State().interactedEventsCount; }
  void InteractedEventsCount(int v) {
    State().interactedEventsCount = v;
    SetDirty();
  }

  // Listens to the run's start; the main menu calls HandleMenuOpen each time it opens.
  void AttachRun(RunController* run);
  void HandleMenuOpen();

  // What the event slots would see now (for tests and the widgets).
  std::map<EventTypes, EventData> GetUpcomingEvents(const std::vector<EventTypes>& inactiveTypes);

  template <class V>
  void Fields(V& v) {
    v("jsonString", jsonString);
    v("jsonData", jsonData);
    v("timeSetting", timeSetting);
  }

 protected:
  void OnInitialize() override;

 private:
  void OnMenuOpen();
  void ProcessPendingEvents();
  platform::Routine ProcessEventData();
  void ActivateEvent(const EventData& ev);
  void DisableEvent(const EventData& ev);
  void ScheduleNext(EventTypes slot);
  platform::Routine ScheduleEventStart(EventData ev);
  platform::Routine ScheduleEventEnd(EventData ev);
  EventController* Mutators() const;

  bool processStarted_ = false;
  std::vector<platform::RoutineHandle> waits_;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::TimeSetting, {local, "local"}, {utc, "utc"});
