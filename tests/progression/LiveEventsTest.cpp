// The live-event calendar, its scheduler on the trusted clock, the mutators,
// the event button and popup, and the designer.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "progression/EventButtonUI.h"
#include "progression/EventCalendarDesigner.h"
#include "progression/EventSettingsController.h"
#include "progression/LiveEventCalendar.h"
#include "progression/ProgressionFixtures.h"

namespace {

using platform::DateTime;
using namespace qv;
namespace ext = qv::EventSettingsExtensions;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Checks live events from the calendar up to the screen. The first cases call the calendar
// functions directly with a given time; the hub cases then let EventSettingsController read its
// jsonData, pick one event for each slot, and have EventController switch the mutators on and off.
// The button and the popup follow the start, notice and end events, and the designer turns a month
// view back into the same calendar data. The scheduler acts in stepped frames once the menu has
// opened and the player's level is high enough. Dates are compared as plain values, without a time
// zone.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return DateTime(y, mo, d).AddHours(h).AddMinutes(mi); }

// Days are cycle days from 1 to 28 and times are hours with a fraction, so 23.9 means 23:54. An
// end day lower than the start day puts the end in the next cycle.
EventDataRepeating Repeating(const char* name, int startDay, float startTime, int endDay, float endTime,
                             EventTypes slot = EventTypes::MainWorldEvent) {
  EventDataRepeating e;
  e.name = name;
  e.eventType = slot;
  e.startDay = startDay;
  e.StartTime = startTime;
  e.endDay = endDay;
  e.EndTime = endTime;
  return e;
}

// Files events under a cycle day, which in these tests is the day they start on.
EventDataRepeatingCollection Day(int day, std::vector<EventDataRepeating> events) {
  EventDataRepeatingCollection c;
  c.day = day;
  c.eventData = std::move(events);
  return c;
}

// Builds a one-off event from text, as a payload would bring it. AfterRead turns the two strings
// into dates and sets datesValid; without it the event has its strings and no usable times.
EventData Override(const char* name, const char* start, const char* end,
                   EventTypes slot = EventTypes::MainWorldEvent) {
  EventData e;
  e.name = name;
  e.eventType = slot;
  e.startTimeString = start;
  e.endTimeString = end;
  e.AfterRead();
  return e;
}

// Reduces events to their names in the order they came, so a failed comparison prints something
// readable.
std::vector<std::string> Names(const std::vector<EventData>& events) {
  std::vector<std::string> names;
  for (const EventData& e : events) names.push_back(e.name);
  return names;
}

// ---- the calendar ----

TEST(LiveEventCalendar, CycleDaysCountFromTheFirstOfJanuary2018) {
  // 29 January is 28 days after the start and is day 1 again, as is 26 February after 56 days. For
  // 1 March 2020 it is 790 days: 790 % 28 = 6, so day 7.
  struct Case { DateTime when; int day; } cases[] = {
      {At(2018, 1, 1), 1}, {At(2018, 1, 28, 23, 59), 28}, {At(2018, 1, 29), 1}, {At(2018, 2, 26), 1},
      {At(2020, 3, 1, 12), static_cast<int>((DateTime(2020, 3, 1) - DateTime(2018, 1, 1)).count() /
                                            platform::kTicksPerDay % 28) + 1}};
  // CycleIndex counts from 0 while the calendar's days count from 1, hence the added one.
  for (const Case& c : cases) EXPECT_EQ(ext::CycleIndex(c.when) + 1, c.day) << c.when.ToString("O");
}

TEST(LiveEventCalendar, RepeatingWindowsIncludingOneThatWrapsIntoTheNextCycle) {
  // Window is a single stretch from day 3 at 10:00 to day 5 at 18:00 and not a daily opening time,
  // so it runs at 3:00 on day 4 as well. Wrap starts on day 27 at 20:00 and ends at 6:00 on day 2
  // of the following cycle.
  const std::vector<EventDataRepeatingCollection> days{Day(3, {Repeating("Window", 3, 10, 5, 18)}),
                                                       Day(27, {Repeating("Wrap", 27, 20, 2, 6)})};
  struct Case { DateTime when; std::vector<std::string> running; } cases[] = {
      {At(2018, 1, 3, 9, 59), {}},
      {At(2018, 1, 3, 10), {"Window"}},
      {At(2018, 1, 4, 3), {"Window"}},
      {At(2018, 1, 5, 18), {"Window"}},
      {At(2018, 1, 5, 18, 1), {}},
      {At(2018, 1, 27, 19), {}},
      {At(2018, 1, 27, 20), {"Wrap"}},
      {At(2018, 1, 29, 12), {"Wrap"}},   // cycle day 1 of the next cycle
      {At(2018, 1, 30, 6), {"Wrap"}},    // day 2, its end hour
      {At(2018, 1, 30, 6, 1), {}},
      {At(2017, 12, 31, 12), {}},        // before the reference date
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(ext::GetActiveEvents(days, c.when)), c.running) << c.when.ToString("O");
}

TEST(LiveEventCalendar, OverridesReadMonthFirstAndIncludeBothEnds) {
  // Written month first, these are 1 and 8 March. Both ends belong to the window, and one minute
  // after the end it is over.
  const std::vector<EventData> overrides{Override("Spring", "03/01/2021 12:00:00", "03/08/2021 12:00:00")};
  EXPECT_EQ(Names(ext::GetActiveEventOverrides(overrides, At(2021, 3, 1, 12))), std::vector<std::string>{"Spring"});
  EXPECT_EQ(Names(ext::GetActiveEventOverrides(overrides, At(2021, 3, 8, 12))), std::vector<std::string>{"Spring"});
  EXPECT_TRUE(ext::GetActiveEventOverrides(overrides, At(2021, 3, 8, 12, 1)).empty());
  EXPECT_TRUE(ext::GetActiveEventOverrides(overrides, At(2021, 1, 3, 12)).empty());  // not 3 January
}

TEST(LiveEventCalendar, DatesThatDoNotMatchThePatternAreSkippedNotGuessed) {
  // 13/01 has no month 13; a culture guess would have read it as 13 January.
  std::vector<EventData> overrides{Override("DayFirst", "13/01/2021 12:00:00", "20/01/2021 12:00:00"),
                                   Override("Iso", "2021-01-14 12:00:00", "2021-01-20 12:00:00")};
  // Neither event matches the expected pattern: one has the day first, the other puts the year
  // first. Each is kept in the list but marked invalid.
  EXPECT_FALSE(overrides[0].datesValid);
  EXPECT_FALSE(overrides[1].datesValid);
  // An invalid event is left out of both searches, even on a day that lies inside the dates a
  // person would read from it.
  EXPECT_TRUE(ext::GetActiveEventOverrides(overrides, At(2021, 1, 15)).empty());
  EXPECT_TRUE(ext::GetUpcomingEventsOverrides(overrides, At(2021, 1, 1), {}, true).empty());
}

TEST(LiveEventCalendar, UpcomingTakesTheFirstCandidateInListOrderThenTheNextCycle) {
  // Today is cycle day 3 at 13:00.
  const DateTime now = At(2018, 1, 3, 13);
  {
    // Day1 has passed. Day8 is the first entry of the list that lies ahead, so it wins over Day4,
    // which comes sooner but stands later in the list. The order of the list is therefore part of
    // the result.
    const std::vector<EventDataRepeatingCollection> days{
        Day(1, {Repeating("Day1", 1, 10, 1, 12)}), Day(8, {Repeating("Day8", 8, 10, 8, 12)}),
        Day(15, {Repeating("Day15", 15, 10, 15, 12)}), Day(4, {Repeating("Day4", 4, 10, 4, 12)})};
    auto next = ext::GetUpcomingEvents(days, now, {EventTypes::MainWorldEvent}, false);
    ASSERT_EQ(next.count(EventTypes::MainWorldEvent), 1u);
    EXPECT_EQ(next.at(EventTypes::MainWorldEvent).name, "Day8");
    EXPECT_EQ(next.at(EventTypes::MainWorldEvent).StartTime1(), At(2018, 1, 8, 10));
  }
  {
    // Ended today: neither running nor next; the first day of the list in the next cycle is.
    const std::vector<EventDataRepeatingCollection> days{Day(3, {Repeating("Morning", 3, 10, 3, 12)})};
    EXPECT_TRUE(ext::GetActiveEvents(days, now).empty());
    auto next = ext::GetUpcomingEvents(days, now, {}, true);
    ASSERT_EQ(next.size(), 1u);
    // Day 3 of the next cycle is 3 + 28 = 31 January.
    EXPECT_EQ(next.at(EventTypes::MainWorldEvent).StartTime1(), At(2018, 1, 31, 10));
  }
  {
    // Started today and still running: it is its slot's next occurrence.
    const std::vector<EventDataRepeatingCollection> days{Day(3, {Repeating("Afternoon", 3, 12, 3, 18)})};
    auto next = ext::GetUpcomingEvents(days, now, {EventTypes::MainWorldEvent}, false);
    ASSERT_EQ(next.size(), 1u);
    // The start it reports is an hour before now, so a caller cannot assume that an upcoming event
    // lies in the future.
    EXPECT_EQ(next.at(EventTypes::MainWorldEvent).StartTime1(), At(2018, 1, 3, 12));
  }
}

TEST(LiveEventCalendar, TheEarliestOverrideOfASlotComesNext) {
  // March stands first in the list and February still wins: overrides are picked by their start
  // date, unlike repeating events, where list order decides.
  std::vector<EventData> overrides{Override("March", "03/01/2021 00:00:00", "03/05/2021 00:00:00"),
                                   Override("February", "02/01/2021 00:00:00", "02/05/2021 00:00:00")};
  auto next = ext::GetUpcomingEventsOverrides(overrides, At(2021, 1, 10), {}, true);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next.at(EventTypes::MainWorldEvent).name, "February");
}

