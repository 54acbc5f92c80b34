// eventcal: the live-event calendar designer on the command line.
//   eventcal month CALENDAR YYYY-MM       the month view: a Monday-first grid
//                                         with each day's occurrences, then a list
//   eventcal grid CALENDAR                the 28-day grid of repeating events
//   eventcal add-override CALENDAR SLOT NAME YYYY-MM-DD HOUR END-YYYY-MM-DD OUT
//                                         a one-off event created on its day
//   eventcal export CALENDAR OUT          the calendar payload, days ascending
// CALENDAR is a calendar JSON file (content/settings/EventCalendar.json holds
// the game's own). Exits 1 on unreadable input, 2 on a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/serial/Json.h"
#include "progression/EventCalendarDesigner.h"

namespace {

using platform::DateTime;
using qv::EventData;
using qv::EventSettings;
using qv::JsonEventData;

// Hands back exit code 2 so a caller can refuse a command with a single "return Usage();". Month
// and main also use it for arguments that are present but don't parse or are out of range.
int Usage() {
  std::fprintf(stderr,
               "usage: eventcal month CALENDAR YYYY-MM\n"
               "       eventcal grid CALENDAR\n"
               "       eventcal add-override CALENDAR SLOT NAME YYYY-MM-DD HOUR END-YYYY-MM-DD OUT\n"
               "       eventcal export CALENDAR OUT\n");
  return 2;
}

// A calendar payload, or the game's calendar file that holds one under "jsonData".
bool Load(const std::string& path, JsonEventData& out) {
  platform::serial::ReadContext ctx(path);
  platform::serial::Json json;
  bool ok = platform::serial::LoadJsonFile(path, json, ctx);
  // A top-level "jsonData" key decides the shape: with it only the value under that key is read,
  // without it the whole document is taken as the payload. When the file itself fails to load,
  // neither branch runs and ok stays false for the message below.
  if (ok && json.is_object() && json.contains("jsonData")) {
    auto scope = ctx.EnterKey("jsonData");
    ok = platform::serial::ReadJson(json["jsonData"], out, ctx);
  } else if (ok) {
    ok = platform::serial::ReadJson(json, out, ctx);
  }
  if (!ok) {
    std::fprintf(stderr, "eventcal: %s does not read as a calendar\n", path.c_str());
    return false;
  }
  // Runs only after a successful read, so the commands receive data that has been through this
  // step.
  out.AfterRead();
  return true;
}

// Replaces whatever the path held. The stream state is tested once after the insertion, which
// covers a failed open as well, since output to an unopened stream also leaves it failed.
bool Write(const std::string& path, const JsonEventData& data) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << platform::serial::ToJsonText(data, 1) << "\n";
  if (!file) {
    std::fprintf(stderr, "eventcal: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The common start of every command. One-off events are assigned as a list, while repeating ones
// go through CreateDataFromList, which fills the cells that Grid reads.
EventSettings Designer(const JsonEventData& data) {
  EventSettings designer;
  designer.eventData = data.eventDataOverride;
  designer.repeatingSettings.CreateDataFromList(data.eventDataRepeating);
  return designer;
}

std::string Label(const EventData& e) {
  return std::string(e.isRepeating ? "R " : "O ") + e.GetFullName();
}

int Month(const JsonEventData& data, const std::string& when) {
  // Adding "-01" lets the full-date parser check the month: "2031-02" becomes 2031-02-01, while
  // "2031-13" is refused with exit code 2.
  const auto first = DateTime::TryParseExact(when + "-01", "yyyy-MM-dd");
  if (!first) return Usage();
  EventSettings designer = Designer(data);
  designer.ReferenceDate = *first;
  // Needs ReferenceDate set first, and must come before the title and the cells are read below.
  designer.CreateData();
  std::printf("%s\n", designer.currentMonth.c_str());
  std::printf("  Mon    Tue    Wed    Thu    Fri    Sat    Sun\n");
  for (int week = 0; week < 6; ++week) {
    bool any = false;
    std::string line;
    for (int weekday = 0; weekday < 7; ++weekday) {
      // Overview is indexed by weekday first and week second, the reverse of the loop nesting,
      // because the text is printed one week per line.
      const qv::EventDataCollection& cell = designer.Overview[static_cast<size_t>(weekday)][static_cast<size_t>(week)];
      char text[16];
      if (cell.isvalid && cell.day) {
        any = true;
        // Each cell is seven characters wide to stay under the header: day 5 with two events gives
        // "  5*2  ", as wide as the "   .   " of an empty cell. A count above 99 would widen the
        // cell.
        std::snprintf(text, sizeof text, " %2d%-3s ", cell.day->Day(),
                      cell.eventData.empty() ? "" : ("*" + std::to_string(cell.eventData.size())).c_str());
      } else {
        std::snprintf(text, sizeof text, "   .   ");
      }
      line += text;
    }
    // Six rows cover the longest month layout. A week without a valid day is dropped, so a 28-day
    // February starting on a Monday prints four rows.
    if (any) std::printf("%s\n", line.c_str());
  }
  std::vector<std::string> listed;
  for (int i = 1; i <= 42; ++i) {
    const qv::EventDataCollection& cell = designer.CellNumber(i);
    for (const EventData& e : cell.eventData) {
      const std::string row = e.StartTime1().ToString("yyyy-MM-dd HH:mm") + " to " +
                              e.EndTime().ToString("yyyy-MM-dd HH:mm") + "  " + Label(e);
      bool seen = false;
      // An event found in several cells is listed once, at its first position. The comparison is
      // on the printed text, so two events with equal times and label also share one row.
      for (const std::string& held : listed) seen = seen || held == row;
      if (!seen) listed.push_back(row);
    }
  }
  for (const std::string& row : listed) std::printf("%s\n", row.c_str());
  return 0;
}

int Grid(const JsonEventData& data) {
  EventSettings designer = Designer(data);
  for (int week = 0; week < 4; ++week) {
    for (int weekday = 0; weekday < 7; ++weekday) {
      // Days count from 1: week 0, weekday 0 is day 1, and week 3, weekday 6 is day 28.
      const int day = week * 7 + weekday + 1;
      const qv::EventDataRepeatingCollection& cell = designer.repeatingSettings.Cell(day);
      std::printf("day %2d:", day);
      if (cell.eventData.empty()) std::printf(" -");
      for (const qv::EventDataRepeating& e : cell.eventData)
        std::printf(" [%s, day %d %.1fh to day %d %.1fh]", e.GetFullName().c_str(), e.startDay, e.StartTime,
                    e.endDay, e.EndTime);
      std::printf("\n");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::log::SetVerbosity(platform::LogLevel::Error);
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  JsonEventData data;
  // The calendar is loaded before the command word is looked at, so an unreadable file exits 1
  // even when the command is unknown.
  if (!Load(argv[2], data)) return 1;
  if (command == "month" && argc == 4) return Month(data, argv[3]);
  if (command == "grid" && argc == 3) return Grid(data);
  if (command == "export" && argc == 4) {
    EventSettings designer = Designer(data);
    return Write(argv[3], designer.Export()) ? 0 : 1;
  }
  if (command == "add-override" && argc == 9) {
    const auto day = DateTime::TryParseExact(argv[5], "yyyy-MM-dd");
    const auto end = DateTime::TryParseExact(argv[7], "yyyy-MM-dd");
    char* rest = nullptr;
    const double hour = std::strtod(argv[6], &rest);
    const int slot = std::atoi(argv[3]);
    // Hour 24 is refused because it belongs to the next day; 18.5 is accepted and means 18:30.
    // Every refusal in this branch comes before Write, so OUT is left untouched.
    if (!day || !end || rest == argv[6] || hour < 0 || hour >= 24 || slot < 0 || slot > 1) return Usage();
    EventSettings designer = Designer(data);
    // The selected date determines which cell SelectedSettings returns, so this has to come first.
    designer.SelectDate(*day);
    qv::EventDataCollection* cell = designer.SelectedSettings();
    EventData* created = cell ? cell->CreateEventData(designer) : nullptr;
    if (!created) return Usage();
    created->eventType = static_cast<qv::EventTypes>(slot);
    created->name = argv[4];
    created->StartTime = static_cast<float>(hour);
    // The end takes the start's hour: HOUR 18.5 with an end day of 2031-05-04 passes 2031-05-04
    // 18:30.
    created->DatePicked(end->AddHours(hour));
    return Write(argv[8], designer.Export()) ? 0 : 1;
  }
  return Usage();
}
