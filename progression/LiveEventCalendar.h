#pragma once
// The live-event calendar: repeating events placed on the days of a 28-day
// cycle that repeats from 1 January 2018, and one-off overrides with their
// own dates. The pure questions the scheduler, the event widgets and the
// designer ask of it: what runs at a moment, and what comes next per slot.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/Fields.h"
#include "platform/time/DateTime.h"
#include "progression/EventMutators.h"

namespace platform {
class Image;
class Sprite;
}  // namespace platform

namespace qv {

// The event slots; at most one event per slot runs at a time.
enum class EventTypes : int { MainWorldEvent = 0, EventType2 = 1 };
inline constexpr EventTypes kAllEventTypes[] = {EventTypes::MainWorldEvent, EventTypes::EventType2};
const char* EventTypeName(EventTypes type);

// A picture named by path, loaded on first use.
struct LazySprite {
  std::string GUID;
  std::string resourcePath;
  std::string spriteName;
  std::shared_ptr<platform::Sprite> loaded;

  bool IsValid() const { return !resourcePath.empty(); }
  std::shared_ptr<platform::Sprite> Get();
  void Release() { loaded.reset(); }

  template <class V>
  void Fields(V& v) {
    v("GUID", GUID);
    v("resourcePath", resourcePath);
    v("spriteName", spriteName);
  }
};

struct BasicEventData {
  EventTypes eventType = EventTypes::MainWorldEvent;
  std::string name;
  std::string description;
  LazySprite sprite;
  std::string spriteAddressable;  // a picture path, loaded when the lazy sprite has none
  float showBeforeStarting = 0;   // hours of notice before the start; 0 or less: none
  std::vector<EventMutatorData::Mutator> eventMutators;
  std::shared_ptr<platform::Sprite> handle;  // the picture loaded from spriteAddressable

  std::string GetFullName() const;
  // Puts the event's picture on the image; a picture that cannot be found
  // leaves the image as it was.
  void SetSpriteOnImage(platform::Image* image);
  void UnloadSprite(platform::Image* image);

  template <class V>
  void Fields(V& v) {
    v("eventType", eventType);
    v("name", name);
    v("description", description);
    v("sprite", sprite);
    v("spriteAddressable", spriteAddressable);
    v("showBeforeStarting", showBeforeStarting);
    v("eventMutators", eventMutators);
  }
};

struct EventDataRepeating : BasicEventData {
  int startDay = 1;  // cycle days 1 to 28; an end day below the start day ends in the next cycle
  float StartTime = 0;  // hours after midnight
  int endDay = 1;
  float EndTime = 0;

  template <class V>
  void Fields(V& v) {
    BasicEventData::Fields(v);
    v("startDay", startDay);
    v("StartTime", StartTime);
    v("endDay", endDay);
    v("EndTime", EndTime);
  }
};

struct EventDataRepeatingCollection {
  int day = 1;
  std::vector<EventDataRepeating> eventData;

  // A new event starting on this collection's day.
  EventDataRepeating& CustomAddFunction();

  template <class V>
  void Fields(V& v) {
    v("day", day);
    v("eventData", eventData);
  }
};

// One dated occurrence: a one-off override, or an occurrence computed from a
// repeating event.
struct EventData : BasicEventData {
  static constexpr const char* kDateFormat = "MM/dd/yyyy HH:mm:ss";

  float StartTime = 0;  // hour of day, for the designer
  std::string startTimeString;
  std::string endTimeString;
  bool isRepeating = false;
  platform::DateTime startTime1;
  platform::DateTime endTime;
  bool datesValid = true;  // false when the texts did not read; such an event never runs

  EventData() = default;
  // An occurrence of a repeating event between the two dates.
  EventData(const EventDataRepeating& repeating, platform::DateTime start, platform::DateTime end);
  // The designer's new one-off event: start and end both at the given moment.
  explicit EventData(platform::DateTime start);

  platform::DateTime StartTime1() const { return startTime1; }
  platform::DateTime EndTime() const { return endTime; }
  // Slot name, "-" and the start text: one id per occurrence.
  std::string GetUniqueIdString() const;
  // Overrides come before repeating occurrences; overrides by start.
  int CompareTo(const EventData& other) const;
  // Reads the two texts into dates with the invariant pattern only; a text
  // that does not match is logged and the event is left out.
  void AfterRead();

  // Designer operations.
  void DatePicked(platform::DateTime date);
  void TimeChanged();

  template <class V>
  void Fields(V& v) {
    BasicEventData::Fields(v);
    v("StartTime", StartTime);
    v("startTimeString", startTimeString);
    v("endTimeString", endTimeString);
    v("isRepeating", isRepeating);
  }
};

// The whole calendar, the payload "events_config".
struct JsonEventData {
  static constexpr const char* kFieldName = "events_config";
  std::vector<EventDataRepeatingCollection> eventDataRepeating;
  std::vector<EventData> eventDataOverride;

  JsonEventData() = default;
  // The designer's export: the grid's collections that hold events, by
  // ascending day, and the one-off list unchanged.
  JsonEventData(const std::vector<EventDataRepeatingCollection>& grid, std::vector<EventData> overrides);

  std::string FieldName() const;
  bool SanityCheck() const { return true; }
  std::map<int, const EventDataRepeatingCollection*> GetRepeatingDictionary() const;
  // Dates from their texts and mutator tables, after any read.
  void AfterRead();
  // Authoring mistakes: days outside the cycle, hours outside a day, dates
  // that do not read, an override that ends before it starts.
  void Validate(platform::serial::ReadContext& ctx) const;

  template <class V>
  void Fields(V& v) {
    v("eventDataRepeating", eventDataRepeating);
    v("eventDataOverride", eventDataOverride);
  }
};

namespace EventSettingsExtensions {

// The cycle's reference date, 2018-01-01 00:00.
platform::DateTime ReferenceDate();
// 0 to 27 for a moment not before the reference date.
int CycleIndex(platform::DateTime t);

std::vector<EventData> GetActiveEvents(const std::vector<EventDataRepeatingCollection>& repeating,
                                       platform::DateTime dateTime);
std::vector<EventData> GetActiveEventOverrides(const std::vector<EventData>& overrides,
                                               platform::DateTime dateTime);
std::map<EventTypes, EventData> GetUpcomingEvents(const std::vector<EventDataRepeatingCollection>& repeating,
                                                  platform::DateTime dateTime,
                                                  const std::vector<EventTypes>& eventTypes, bool allTypes);
// Sorts the list in place (overrides by start) before it looks.
std::map<EventTypes, EventData> GetUpcomingEventsOverrides(std::vector<EventData>& overrides,
                                                           platform::DateTime dateTime,
                                                           const std::vector<EventTypes>& eventTypes,
                                                           bool allTypes);

// The designer's month views.
std::vector<EventData> GetEventDataForMonth(const std::vector<EventData>& collection, int year, int month);
// `repeating` is indexed by cycle day minus 1 (28 entries; missing ones are empty days).
std::vector<EventData> GetEventDataForMonth(const std::vector<EventDataRepeatingCollection>& repeating,
                                            int year, int month);

}  // namespace EventSettingsExtensions

}  // namespace qv