TEST(LiveEventCalendar, EachRepeatingOccurrenceHasItsOwnId) {
  const std::vector<EventDataRepeatingCollection> days{Day(1, {Repeating("Weekly", 1, 10, 1, 12)})};
  const auto first = ext::GetActiveEvents(days, At(2018, 1, 1, 11));
  const auto second = ext::GetActiveEvents(days, At(2018, 1, 29, 11));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // The id is made of the slot's name and the start time. The next occurrence is 28 days later and
  // so gets another id, although its name and slot are the same.
  EXPECT_EQ(first[0].GetUniqueIdString(), "MainWorldEvent-01/01/2018 10:00:00");
  EXPECT_NE(first[0].GetUniqueIdString(), second[0].GetUniqueIdString());
}

TEST(LiveEventCalendar, ThePayloadReadsIntoTheCalendarWithItsMutators) {
  // The key upgradeRaritytMutators is spelled the way the field is, and a payload has to use that
  // spelling to be read.
  const char* text = R"({"eventDataRepeating":[{"day":2,"eventData":[{"eventType":1,"name":"Lucky","startDay":2,
      "StartTime":8,"endDay":2,"EndTime":20,"eventMutators":[{"upgradeRaritytMutators":[{"rarityMultipliers":
      [{"rarity":2,"multiplier":2.0}]}]}]}]}],"eventDataOverride":[{"eventType":0,"name":"One",
      "startTimeString":"05/01/2026 10:00:00","endTimeString":"05/02/2026 10:00:00","isRepeating":false}]})";
  JsonEventData data;
  platform::serial::ReadContext ctx("test");
  ASSERT_TRUE(platform::serial::ReadJsonText(text, data, ctx));
  // Reading fills in the raw fields; AfterRead then works out the dates, which the start time
  // check below depends on.
  data.AfterRead();
  ASSERT_EQ(data.eventDataRepeating.size(), 1u);
  const EventDataRepeating& lucky = data.eventDataRepeating[0].eventData[0];
  // The payload gives the slot as a number, and 1 is the slot EventType2.
  EXPECT_EQ(lucky.eventType, EventTypes::EventType2);
  ASSERT_EQ(lucky.eventMutators.size(), 1u);
  ASSERT_EQ(lucky.eventMutators[0].upgradeRaritytMutators.size(), 1u);
  // The month comes first here too: 05/01/2026 is 1 May.
  EXPECT_EQ(data.eventDataOverride[0].StartTime1(), At(2026, 5, 1, 10));
  EXPECT_EQ(data.FieldName(), "events_config");
}

