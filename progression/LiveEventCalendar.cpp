#include "progression/LiveEventCalendar.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Resources.h"
#include "platform/ui/Graphic.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::DateTime;

const char* EventTypeName(EventTypes type) {
  switch (type) {
    case EventTypes::MainWorldEvent: return "MainWorldEvent";
    case EventTypes::EventType2: return "EventType2";
  }
  return "Unknown";
}

std::shared_ptr<platform::Sprite> LazySprite::Get() {
  if (!loaded && IsValid()) loaded = platform::Resources::LoadSprite(resourcePath);
  return loaded;
}

std::string BasicEventData::GetFullName() const { return std::string(EventTypeName(eventType)) + " - " + name; }

void BasicEventData::SetSpriteOnImage(platform::Image* image) {
  if (!image) return;
  if (std::shared_ptr<platform::Sprite> picture = sprite.Get()) {
    image->sprite = picture;
    return;
  }
  if (spriteAddressable.empty()) return;
  if (!handle) handle = platform::Resources::LoadSprite(spriteAddressable);
  if (handle) image->sprite = handle;
}

void BasicEventData::UnloadSprite(platform::Image* image) {
  handle.reset();
  sprite.Release();
  if (image) image->sprite.reset();
}

EventDataRepeating& EventDataRepeatingCollection::CustomAddFunction() {
  EventDataRepeating& added = eventData.emplace_back();
  added.startDay = day;
  added.endDay = day;
  return added;
}

EventData::EventData(const EventDataRepeating& repeating, DateTime start, DateTime end) {
  static_cast<BasicEventData&>(*this) = static_cast<const BasicEventData&>(repeating);
  handle.reset();
  startTime1 = start;
  endTime = end;
  isRepeating = true;
  // Each occurrence names its own start, so taking part is counted per occurrence.
  startTimeString = start.ToString(kDateFormat);
  endTimeString = end.ToString(kDateFormat);
}

EventData::EventData(DateTime start) : startTime1(start), endTime(start) { TimeChanged(); }

std::string EventData::GetUniqueIdString() const {
  return std::string(EventTypeName(eventType)) + "-" + startTimeString;
}

int EventData::CompareTo(const EventData& other) const {
  if (!isRepeating && other.isRepeating) return -1;
  if (isRepeating && !other.isRepeating) return 1;
  if (isRepeating) return 0;
  if (startTime1 < other.startTime1) return -1;
  if (other.startTime1 < startTime1) return 1;
  return 0;
}

void EventData::AfterRead() {
  if (startTimeString.empty() || endTimeString.empty()) return;
  const auto start = DateTime::TryParseExact(startTimeString, kDateFormat);
  const auto end = DateTime::TryParseExact(endTimeString, kDateFormat);
  if (!start || !end) {
    // A device-culture guess could swap day and month; leave the event out.
    DevLog::LogError(nullptr,
                     "[Events] The event \"{0}\" has dates \"{1}\" to \"{2}\" that do not read as "
                     "MM/dd/yyyy HH:mm:ss; it is skipped.",
                     name, startTimeString, endTimeString);
    datesValid = false;
    return;
  }
  startTime1 = *start;
  endTime = *end;
  datesValid = true;
}

void EventData::DatePicked(DateTime date) {
  endTime = date;
  TimeChanged();
}

void EventData::TimeChanged() {
  startTime1 = startTime1.Date().AddHours(StartTime);
  startTimeString = startTime1.ToString(kDateFormat);
  endTimeString = endTime.ToString(kDateFormat);
}

JsonEventData::JsonEventData(const std::vector<EventDataRepeatingCollection>& grid,
                             std::vector<EventData> overrides)
    : eventDataOverride(std::move(overrides)) {
  for (const EventDataRepeatingCollection& collection : grid)
    if (!collection.eventData.empty()) eventDataRepeating.push_back(collection);
  // Ascending days, so "first in list order" is the earliest occurrence.
  std::stable_sort(eventDataRepeating.begin(), eventDataRepeating.end(),
                   [](const auto& a, const auto& b) { return a.day < b.day; });
}

std::string JsonEventData::FieldName() const { return kFieldName; }

std::map<int, const EventDataRepeatingCollection*> JsonEventData::GetRepeatingDictionary() const {
  std::map<int, const EventDataRepeatingCollection*> byDay;
  for (const EventDataRepeatingCollection& collection : eventDataRepeating) byDay[collection.day] = &collection;
  return byDay;
}

void JsonEventData::AfterRead() {
  for (EventData& event : eventDataOverride) {
    event.AfterRead();
    for (auto& set : event.eventMutators) set.AfterRead();
  }
  for (EventDataRepeatingCollection& collection : eventDataRepeating)
    for (EventDataRepeating& event : collection.eventData)
      for (auto& set : event.eventMutators) set.AfterRead();
}

