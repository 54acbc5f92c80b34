#include "progression/EventCalendarDesigner.h"

#include <algorithm>

#include "toolkit/DevLog.h"

namespace qv {

using platform::DateTime;

namespace {

bool StartsOn(const EventData& e, DateTime day) { return e.StartTime1().Date() == day.Date(); }

int MondayBasedWeekday(DateTime d) {
  const int sundayBased = static_cast<int>(d.DayOfWeek());  // Sunday 0
  return sundayBased == 0 ? 7 : sundayBased;
}

}  // namespace

void EventDataCollection::AddEventData(const EventData& e) {
  eventData.push_back(e);
  std::stable_sort(eventData.begin(), eventData.end(),
                   [](const EventData& a, const EventData& b) { return a.CompareTo(b) < 0; });
  if (day && StartsOn(e, *day)) EventStartCount += 1;
}

EventData* EventDataCollection::CreateEventData(EventSettings& settings) {
  if (!day) return nullptr;
  settings.eventData.emplace_back(*day);
  EventStartCount += 1;
  settings.RefreshEventData();
  return &settings.eventData.back();
}

void EventDataCollection::RemoveElement(EventSettings& settings, const EventData& e) {
  auto& list = settings.eventData;
  auto it = std::find_if(list.begin(), list.end(), [&](const EventData& held) {
    return held.name == e.name && held.eventType == e.eventType && held.startTimeString == e.startTimeString &&
           held.endTimeString == e.endTimeString;
  });
  if (it == list.end()) return;
  list.erase(it);
  if (day && StartsOn(e, *day)) EventStartCount -= 1;
  settings.RefreshEventData();
}

void EventDataCollection::ResetEvents() {
  eventData.clear();
  EventStartCount = 0;
}

// ---- the repeating grid ----

EventDataRepeatingCollection& RepeatingSettings::Cell(int cycleDay) {
  return Overview[static_cast<size_t>((cycleDay - 1) % 7)][static_cast<size_t>((cycleDay - 1) / 7)];
}

void RepeatingSettings::CreateData() {
  Overview = {};
  for (int d = 1; d <= 28; ++d) Cell(d).day = d;
  hasGrid = true;
}

void RepeatingSettings::CreateDataFromList(const std::vector<EventDataRepeatingCollection>& repeating) {
  CreateData();
  for (const EventDataRepeatingCollection& collection : repeating) {
    if (collection.day < 1 || collection.day > 28) {
      DevLog::LogWarning(nullptr, "[Events] A calendar day {0} lies outside the 28-day cycle; skipped.",
                         collection.day);
      continue;
    }
    Cell(collection.day) = collection;
  }
}

void RepeatingSettings::OnValueChanged() {
  if (!index) return;
  Overview[static_cast<size_t>(index->first)][static_cast<size_t>(index->second)] = SelectedSettings;
}

std::vector<EventDataRepeatingCollection> RepeatingSettings::Serialized() const {
  std::vector<EventDataRepeatingCollection> byDay;
  if (!hasGrid) return byDay;
  for (int d = 1; d <= 28; ++d)
    byDay.push_back(Overview[static_cast<size_t>((d - 1) % 7)][static_cast<size_t>((d - 1) / 7)]);
  return byDay;
}

std::vector<EventDataRepeatingCollection> RepeatingSettings::CollectionsInGridOrder() const {
  std::vector<EventDataRepeatingCollection> listed;
  for (const auto& weekday : Overview)
    for (const EventDataRepeatingCollection& cell : weekday)
      if (!cell.eventData.empty()) listed.push_back(cell);
  return listed;
}

// ---- the month view ----

EventDataCollection& EventSettings::CellNumber(int i) {
  return Overview[static_cast<size_t>((i - 1) % 7)][static_cast<size_t>((i - 1) / 7)];
}

std::vector<EventData> EventSettings::MonthOccurrences() const {
  const int year = ReferenceDate->Year();
  const int month = ReferenceDate->Month();
  std::vector<EventData> found = EventSettingsExtensions::GetEventDataForMonth(eventData, year, month);
  std::vector<EventData> repeating =
      EventSettingsExtensions::GetEventDataForMonth(repeatingSettings.Serialized(), year, month);
  found.insert(found.end(), repeating.begin(), repeating.end());
  return found;
}

void EventSettings::CreateData() {
  if (!hasGrid && !ReferenceDate) ReferenceDate = DateTime::Now();
  if (!ReferenceDate) ReferenceDate = DateTime::Now();
  DayList = {};
  Overview = {};
  selected.reset();
  const int year = ReferenceDate->Year();
  const int month = ReferenceDate->Month();
  currentMonth = ReferenceDate->ToString("MMMM") + " " + std::to_string(year);
  const std::vector<EventData> occurrences = MonthOccurrences();
  const int w = MondayBasedWeekday(DateTime(year, month, 1));
  const int days = DateTime::DaysInMonth(year, month);
  for (int i = 1; i <= 42; ++i) {
    const bool valid = w <= i && i < days + w;
    std::optional<DateTime> date;
    if (valid) {
      date = DateTime(year, month, i + 1 - w);
      DayList[static_cast<size_t>(i - 1)] = date->ToString("M/d/yyyy");
    }
    EventDataCollection& cell = CellNumber(i);
    cell = EventDataCollection(date, valid);
    if (!valid) continue;
    for (const EventData& e : occurrences)
      if (e.StartTime1().Date() <= *date && *date <= e.EndTime().Date()) cell.AddEventData(e);
  }
  hasGrid = true;
  if (showDebugLogs) DevLog::Log(nullptr, "EventSettings: Created overview data!");
}

void EventSettings::RefreshEventData() {
  if (!hasGrid || !ReferenceDate) return;
  const std::vector<EventData> occurrences = MonthOccurrences();
  for (auto& weekday : Overview)
    for (EventDataCollection& cell : weekday) cell.ResetEvents();
  for (auto& weekday : Overview) {
    for (EventDataCollection& cell : weekday) {
      if (!cell.isvalid || !cell.day) continue;
      // By date, so an occurrence that spans the new year still shows.
      for (const EventData& e : occurrences) {
        if (!(e.StartTime1().Date() <= *cell.day && *cell.day <= e.EndTime().Date())) continue;
        cell.AddEventData(e);
        if (showDebugLogs && !e.isRepeating)
          DevLog::Log(nullptr, "EventSettings: Found event data2: " + e.name);
      }
    }
  }
}

void EventSettings::SelectDate(DateTime date) {
  const std::optional<DateTime> previous = ReferenceDate;
  ReferenceDate = date;
  if (!previous || previous->Month() != date.Month() || previous->Year() != date.Year() || !hasGrid) {
    if (showDebugLogs)
      DevLog::Log(nullptr, "EventSettings: Select date Month not matching clicked date, switching months.");
    CreateData();
  }
  selected.reset();
  for (int i = 1; i <= 42; ++i) {
    EventDataCollection& cell = CellNumber(i);
    if (cell.isvalid && cell.day && cell.day->Date() == date.Date()) {
      selected = std::make_pair((i - 1) % 7, (i - 1) / 7);
      return;
    }
  }
  if (showDebugLogs) DevLog::Log(nullptr, "EventSettings: Select Date! dateTime:" + date.ToString("O"));
}

void EventSettings::PrevMonth() {
  if (!ReferenceDate) ReferenceDate = DateTime::Now();
  ReferenceDate = ReferenceDate->AddMonths(-1);
  CreateData();
}

void EventSettings::NextMonth() {
  if (!ReferenceDate) ReferenceDate = DateTime::Now();
  ReferenceDate = ReferenceDate->AddMonths(1);
  CreateData();
}

bool EventSettings::ShowSelected() const {
  if (!selected) return false;
  return Overview[static_cast<size_t>(selected->first)][static_cast<size_t>(selected->second)].isvalid;
}

EventDataCollection* EventSettings::SelectedSettings() {
  if (!ShowSelected()) return nullptr;
  return &Overview[static_cast<size_t>(selected->first)][static_cast<size_t>(selected->second)];
}

JsonEventData EventSettings::Export() const {
  return JsonEventData(repeatingSettings.CollectionsInGridOrder(), eventData);
}

}  // namespace qv