// ---- the mutators ----

class FakeUpgrades : public IUpgradeEventTarget {
 public:
  // A multiplier of 1 for each rarity is the neutral state, which ResetMultipliers restores
  // without removing an entry.
  std::map<UpgradeRarity, float> multipliers{{UpgradeRarity::Common, 1}, {UpgradeRarity::Rare, 1},
                                             {UpgradeRarity::Epic, 1}, {UpgradeRarity::Legendary, 1}};
  std::vector<UpgradeType> pool;
  // No value means normal rolls; a value is the set of cards the event forces. The tests tell the
  // two apart with has_value().
  std::optional<std::vector<UpgradeType>> cards;
  void SetMultipliers(const std::map<UpgradeRarity, float>& m) override { multipliers = m; }
  void ResetMultipliers() override {
    for (auto& [rarity, value] : multipliers) value = 1;
  }
  std::vector<UpgradeType> GetAllAvailableUpgrades() override { return pool; }
  bool HasUpgrade(UpgradeType type) override { return std::find(pool.begin(), pool.end(), type) != pool.end(); }
  void SetEventUpgrades(std::optional<std::vector<UpgradeType>> c) override { cards = std::move(c); }
};

// Puts the scheduler, the mutator controller and the permanent upgrades into the hub, with
// FakeUpgrades in the place of the run's upgrade choice. Damage mutators show up in permanent_ and
// rarity mutators in upgrades_, so a test can see which of the two is switched on. Calendar data
// goes into events_->jsonData before Start() is called.
class LiveEventsHubTest : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    // The mutators look up their target through this link when they act, so it is set before any
    // of them can be enabled.
    hub_->links.upgradeEventTarget = [this]() -> IUpgradeEventTarget* { return &upgrades_; };
    permanent_ = Add<PermanentUpgradeController>("PermanentUpgrades");
    hub_->permanentUpgradeController.Set(permanent_);
    permanent_->Initialize(hub_);
    mutators_ = Add<EventController>("EventController");
    hub_->eventController.Set(mutators_);
    events_ = Add<EventSettingsController>("Events");
    events_->timeSetting = TimeSetting::local;
    // The level is read on each call, so a test can lift the gate while it runs by changing
    // level_.
    events_->playerLevel = [this] { return level_; };
    hub_->eventSettingsController.Set(events_);
    AddRun();
    // Through the attached run the scheduler hears that a run has started, which makes it hold
    // back changes until the menu.
    events_->AttachRun(run_);
  }
  void Start() {
    events_->Initialize(hub_);
    // Set once more after Initialize, so that the cases work in local time whatever Initialize has
    // chosen.
    events_->timeSetting = TimeSetting::local;
    // Opening the menu lets the scheduler act, and the step gives it the frame in which events
    // start.
    events_->HandleMenuOpen();
    Step();
  }
  // A repeating calendar running now (cycle day of the fixture's date).
  int Today() const { return ext::CycleIndex(Now()) + 1; }
  DateTime Now() const { return Core::CurrentTime(); }
  // A mutator set whose effect shows as stat overrides on the permanent upgrades.
  static EventMutatorData::Mutator DamageTimesTwo() {
    EventMutatorData::Mutator set;
    PlayerStatsMutator m;
    m.stats.mutateDamage = true;
    m.stats.damageType = MutatorValueType::multiplier;
    m.stats.damageMultiplier = 2;
    set.playerStatsMutators.push_back(m);
    return set;
  }
  // A mutator set whose effect shows in the fake's multipliers. It shares no target with
  // DamageTimesTwo, so two slots can each run one and be told apart.
  static EventMutatorData::Mutator EpicTimesTwo() {
    EventMutatorData::Mutator set;
    UpgradeRarityMutator m;
    m.rarityMultipliers = std::vector<RarityWeightMultiplier>{
        {UpgradeRarity::Common, 1}, {UpgradeRarity::Rare, 1}, {UpgradeRarity::Epic, 2}, {UpgradeRarity::Legendary, 1}};
    // AfterRead prepares the list for use, as it would be after reading a payload.
    m.AfterRead();
    set.upgradeRaritytMutators.push_back(m);
    return set;
  }

  int level_ = 5;
  FakeUpgrades upgrades_;
  PermanentUpgradeController* permanent_ = nullptr;
  EventController* mutators_ = nullptr;
  EventSettingsController* events_ = nullptr;
};