void JsonEventData::Validate(platform::serial::ReadContext& ctx) const {
  auto dayScope = ctx.EnterKey("eventDataRepeating");
  for (size_t i = 0; i < eventDataRepeating.size(); ++i) {
    auto at = ctx.EnterIndex(i);
    const EventDataRepeatingCollection& collection = eventDataRepeating[i];
    if (collection.day < 1 || collection.day > 28) ctx.Error("day " + std::to_string(collection.day) + " is outside 1 to 28");
    for (size_t k = 0; k < collection.eventData.size(); ++k) {
      auto eventAt = ctx.EnterKey("eventData");
      auto index = ctx.EnterIndex(k);
      const EventDataRepeating& e = collection.eventData[k];
      if (e.startDay < 1 || e.startDay > 28 || e.endDay < 1 || e.endDay > 28)
        ctx.Error("\"" + e.name + "\": start and end days must lie in 1 to 28");
      if (e.StartTime < 0 || e.StartTime >= 24 || e.EndTime < 0 || e.EndTime >= 24)
        ctx.Error("\"" + e.name + "\": start and end hours must lie in 0 to 24");
      if (e.name.empty()) ctx.Error("an event has no name");
    }
  }
  auto overrideScope = ctx.EnterKey("eventDataOverride");
  for (size_t i = 0; i < eventDataOverride.size(); ++i) {
    auto at = ctx.EnterIndex(i);
    const EventData& e = eventDataOverride[i];
    const auto start = DateTime::TryParseExact(e.startTimeString, EventData::kDateFormat);
    const auto end = DateTime::TryParseExact(e.endTimeString, EventData::kDateFormat);
    if (!start || !end)
      ctx.Error("\"" + e.name + "\": dates must read as MM/dd/yyyy HH:mm:ss");
    else if (*end < *start)
      ctx.Error("\"" + e.name + "\": ends before it starts");
    if (e.name.empty()) ctx.Error("an event has no name");
  }
}

