#pragma once
// The live-event calendar's authoring model: a four-week grid of repeating
// events by cycle day, a month view of every occurrence of both kinds, the
// one-off events created on its days, and the export to the calendar
// payload. The game never runs it; tools/eventcal drives it.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/time/DateTime.h"
#include "progression/LiveEventCalendar.h"

namespace qv {

class EventSettings;

// One cell of the month view.
struct EventDataCollection {
  std::optional<platform::DateTime> day;
  bool isvalid = false;
  std::vector<EventData> eventData;  // kept sorted
  int EventStartCount = 0;
  std::string startColor;

  EventDataCollection() = default;
  EventDataCollection(std::optional<platform::DateTime> d, bool valid) : day(d), isvalid(valid) {}

  void AddEventData(const EventData& e);
  // A one-off event at this cell's date, added to the designer's list.
  EventData* CreateEventData(EventSettings& settings);
  void RemoveElement(EventSettings& settings, const EventData& e);
  void ResetEvents();
};

// The four-week grid of repeating events: cycle day d sits at
// [(d - 1) mod 7][(d - 1) div 7].
class RepeatingSettings {
 public:
  std::array<std::array<EventDataRepeatingCollection, 4>, 7> Overview{};
  bool hasGrid = false;
  std::optional<std::pair<int, int>> index;
  EventDataRepeatingCollection SelectedSettings;

  void CreateData();
  void CreateDataFromList(const std::vector<EventDataRepeatingCollection>& repeating);
  void OnValueChanged();
  bool ShowSelected() const { return index.has_value(); }
  bool ShowCreateButton() const { return !hasGrid; }
  EventDataRepeatingCollection& Cell(int cycleDay);
  // The stored collections indexed by cycle day minus 1.
  std::vector<EventDataRepeatingCollection> Serialized() const;
  // The grid's collections that hold events, weekday by week.
  std::vector<EventDataRepeatingCollection> CollectionsInGridOrder() const;
};

class EventSettings {
 public:
  std::vector<EventData> eventData;
  RepeatingSettings repeatingSettings;
  bool showNamesInOverview = true;
  std::array<std::array<EventDataCollection, 6>, 7> Overview{};  // weekday by week
  bool hasGrid = false;
  std::optional<std::pair<int, int>> selected;
  bool showDebugLogs = false;
  std::array<std::string, 43> DayList{};
  std::optional<platform::DateTime> ReferenceDate;
  std::string currentMonth;

  void CreateData();
  void RecreateData() { CreateData(); }
  void RefreshEventData();
  void SelectDate(platform::DateTime date);
  void PrevMonth();
  void NextMonth();
  bool ShowSelected() const;
  bool ShowCreateButton() const { return !hasGrid; }
  EventDataCollection* SelectedSettings();
  // Cell i (1 to 42) of the month view.
  EventDataCollection& CellNumber(int i);
  JsonEventData Export() const;

 private:
  std::vector<EventData> MonthOccurrences() const;
};

}  // namespace qv