TEST_F(LiveEventsHubTest, RarityAndLimitMutatorsChangeTheUpgradeChoiceAndReset) {
  EventMutatorData::Mutator rarity = EpicTimesTwo();
  rarity.EnableMutators();
  EXPECT_EQ(upgrades_.multipliers.at(UpgradeRarity::Epic), 2.0f);
  EXPECT_EQ(upgrades_.multipliers.at(UpgradeRarity::Rare), 1.0f);
  rarity.DisableMutators();
  // Disabling puts each rarity back to 1, including Epic, which had been doubled.
  for (auto& [r, value] : upgrades_.multipliers) EXPECT_EQ(value, 1.0f);

  // A list that leaves rarities out gives them 1, with a log line.
  UpgradeRarityMutator partial;
  partial.rarityMultipliers = std::vector<RarityWeightMultiplier>{{UpgradeRarity::Legendary, 3}};
  partial.AfterRead();
  partial.EnableMutator();
  EXPECT_EQ(upgrades_.multipliers.at(UpgradeRarity::Legendary), 3.0f);
  EXPECT_EQ(upgrades_.multipliers.at(UpgradeRarity::Common), 1.0f);

  const auto ricochet = static_cast<UpgradeType>(1019);
  const auto bounce = static_cast<UpgradeType>(1002);
  // Both upgrades are on offer, so it is the mutator that narrows the choice to one.
  upgrades_.pool = {ricochet, bounce};
  UpgradeLimitMutator only;
  only.randomUpgrades = {ricochet};
  only.EnableMutator();
  ASSERT_TRUE(upgrades_.cards.has_value());
  // With a single upgrade allowed, the three cards are filled by repeating it.
  EXPECT_EQ(*upgrades_.cards, (std::vector<UpgradeType>{ricochet, ricochet, ricochet}));
  only.DisableMutator();
  EXPECT_FALSE(upgrades_.cards.has_value());

  UpgradeLimitMutator removing;
  removing.limitType = UpgradeLimitType::remove;
  removing.removedUpgrades = {ricochet};
  removing.EnableMutator();
  ASSERT_TRUE(upgrades_.cards.has_value());
  // Taking ricochet away leaves bounce as the sole upgrade in the pool, so each card has to be
  // bounce.
  for (UpgradeType card : *upgrades_.cards) EXPECT_EQ(card, bounce);

  // Nothing to pick from: normal rolls, and a log line.
  UpgradeLimitMutator empty;
  // The removing mutator was never disabled and its cards are still set. They are cleared so that
  // the check below sees what the empty mutator does.
  upgrades_.cards.reset();
  empty.EnableMutator();
  EXPECT_FALSE(upgrades_.cards.has_value());
  EXPECT_TRUE(log_.Contains("no upgrade to offer"));
}

TEST_F(LiveEventsHubTest, EndingOneSlotsEventKeepsTheOtherSlotsMutators) {
  mutators_->SetCurrentEvents(EventTypes::MainWorldEvent, {DamageTimesTwo()});
  mutators_->StartCurrentEvents(EventTypes::MainWorldEvent);
  // Each slot holds its own set, one on stats and one on rarities, and both run at this point.
  mutators_->SetCurrentEvents(EventTypes::EventType2, {EpicTimesTwo()});
  mutators_->StartCurrentEvents(EventTypes::EventType2);
  // Ending the second slot brings Epic back to 1 and has to leave the damage override of the main
  // slot in place.
  mutators_->EndCurrentEvents(EventTypes::EventType2);
  EXPECT_TRUE(permanent_->GetStatOverrides().has_value());
  EXPECT_EQ(upgrades_.multipliers.at(UpgradeRarity::Epic), 1.0f);
  mutators_->EndCurrentEvents(EventTypes::MainWorldEvent);
  EXPECT_FALSE(permanent_->GetStatOverrides().has_value());
}

// ---- the scheduler ----

TEST_F(LiveEventsHubTest, EventsWaitForTheLevelGateThenStartWithinAFrame) {
  // The window runs from 0:00 to 23:54 on the current cycle day, so the event is due at once and
  // the level gate is all that holds it back.
  events_->jsonData.eventDataRepeating = {Day(Today(), {Repeating("Now", Today(), 0, Today(), 23.9f)})};
  events_->jsonData.eventDataRepeating[0].eventData[0].eventMutators = {DamageTimesTwo()};
  // Level 4 is one below the gate, which the fixture's usual level of 5 passes.
  level_ = 4;
  std::vector<std::string> started;
  events_->EventStarted.AddListener([&](const EventData& e) { started.push_back(e.name); });
  Start();
  // Several frames pass to show that the event is really held back and not just late.
  Step(3);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(permanent_->GetStatOverrides().has_value());
  level_ = 5;
  // One frame is enough after the level rises; the menu does not have to open again.
  Step();
  EXPECT_EQ(started, std::vector<std::string>{"Now"});
  EXPECT_TRUE(permanent_->GetStatOverrides().has_value());
  EXPECT_EQ(events_->GetActiveEventsStrings(), "Now");
}