namespace EventSettingsExtensions {

namespace {

constexpr int kCycleDays = 28;

// Whole days from the reference date to the day of t.
long long DaysFromReference(DateTime t) {
  return (t.Date() - ReferenceDate()).count() / platform::kTicksPerDay;
}

// The date of cycle day k in the cycle that holds t.
DateTime CycleDayDate(int k, DateTime t) { return t.Date().AddDays(k - 1 - CycleIndex(t)); }

struct Occurrence {
  DateTime start;
  DateTime end;
};

// The occurrence of this cycle: from its start day to its end day, which
// lies in the next cycle when it is below the start day.
Occurrence CurrentCycle(const EventDataRepeating& e, DateTime t) {
  Occurrence o;
  o.start = CycleDayDate(e.startDay, t).AddHours(e.StartTime);
  o.end = CycleDayDate(e.endDay, t).AddHours(e.EndTime);
  if (e.endDay < e.startDay) o.end = o.end.AddDays(kCycleDays);
  return o;
}

bool Wanted(EventTypes type, const std::vector<EventTypes>& eventTypes, bool allTypes) {
  return allTypes || std::find(eventTypes.begin(), eventTypes.end(), type) != eventTypes.end();
}

size_t WantedCount(const std::vector<EventTypes>& eventTypes, bool allTypes) {
  return allTypes ? std::size(kAllEventTypes) : eventTypes.size();
}

}  // namespace

DateTime ReferenceDate() { return DateTime(2018, 1, 1); }

int CycleIndex(DateTime t) {
  const long long days = DaysFromReference(t);
  return static_cast<int>(((days % kCycleDays) + kCycleDays) % kCycleDays);
}

std::vector<EventData> GetActiveEvents(const std::vector<EventDataRepeatingCollection>& repeating,
                                       DateTime t) {
  std::vector<EventData> active;
  if (repeating.empty() || t < ReferenceDate()) return active;
  const int today = CycleIndex(t) + 1;
  for (const EventDataRepeatingCollection& collection : repeating) {
    for (const EventDataRepeating& e : collection.eventData) {
      auto consider = [&](DateTime start, DateTime end) {
        if (start <= t && end >= t) active.emplace_back(e, start, end);
      };
      if (e.startDay <= e.endDay) {
        if (e.startDay <= today && today <= e.endDay) {
          const Occurrence o = CurrentCycle(e, t);
          consider(o.start, o.end);
        }
      } else {
        if (today <= e.endDay) {
          consider(CycleDayDate(e.startDay, t).AddDays(-kCycleDays).AddHours(e.StartTime),
                   CycleDayDate(e.endDay, t).AddHours(e.EndTime));
        }
        if (today >= e.startDay) {
          const Occurrence o = CurrentCycle(e, t);
          consider(o.start, o.end);
        }
      }
    }
  }
  return active;
}

std::vector<EventData> GetActiveEventOverrides(const std::vector<EventData>& overrides, DateTime t) {
  std::vector<EventData> active;
  for (const EventData& e : overrides)
    if (e.datesValid && e.StartTime1() <= t && e.EndTime() >= t) active.push_back(e);
  return active;
}

std::map<EventTypes, EventData> GetUpcomingEvents(const std::vector<EventDataRepeatingCollection>& repeating,
                                                  DateTime t, const std::vector<EventTypes>& eventTypes,
                                                  bool allTypes) {
  std::map<EventTypes, EventData> upcoming;
  if (repeating.empty() || t < ReferenceDate()) return upcoming;
  const size_t wanted = WantedCount(eventTypes, allTypes);
  if (wanted == 0) return upcoming;
  const int today = CycleIndex(t) + 1;
  auto skip = [&](const EventDataRepeating& e) {
    return upcoming.count(e.eventType) > 0 || !Wanted(e.eventType, eventTypes, allTypes);
  };
  for (const EventDataRepeatingCollection& collection : repeating) {
    for (const EventDataRepeating& e : collection.eventData) {
      if (skip(e) || e.startDay < today) continue;
      const Occurrence o = CurrentCycle(e, t);
      if (!(o.end > t)) continue;
      upcoming.emplace(e.eventType, EventData(e, o.start, o.end));
      if (upcoming.size() >= wanted) return upcoming;
    }
  }
  // Then the first day of the list in the next cycle.
  for (const EventDataRepeating& e : repeating.front().eventData) {
    if (skip(e)) continue;
    const Occurrence o = CurrentCycle(e, t);
    upcoming.emplace(e.eventType, EventData(e, o.start.AddDays(kCycleDays), o.end.AddDays(kCycleDays)));
    if (upcoming.size() >= wanted) break;
  }
  return upcoming;
}

std::map<EventTypes, EventData> GetUpcomingEventsOverrides(std::vector<EventData>& overrides, DateTime t,
                                                           const std::vector<EventTypes>& eventTypes,
                                                           bool allTypes) {
  std::stable_sort(overrides.begin(), overrides.end(),
                   [](const EventData& a, const EventData& b) { return a.CompareTo(b) < 0; });
  std::map<EventTypes, EventData> upcoming;
  const size_t wanted = WantedCount(eventTypes, allTypes);
  if (wanted == 0) return upcoming;
  for (const EventData& e : overrides) {
    if (!e.datesValid || upcoming.count(e.eventType) || !Wanted(e.eventType, eventTypes, allTypes)) continue;
    if (e.StartTime1() < t) continue;
    upcoming.emplace(e.eventType, e);
    if (upcoming.size() >= wanted) break;
  }
  return upcoming;
}

std::vector<EventData> GetEventDataForMonth(const std::vector<EventData>& collection, int year, int month) {
  std::vector<EventData> found;
  for (const EventData& e : collection) {
    if (!e.datesValid) continue;
    const DateTime s = e.StartTime1();
    const DateTime x = e.EndTime();
    // By year and month together, so an event across the new year is found in both months.
    const int wanted = year * 12 + month;
    if (s.Year() * 12 + s.Month() <= wanted && wanted <= x.Year() * 12 + x.Month()) found.push_back(e);
  }
  return found;
}

std::vector<EventData> GetEventDataForMonth(const std::vector<EventDataRepeatingCollection>& repeating,
                                            int year, int month) {
  std::vector<EventData> found;
  const DateTime first(year, month, 1);
  auto occurrencesOf = [&](DateTime d, bool onlyReaching) {
    const int n = CycleIndex(d);
    if (static_cast<size_t>(n) >= repeating.size()) return;
    for (const EventDataRepeating& e : repeating[static_cast<size_t>(n)].eventData) {
      const DateTime start = d.AddHours(e.StartTime);
      DateTime end = d.AddDays(e.endDay - 1 - n).AddHours(e.EndTime);
      if (e.endDay < e.startDay) end = end.AddDays(kCycleDays);
      if (onlyReaching && end < first) continue;
      found.emplace_back(e, start, end);
    }
  };
  const DateTime previous = first.AddMonths(-1);
  if (!(previous < ReferenceDate())) {
    for (int day = 1; day <= DateTime::DaysInMonth(previous.Year(), previous.Month()); ++day)
      occurrencesOf(DateTime(previous.Year(), previous.Month(), day), true);
  }
  if (!(first < ReferenceDate())) {
    for (int day = 1; day <= DateTime::DaysInMonth(year, month); ++day)
      occurrencesOf(DateTime(year, month, day), false);
  }
  return found;
}

}  // namespace EventSettingsExtensions

}  // namespace qv