TEST_F(LiveEventsHubTest, AnOverrideBeatsARepeatingEventOfItsSlot) {
  const DateTime now = Now();
  events_->jsonData.eventDataRepeating = {Day(Today(), {Repeating("Repeating", Today(), 0, Today(), 23.9f)})};
  // The dates are written in the same format that AfterRead reads, with an hour of margin before
  // now and five hours after.
  events_->jsonData.eventDataOverride = {Override("Override", now.AddHours(-1).ToString(EventData::kDateFormat).c_str(),
                                                  now.AddHours(5).ToString(EventData::kDateFormat).c_str())};
  Start();
  ASSERT_EQ(events_->activeEvents.count(EventTypes::MainWorldEvent), 1u);
  EXPECT_EQ(events_->activeEvents.at(EventTypes::MainWorldEvent).name, "Override");
  // The text names both running events even though the slot holds the override alone, so it does
  // not tell which event is in effect.
  EXPECT_EQ(events_->GetActiveEventsStrings(), "Repeating,Override");
}

TEST_F(LiveEventsHubTest, NoRunningEventReadsNone) {
  Start();
  EXPECT_EQ(events_->GetActiveEventsStrings(), "None");
}

TEST_F(LiveEventsHubTest, TransitionsDuringARunWaitForTheMenuDisableNotifyThenEnable) {
  const DateTime now = Now();
  auto text = [](DateTime d) { return d.ToString(EventData::kDateFormat); };
  // Ending stops 30 minutes from now and Next begins in two hours, so both changes fall into the
  // three hours that pass during the run.
  EventData ending = Override("Ending", text(now.AddHours(-1)).c_str(), text(now.AddMinutes(30)).c_str());
  ending.eventMutators = {DamageTimesTwo()};
  EventData next = Override("Next", text(now.AddHours(2)).c_str(), text(now.AddHours(5)).c_str(),
                            EventTypes::EventType2);
  next.showBeforeStarting = 1;
  events_->jsonData.eventDataOverride = {ending, next};
  // One list takes all three kinds of event, since the order between them is what this case is
  // about.
  std::vector<std::string> order;
  events_->EventStarted.AddListener([&](const EventData& e) { order.push_back("start " + e.name); });
  events_->EventEnded.AddListener([&](const EventData& e) { order.push_back("end " + e.name); });
  events_->EventUpcoming.AddListener([&](const EventData& e) { order.push_back("notice " + e.name); });
  Start();
  ASSERT_EQ(order, std::vector<std::string>{"start Ending"});
  // From here on a run is under way and the scheduler has to keep still.
  run_->OnRunStart.Invoke();
  Elapse(hours(3));
  Step(2);
  // During the run nothing changed: the run keeps the overrides it began with.
  EXPECT_EQ(order, std::vector<std::string>{"start Ending"});
  EXPECT_TRUE(permanent_->GetStatOverrides().has_value());
  events_->HandleMenuOpen();
  Step(2);
  // The ended event comes first, so its mutators are off before the new one starts. Next still
  // gets its notice although its start has already passed.
  EXPECT_EQ(order, (std::vector<std::string>{"start Ending", "end Ending", "notice Next", "start Next"}));
  // Next carries no mutators, so nothing replaces the damage override that ended.
  EXPECT_FALSE(permanent_->GetStatOverrides().has_value());
}

TEST_F(LiveEventsHubTest, AnEventStartsAndEndsOnTheTrustedClockAcrossARestart) {
  const DateTime now = Now();
  auto text = [](DateTime d) { return d.ToString(EventData::kDateFormat); };
  EventData later = Override("Later", text(now.AddHours(2)).c_str(), text(now.AddHours(4)).c_str());
  later.eventMutators = {DamageTimesTwo()};
  events_->jsonData.eventDataOverride = {later};
  Start();
  EXPECT_TRUE(events_->activeEvents.empty());
  // The device clock is moved forward: no real time passes, nothing starts.
  MoveDeviceClock(hours(3));
  Step(2);
  EXPECT_TRUE(events_->activeEvents.empty());
  // Real time passes while the game sleeps; the wait sees it at once.
  Elapse(hours(2) + minutes(1));
  // One minute past the start of the window, which lies two to four hours after now.
  Step(2);
  ASSERT_EQ(events_->activeEvents.size(), 1u);
  EXPECT_TRUE(permanent_->GetStatOverrides().has_value());

  // A restart: the running event is rebuilt from the calendar and the clock.
  MoveDeviceClock(-hours(3));
  // With the minute spent closed, the time is 2 h 02 after now, still inside the window.
  Reopen(seconds(60));
  auto* again = Add<EventSettingsController>("EventsAgain");
  again->timeSetting = TimeSetting::local;
  again->playerLevel = [this] { return level_; };
  // The calendar is handed over by hand; what the new controller must work out for itself is which
  // event is running.
  again->jsonData = events_->jsonData;
  // The old controller's override is removed first, so the one found below must come from the new
  // controller.
  permanent_->ResetStatOverrides();
  scene().Destroy(events_->gameObject(), true);
  hub_->eventSettingsController.Set(again);
  again->Initialize(hub_);
  again->timeSetting = TimeSetting::local;
  again->HandleMenuOpen();
  Step();
  ASSERT_EQ(again->activeEvents.size(), 1u);
  EXPECT_TRUE(permanent_->GetStatOverrides().has_value());
  // 4 h 02 after now the window has closed, and the rebuilt event ends like any other.
  Elapse(hours(2));
  Step(2);
  EXPECT_TRUE(again->activeEvents.empty());
  EXPECT_FALSE(permanent_->GetStatOverrides().has_value());
}

TEST_F(LiveEventsHubTest, TheUtcModeMovesTheClockIntoTheDevicesZone) {
  Start();
  events_->timeSetting = TimeSetting::utc;
  events_->utcOffset = -hours(2);  // a device at UTC+2: UTC minus local is -2 h
  // The offset is subtracted: taking away -2 h moves the clock two hours forward.
  EXPECT_EQ(events_->GetEventTime(), Core::CurrentTime() + hours(2));
  events_->timeSetting = TimeSetting::local;
  EXPECT_EQ(events_->GetEventTime(), Core::CurrentTime());
}

TEST_F(LiveEventsHubTest, TakingPartCountsEachOccurrenceOnceAndRemembersAHundred) {
  Start();
  int reported = 0;
  // The reported number is the running total of occurrences taken part in, not a count for this
  // event.
  events_->logEventParticipation = [&](int count) { reported = count; };
  EventData a = Override("A", "03/01/2026 10:00:00", "03/02/2026 10:00:00");
  events_->InteractedWithEvent(a);
  // The same slot and start time give the same id, so the second call counts nothing.
  events_->InteractedWithEvent(a);
  EXPECT_EQ(events_->InteractedEventsCount(), 1);
  EXPECT_EQ(reported, 1);
  for (int i = 0; i < 100; ++i) {
    // Each pass starts an hour later than the one before. That gives a hundred different ids under
    // one name, enough to fill the memory and push out the first.
    EventData e = Override("E", DateTime(2026, 4, 1).AddHours(i).ToString(EventData::kDateFormat).c_str(),
                           "05/01/2026 00:00:00");
    events_->InteractedWithEvent(e);
  }
  // One for A and one for each of the hundred. The total keeps growing although the remembered ids
  // are limited.
  EXPECT_EQ(events_->InteractedEventsCount(), 101);
  // The oldest id was pushed out, so the first occurrence counts again.
  events_->InteractedWithEvent(a);
  EXPECT_EQ(events_->InteractedEventsCount(), 102);
}

TEST_F(LiveEventsHubTest, AnUnreadableRemoteCalendarKeepsTheBuiltInOne) {
  events_->jsonData.eventDataOverride = {Override("BuiltIn", "03/01/2026 10:00:00", "03/02/2026 10:00:00")};
  Start();
  progressiontest::FakeRemote remote;
  // The text cannot be parsed, so the read fails before anything of the calendar is replaced.
  remote.texts["events_config"] = "{not json";
  EventRemoteConfigSettings holder;
  holder.SetNewDataFlag(remote);
  events_->HandleEventsRemoteConfig(&holder, remote.get());
  EXPECT_TRUE(log_.Contains("[Remote Config] Using default settings for events_config."));
  ASSERT_EQ(events_->jsonData.eventDataOverride.size(), 1u);

  remote.texts["events_config"] =
      R"({"eventDataOverride":[{"name":"Remote","startTimeString":"03/05/2026 10:00:00","endTimeString":"03/06/2026 10:00:00"}]})";
  // The holder has to be told about the changed text before it can be applied.
  holder.SetNewDataFlag(remote);
  events_->HandleEventsRemoteConfig(&holder, remote.get());
  // The remote list replaces the built-in one and is not added to it, so the size is still 1.
  ASSERT_EQ(events_->jsonData.eventDataOverride.size(), 1u);
  EXPECT_EQ(events_->jsonData.eventDataOverride[0].name, "Remote");
  EXPECT_EQ(events_->jsonData.eventDataOverride[0].StartTime1(), At(2026, 3, 5, 10));
}

// ---- the button and popup ----

class EventWidgetsTest : public LiveEventsHubTest {
 protected:
  // Builds the button and popup from bare objects with just the parts the cases need. The two
  // refer to each other, so both exist before either link is made, and the links are set before
  // StartAll initializes them.
  void SetUp() override {
    LiveEventsHubTest::SetUp();
    buttonObject_ = scene().CreateGameObject("EventButton");
    button_ = buttonObject_->AddComponent<EventButtonUI>();
    button_->time.Reset(scene().CreateGameObject("Time", &buttonObject_->transform())->AddComponent<platform::Text>());
    popupObject_ = scene().CreateGameObject("EventPopup");
    popup_ = popupObject_->AddComponent<EventPopupUI>();
    popup_->time.Reset(scene().CreateGameObject("PopupTime", &popupObject_->transform())->AddComponent<platform::Text>());
    popup_->title.Reset(scene().CreateGameObject("Title", &popupObject_->transform())->AddComponent<platform::Text>());
    popup_->window.Reset(scene().CreateGameObject("Window", &popupObject_->transform()));
    popup_->closeButton.Reset(scene().CreateGameObject("Close", &popupObject_->transform())->AddComponent<platform::Button>());
    popup_->eventButton.Reset(button_);
    popup_->tutorialActive = [this] { return tutorial_; };
    button_->popup.Reset(popup_);
  }
  // The widgets are initialized before the scheduler starts, because events that are already due
  // start within Start() and the widgets have to hear it.
  void StartAll() {
    button_->Initialize(hub_);
    popup_->Initialize(hub_);
    Start();
  }
  // Read through the popup's link at each call, so a case can end the tutorial half way.
  bool tutorial_ = false;
  platform::GameObject* buttonObject_ = nullptr;
  platform::GameObject* popupObject_ = nullptr;
  EventButtonUI* button_ = nullptr;
  EventPopupUI* popup_ = nullptr;
};

TEST_F(EventWidgetsTest, CountdownTextsUseDaysOnlyAboveOneWholeDay) {
  StartAll();
  button_->timeTextDays = "{0}d {1}h";
  button_->timeTextHours = "{0}:{1}";
  // 53 hours are 2 days and 5 hours. Exactly 24 hours still use the hours format and read 24:00,
  // and a time that has already passed shows zeros, never a minus sign.
  struct Case { platform::TimeSpan left; const char* text; } cases[] = {
      {hours(53), "2d 05h"}, {hours(23) + minutes(4), "23:04"}, {hours(24), "24:00"}, {-minutes(5), "00:00"}};
  for (const Case& c : cases) EXPECT_EQ(button_->FormatRemaining(c.left), c.text);
  // A format the content got wrong shows the numbers plainly.
  button_->timeTextHours = "{0}:{5}";
  EXPECT_EQ(button_->FormatRemaining(hours(3)), "03 00");
}

TEST_F(EventWidgetsTest, APopupOpensOncePerOccurrenceAndNotDuringATutorial) {
  const DateTime now = Now();
  auto text = [](DateTime d) { return d.ToString(EventData::kDateFormat); };
  events_->jsonData.eventDataOverride = {Override("Fest", text(now.AddHours(-1)).c_str(), text(now.AddHours(1)).c_str())};
  // Set before the start, since the event is due at once and would open the popup in the first
  // frame.
  tutorial_ = true;
  StartAll();
  Step();
  ASSERT_EQ(events_->activeEvents.size(), 1u);
  EXPECT_TRUE(buttonObject_->activeSelf());      // the button still shows it
  EXPECT_FALSE(popup_->isOpen);                  // the tutorial blocks the popup
  tutorial_ = false;
  // Opened by hand, as a tap on the button would do; the popup did not open by itself when the
  // tutorial ended.
  popup_->Open();
  EXPECT_TRUE(popup_->isOpen);
  EXPECT_EQ(popup_->LastShownEventName(), "Fest");
  // Closing the popup of a running event counts as taking part in it.
  popup_->closeButton->onClick.Invoke();
  EXPECT_EQ(events_->InteractedEventsCount(), 1);
  // The same occurrence starting again (a restart) does not open it by itself.
  popup_->OnEventStarted(events_->activeEvents.at(EventTypes::MainWorldEvent));
  EXPECT_FALSE(popup_->isOpen);
}

TEST_F(EventWidgetsTest, TwoEventsRunningAtOnceOpenThePopupOnceEachAndNotAgainAfterARestart) {
  const DateTime now = Now();
  auto text = [](DateTime d) { return d.ToString(EventData::kDateFormat); };
  // Two slots are used because a slot runs one event at a time. Both windows are already open when
  // the scheduler starts.
  events_->jsonData.eventDataOverride = {
      Override("Fest", text(now.AddHours(-1)).c_str(), text(now.AddHours(5)).c_str()),
      Override("Rush", text(now.AddHours(-2)).c_str(), text(now.AddHours(5)).c_str(), EventTypes::EventType2)};
  StartAll();
  Step();
  ASSERT_EQ(events_->activeEvents.size(), 2u);
  // The first to start is shown; the second waits instead of replacing it.
  ASSERT_TRUE(popup_->isOpen);
  // Which of the two comes first is left open; the case only needs the other one to follow.
  const std::string first = popup_->title->text;
  EXPECT_EQ(popup_->currentEvent.name, first);
  popup_->closeButton->onClick.Invoke();
  // Closing takes some frames, and the waiting event opens after that.
  Step(30);  // past the hide
  ASSERT_TRUE(popup_->isOpen) << "the other running event opens after the first is closed";
  EXPECT_NE(popup_->title->text, first);
  popup_->closeButton->onClick.Invoke();
  Step(30);
  EXPECT_FALSE(popup_->isOpen);
  // Each event is counted at its own close, so opening one after the other loses neither.
  EXPECT_EQ(events_->InteractedEventsCount(), 2);
  // Both start again (a restart): the popup opens for neither.
  for (EventTypes slot : qv::kAllEventTypes) {
    // at() would throw for an empty slot; both are filled here, as the size check above has made
    // sure.
    popup_->OnEventStarted(events_->activeEvents.at(slot));
    Step(30);
    EXPECT_FALSE(popup_->isOpen);
  }
}

TEST_F(EventWidgetsTest, ClosingAnUpcomingOrEndedEventsPopupCountsNothing) {
  StartAll();
  EventData soon = Override("Soon", "03/02/2026 10:00:00", "03/03/2026 10:00:00");
  // The widgets are called directly, so this case does not depend on the clock or on the
  // scheduler.
  button_->OnEventUpcoming(soon);
  popup_->OnEventUpcoming(soon);
  EXPECT_EQ(button_->currentEventStatus, EventButtonUI::EventStatus::Upcoming);
  // rfind with position 0 finds the prefix only at the start of the text, so this is a starts-with
  // check.
  EXPECT_EQ(button_->TimeText().rfind(button_->upcomingPrefix, 0), 0u);
  popup_->Open();
  // The player has seen the event but it is not running yet, so closing the popup is no
  // participation.
  popup_->Close();
  EXPECT_EQ(events_->InteractedEventsCount(), 0);

  EventData running = Override("Running", "02/28/2026 10:00:00", "03/03/2026 10:00:00");
  popup_->OnEventStarted(running);
  ASSERT_TRUE(popup_->isOpen);
  // The end of the event closes the popup by itself. That is not the player's doing and must not
  // be counted.
  popup_->OnEventEnded(running);
  EXPECT_FALSE(popup_->isOpen);
  EXPECT_EQ(events_->InteractedEventsCount(), 0);
  button_->OnEventEnded(running);
  // With nothing running or announced, the button is hidden as well.
  EXPECT_FALSE(buttonObject_->activeSelf());
}

// ---- the designer ----

TEST(EventCalendarDesigner, AMonthStartingOnSundayFillsItsFirstRowFromTheSeventhCell) {
  EventSettings designer;
  // The repeating days are created before the month, which is laid out from them.
  designer.repeatingSettings.CreateData();
  // The day in the middle of the month does not matter; the view covers the whole month it lies
  // in.
  designer.ReferenceDate = DateTime(2023, 1, 15);  // 1 January 2023 is a Sunday
  designer.CreateData();
  EXPECT_EQ(designer.currentMonth, "January 2023");
  // Weeks begin on Monday and cells count from 1, so Sunday is the seventh cell and the six before
  // it are empty.
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(designer.CellNumber(i).isvalid) << i;
  ASSERT_TRUE(designer.CellNumber(7).isvalid);
  EXPECT_EQ(designer.CellNumber(7).day->Day(), 1);
  // DayList counts from 0, so its entry 6 belongs to cell 7.
  EXPECT_EQ(designer.DayList[6], "1/1/2023");
  // With six empty cells in front, day d is in cell d + 6: the 31st is in cell 37 and the next
  // cell is empty again.
  EXPECT_EQ(designer.CellNumber(37).day->Day(), 31);
  EXPECT_FALSE(designer.CellNumber(38).isvalid);
}

TEST(EventCalendarDesigner, January2018ShowsNothingCarriedOverFromBeforeTheCycle) {
  EventSettings designer;
  designer.repeatingSettings.CreateDataFromList({Day(27, {Repeating("Wrap", 27, 20, 2, 6)})});
  designer.ReferenceDate = DateTime(2018, 1, 10);
  designer.CreateData();
  // 2 January holds nothing: December 2017's occurrence would lie before the reference date.
  EXPECT_TRUE(designer.CellNumber(2).eventData.empty());
  // 1 January 2018 is a Monday, so in this month the cell number equals the day.
  EXPECT_EQ(designer.CellNumber(2).day->Day(), 2);
  // 27 January holds the cycle's own occurrence.
  EXPECT_EQ(designer.CellNumber(27).eventData.size(), 1u);
  // The second cycle begins on 29 January, so its day 27 is 24 February and the end on day 2 is 27
  // February.
  designer.NextMonth();
  EXPECT_EQ(designer.currentMonth, "February 2018");
  // February starts on a Thursday (cell 4); the next cycle's occurrence runs
  // from 24 February (cell 27) to 27 February, in the cycle after.
  EXPECT_EQ(designer.CellNumber(4).day->Day(), 1);
  // The first cycle's occurrence ended on 30 January and leaves nothing on 1 February.
  EXPECT_TRUE(designer.CellNumber(4).eventData.empty());
  // Day d of February is in cell d + 3, so 24 to 27 February are cells 27 to 30, and each of them
  // shows the event.
  for (int cell = 27; cell <= 30; ++cell) EXPECT_EQ(designer.CellNumber(cell).eventData.size(), 1u) << cell;
  EXPECT_TRUE(designer.CellNumber(31).eventData.empty());
}

TEST(EventCalendarDesigner, ExportListsDaysAscendingAndOneOffEventsAreCreatedOnTheirDay) {
  EventSettings designer;
  // Day 8 is given before day 2, so the ascending order in the export is the designer's own work.
  designer.repeatingSettings.CreateDataFromList({Day(8, {Repeating("Eight", 8, 1, 8, 2)}),
                                                  Day(2, {Repeating("Two", 2, 1, 2, 2)})});
  designer.SelectDate(DateTime(2026, 5, 20));
  EventDataCollection* cell = designer.SelectedSettings();
  ASSERT_NE(cell, nullptr);
  // The returned pointer leads to the event inside the designer; the edits below show up in the
  // export for that reason.
  EventData* created = cell->CreateEventData(designer);
  ASSERT_NE(created, nullptr);
  created->name = "Sale";
  // The start day comes from the selected date and the hour from this value: 9.5 is 09:30.
  created->StartTime = 9.5f;
  // Picking a date here sets the end of the event, day and hour together.
  created->DatePicked(DateTime(2026, 5, 22).AddHours(18));
  const JsonEventData exported = designer.Export();
  ASSERT_EQ(exported.eventDataRepeating.size(), 2u);
  EXPECT_EQ(exported.eventDataRepeating[0].day, 2);
  EXPECT_EQ(exported.eventDataRepeating[1].day, 8);
  ASSERT_EQ(exported.eventDataOverride.size(), 1u);
  EXPECT_EQ(exported.eventDataOverride[0].startTimeString, "05/20/2026 09:30:00");
  EXPECT_EQ(exported.eventDataOverride[0].endTimeString, "05/22/2026 18:00:00");
  // Exporting leaves the designer's own data alone, so the selected day still holds its event.
  EXPECT_EQ(designer.SelectedSettings()->eventData.size(), 1u);

  // An event across the new year shows in both months.
  const std::vector<EventData> newYear{Override("NewYear", "12/30/2026 00:00:00", "01/02/2027 00:00:00")};
  // The event runs from 30 December to 2 January. It belongs to each month it touches and not just
  // to the one it starts in, while February stays empty.
  EXPECT_EQ(ext::GetEventDataForMonth(newYear, 2026, 12).size(), 1u);
  EXPECT_EQ(ext::GetEventDataForMonth(newYear, 2027, 1).size(), 1u);
  EXPECT_TRUE(ext::GetEventDataForMonth(newYear, 2027, 2).empty());
}

}  // namespace
