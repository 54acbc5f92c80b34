// The offer service, its timeline and the reward manager: expiry on the
// trusted clock, the stored offer and timeline read back only as known
// types, the remote payload's refusals, and the order rewards are handed out.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ServicesFixtures.h"
#include "screens/OfferStartPackUI.h"
#include "services/offers/OfferController.h"
#include "services/offers/OfferSettings.h"
#include "services/offers/RewardManager.h"
#include "support/SceneFixture.h"

namespace {

using platform::DateTime;
using platform::DateTimeKind;
using qv::GameOfferDefinition;
using qv::OfferAvailabilityState;
using qv::OfferController;

// One hour in ticks of 100 nanoseconds: 3600 seconds times 10,000,000. The 64-bit type matters,
// because the product with an int number of hours would not fit in 32 bits.
constexpr std::int64_t kHour = 36000000000LL;

qv::RewardDefinition Reward(const std::string& id, int amount) {
  qv::RewardDefinition reward;
  reward.handlerID = id;
  reward.amount = amount;
  return reward;
}

// Builds an offer with three rewards, two of currency and one lootbox. The default of 72 hours
// sets the expiry dates used in the tests below.
GameOfferDefinition Offer(const std::string& name, bool timed = true, int hours = 72) {
  GameOfferDefinition offer;
  offer.name = name;
  offer.timed = timed;
  offer.duration.ticks = hours * kHour;
  offer.currencyRewards = {Reward("hard", 100), Reward("soft", 5000)};
  qv::LootboxRewardDefinition box;
  box.handlerID = "lootbox";
  box.amount = 1;
  box.lootboxId = "HC_LargBox";
  offer.lootboxRewards = {box};
  return offer;
}

// A controller on a clock the test moves, with its parts handed in.
struct ClockedOffers {
  // Tests assign this to move time. The controller reads it through the clock function, so the new
  // time applies to the next call without any notice.
  DateTime now{2026, 3, 1, 10, 0, 0, DateTimeKind::Utc};
  OfferController offers;
  // The clock captures this and the timeline keeps the address of offers, so an instance must stay
  // where it was built and not be copied or moved.
  ClockedOffers() {
    offers.clock = [this] { return now; };
    offers.Initialize(std::make_unique<qv::OfferTimelineController>(&offers, false), nullptr);
  }
};

TEST(OfferControllerTest, ATimedOfferIsAvailableUntilItsDurationEndsThenExpiring) {
  ClockedOffers c;
  EXPECT_EQ(c.offers.CheckCurrentOfferAvailabilityState(), OfferAvailabilityState::None);
  c.offers.CreateOffer(Offer("Start Pack"));
  struct Case {
    DateTime at;
    OfferAvailabilityState state;
  };
  // Created on 1 March at 10:00 with 72 hours, the offer ends on 4 March at 10:00. One second
  // earlier it is still available; at the exact end it is already expiring, so the end is not part
  // of the offer's time.
  const Case cases[] = {
      {DateTime(2026, 3, 1, 10, 0, 0, DateTimeKind::Utc), OfferAvailabilityState::Available},
      {DateTime(2026, 3, 4, 9, 59, 59, DateTimeKind::Utc), OfferAvailabilityState::Available},
      {DateTime(2026, 3, 4, 10, 0, 0, DateTimeKind::Utc), OfferAvailabilityState::Expiring},
      {DateTime(2026, 3, 9, 0, 0, 0, DateTimeKind::Utc), OfferAvailabilityState::Expiring},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.at.ToString("o"));
    c.now = k.at;
    EXPECT_EQ(c.offers.CheckCurrentOfferAvailabilityState(), k.state);
  }
  c.now = DateTime(2026, 3, 4, 9, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(c.offers.CurrentOffer->RemainingTime(c.now), platform::TimeSpan(kHour));

  // An untimed offer ignores its duration: decades later it is still available, and its remaining
  // time is the largest span instead of a negative one.
  c.offers.CreateOffer(Offer("Forever", false));
  c.now = DateTime(2099, 1, 1, DateTimeKind::Utc);
  EXPECT_EQ(c.offers.CheckCurrentOfferAvailabilityState(), OfferAvailabilityState::Available);
  EXPECT_EQ(c.offers.CurrentOffer->RemainingTime(c.now), platform::TimeSpan::max());
}

TEST(OfferControllerTest, CreatingReplacesWithoutADiscardAndDiscardingAnnouncesTheOldOffer) {
  ClockedOffers c;
  std::vector<std::string> updates, discards;
  // The offer passed to a listener may be null, which both listeners record as "none".
  c.offers.OnOfferInfoUpdated.AddListener(
      [&](const qv::OfferState* s) { updates.push_back(s ? s->definition->name : "none"); });
  c.offers.OnOfferDiscarded.AddListener(
      [&](const qv::OfferState* s) { discards.push_back(s ? s->definition->name : "none"); });
  // B takes the place of A without A appearing among the discards, so a listener can't count on a
  // discard for every offer that goes away.
  c.offers.CreateOffer(Offer("A"));
  c.offers.CreateOffer(Offer("B"));
  c.offers.DiscardCurrentOffer();
  // By now there is no current offer. The discard is still announced, with null, which gives the
  // second entry.
  c.offers.DiscardLastChanceOpportunity();
  EXPECT_EQ(updates, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(discards, (std::vector<std::string>{"B", "none"}));
  EXPECT_FALSE(c.offers.CurrentOffer);
  c.offers.Disable();
  c.offers.CreateOffer(Offer("C"));
  EXPECT_EQ(updates.size(), 2u) << "a disabled service has no listeners left";
}

TEST(OfferControllerTest, ATimelineOfThreeActivatedFourTimesGivesOneTwoThreeOne) {
  testsupport::LogCapture log;
  ClockedOffers c;
  // Activating without a timeline and setting up a null one are logged and otherwise ignored, so
  // the controller is still usable for the rest of the test.
  c.offers.ActivateNextOfferInTimeline();
  EXPECT_TRUE(log.Contains("[Offer Timeline] There is no active timeline."));
  c.offers.SetupNewOfferTimeline(nullptr);
  EXPECT_TRUE(log.Contains("There was no offer timeline given."));

  qv::OfferTimeline timeline;
  timeline.timelineID = "spring";
  for (const char* name : {"1", "2", "3"})
    timeline.offers.push_back(std::make_shared<GameOfferDefinition>(Offer(name)));
  c.offers.SetupNewOfferTimeline(&timeline);
  std::vector<std::string> made;
  // Three offers and four activations: the fourth runs past the end and wraps to the first, so the
  // notice about starting over appears once.
  for (int i = 0; i < 4; ++i) {
    c.offers.ActivateNextOfferInTimeline();
    made.push_back(c.offers.CurrentOffer->definition->name);
  }
  EXPECT_EQ(made, (std::vector<std::string>{"1", "2", "3", "1"}));
  int startOvers = 0;
  for (const auto& line : log.lines())
    startOvers += line.text.find("Starting from the beginning.") != std::string::npos;
  EXPECT_EQ(startOvers, 1);

  // Timelines are compared by ID. This one is empty but carries the ID already in use, so it is
  // refused and the three offers remain.
  qv::OfferTimeline same;
  same.timelineID = "spring";
  c.offers.SetupNewOfferTimeline(&same);
  EXPECT_TRUE(log.Contains("[Timeline] Trying to replace a timeline with the same timeline."));
  EXPECT_EQ(c.offers.Timeline()->ActiveTimeline->offers.size(), 3u);
}

TEST(OfferControllerTest, TheStoredOfferAndTimelineReadBackAsTheyWere) {
  ClockedOffers saved;
  saved.offers.CreateOffer(Offer("Start Pack"));
  qv::OfferTimeline timeline;
  timeline.timelineID = "t";
  timeline.offers = {std::make_shared<GameOfferDefinition>(Offer("x")),
                     std::make_shared<GameOfferDefinition>(Offer("y", false))};
  // A stored position other than zero, so a loader that ignored it and fell back to the default
  // would be caught.
  timeline.currentIndex = 1;
  saved.offers.SetupNewOfferTimeline(&timeline);

  ClockedOffers loaded;
  loaded.offers.LoadGameData(1, saved.offers.GetSaveGameData());
  // Offer and timeline are saved as two separate records, so both have to be loaded.
  loaded.offers.Timeline()->LoadGameData(1, saved.offers.Timeline()->GetSaveGameData());
  ASSERT_TRUE(loaded.offers.CurrentOffer);
  // Equality leaves the rewards out, so this line alone would accept an offer that had lost them.
  // The reward count and the lootbox ID are checked separately below.
  EXPECT_TRUE(*loaded.offers.CurrentOffer->definition == *saved.offers.CurrentOffer->definition);
  EXPECT_EQ(loaded.offers.CurrentOffer->startTime, saved.now);
  auto* game = dynamic_cast<const GameOfferDefinition*>(loaded.offers.CurrentOffer->definition.get());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->Rewards().size(), 3u);
  EXPECT_EQ(game->lootboxRewards.at(0).lootboxId, "HC_LargBox");
  const auto& back = loaded.offers.Timeline()->ActiveTimeline;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->timelineID, "t");
  ASSERT_EQ(back->offers.size(), 2u);
  EXPECT_FALSE(back->offers[1]->timed);
  EXPECT_EQ(back->currentIndex, 1);

  saved.offers.DiscardCurrentOffer();
  // Loads over a controller that already has an offer: the stored null must clear it, not leave
  // the old one in place.
  loaded.offers.LoadGameData(1, saved.offers.GetSaveGameData());
  EXPECT_FALSE(loaded.offers.CurrentOffer) << "no offer is stored as null";
}

// The stored text names its own type, and only names on a fixed list are turned into objects.
// Adding an offer type therefore means adding it to that list, and changing the expected list
// here.
TEST(OfferControllerTest, StoredTextBecomesOnlyAKnownOfferType) {
  const std::string fields =
      R"("name": "Pack", "timed": true, "duration": 36000000000, "currencyRewards": [{"handlerID": "hard", "amount": 5}])";
  struct Case {
    std::string what;
    std::string offerText;  // the definition's JSON
    bool reads;
  };
  // The rows share valid fields and differ in the type, so a refusal can only come from the type.
  // The last row turns this round, with a known type and a bad field.
  const Case cases[] = {
      {"the game's type", "{\"$type\": \"GameOfferDefinition\", " + fields + "}", true},
      {"a type the game does not have", "{\"$type\": \"System.Diagnostics.Process\", " + fields + "}", false},
      {"an assembly-qualified name", "{\"$type\": \"qv.GameOfferDefinition, Assembly-CSharp\", " + fields + "}", false},
      {"no type", "{" + fields + "}", false},
      {"a type that is not text", "{\"$type\": 7, " + fields + "}", false},
      {"a field of the wrong type", R"({"$type": "GameOfferDefinition", "name": 3})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::LogCapture log;
    ClockedOffers loaded;
    loaded.offers.LoadGameData(1, R"({"definition": )" + c.offerText +
                                      R"(, "startTime": "2026-03-01T10:00:00.0000000Z"})");
    EXPECT_EQ(loaded.offers.CurrentOffer.has_value(), c.reads);
    // Checks the reader directly as well as through loading, so that both agree on what is
    // accepted.
    EXPECT_EQ(OfferController::ReadDefinition(c.offerText, "test") != nullptr, c.reads);
  }
  EXPECT_EQ(OfferController::KnownDefinitionTypes(), (std::vector<std::string>{"GameOfferDefinition"}));

  ClockedOffers damaged;
  // The last text has a known type but no start time, and a timed offer can't be judged without
  // one. The others are broken, of the wrong kind or empty. None may throw or leave an offer
  // behind.
  for (const char* text : {"{", "[]", "null", "", R"({"definition": {"$type": "GameOfferDefinition", "name": "P"}})"}) {
    SCOPED_TRACE(text);
    damaged.offers.LoadGameData(1, std::string(text));
    EXPECT_FALSE(damaged.offers.CurrentOffer);
  }
}

TEST(OfferControllerTest, AStoredTimelineIndexOutsideTheListStartsFromTheFirstOffer) {
  const std::string offers =
      R"([{"$type": "GameOfferDefinition", "name": "a", "currencyRewards": [{"handlerID": "hard", "amount": 1}]},
          {"$type": "GameOfferDefinition", "name": "b", "currencyRewards": [{"handlerID": "hard", "amount": 1}]},
          {"$type": "Evil", "name": "c"}])";
  struct Case {
    int storedIndex;
    std::string next;
  };
  // The unknown third entry is left out, so the list holds two.
  const Case cases[] = {{0, "a"}, {1, "b"}, {2, "a"}, {-1, "a"}, {-7, "a"}, {99, "a"}, {-2147483647, "a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedIndex);
    ClockedOffers loaded;
    loaded.offers.Timeline()->LoadGameData(
        1, R"({"timelineID": "t", "offers": )" + offers + R"(, "currentIndex": )" +
               std::to_string(c.storedIndex) + "}");
    ASSERT_TRUE(loaded.offers.Timeline()->ActiveTimeline);
    EXPECT_EQ(loaded.offers.Timeline()->ActiveTimeline->offers.size(), 2u);
    // Activating uses the stored index itself, not the one after it: a stored 1 gives "b".
    loaded.offers.ActivateNextOfferInTimeline();
    ASSERT_TRUE(loaded.offers.CurrentOffer);
    EXPECT_EQ(loaded.offers.CurrentOffer->definition->name, c.next);
  }
}

TEST(OfferDefinitionTest, EqualDefinitionsHashAlike) {
  const GameOfferDefinition base = Offer("Pack");
  GameOfferDefinition otherRewards = base;
  otherRewards.currencyRewards = {Reward("soft", 1)};
  GameOfferDefinition otherName = base;
  otherName.name = "Other";
  GameOfferDefinition otherDuration = base;
  // A single tick, the smallest possible difference, must already make two offers unequal.
  otherDuration.duration.ticks += 1;
  GameOfferDefinition untimed = base;
  untimed.timed = false;

  EXPECT_TRUE(base == otherRewards) << "rewards are not part of an offer's identity";
  EXPECT_EQ(base.GetHashCode(), otherRewards.GetHashCode());
  for (const GameOfferDefinition* different : std::initializer_list<const GameOfferDefinition*>{&otherName, &otherDuration, &untimed})
    EXPECT_FALSE(base == *different);

  // The set holds references, so the definitions above must outlive it. Hash and equality are
  // those of the base class, as for code that knows offers only as OfferDefinition.
  std::unordered_set<std::reference_wrapper<const qv::OfferDefinition>, std::hash<qv::OfferDefinition>,
                     std::equal_to<qv::OfferDefinition>>
      set;
  for (const GameOfferDefinition* d : std::initializer_list<const GameOfferDefinition*>{
           &base, &otherRewards, &otherName, &otherDuration, &untimed})
    set.insert(*d);
  // Five go in and four remain, because the offer with other rewards equals the base one. If equal
  // offers had different hashes, the set could keep both.
  EXPECT_EQ(set.size(), 4u);
}

TEST(OfferPayloadTest, ThePayloadIsRefusedForAnUnknownLootboxOrAnAmountBelowOne) {
  const std::vector<std::string> known = {"HC_LargBox", "SC_SmalBox"};
  // Puts the given reward fields into a payload with one definition that is otherwise complete, so
  // the rewards alone decide whether it is accepted.
  auto payload = [](const std::string& rewards) {
    return R"({"startPackOfferValueMultiplier": 4, "offerDefinitions": [{"name": "Pack", "timed": true,
               "duration": 36000000000, )" + rewards + "}]}";
  };
  struct Case {
    std::string what;
    std::string text;
    bool applied;
  };
  // A missing amount or lootbox ID is refused just like a bad one. One bad reward rejects the
  // whole payload, and the authored offers stay in use.
  const Case cases[] = {
      {"sane", payload(R"("currencyRewards": [{"handlerID": "hard", "amount": 10}], "lootboxRewards": [{"handlerID": "lootbox", "amount": 1, "lootboxId": "HC_LargBox"}])"), true},
      {"an unknown lootbox", payload(R"("lootboxRewards": [{"handlerID": "lootbox", "amount": 1, "lootboxId": "NoSuchBox"}])"), false},
      {"no lootbox id", payload(R"("lootboxRewards": [{"handlerID": "lootbox", "amount": 1}])"), false},
      {"no lootbox amount", payload(R"("lootboxRewards": [{"handlerID": "lootbox", "lootboxId": "HC_LargBox"}])"), false},
      {"zero gems", payload(R"("currencyRewards": [{"handlerID": "hard", "amount": 0}])"), false},
      {"negative coins", payload(R"("currencyRewards": [{"handlerID": "soft", "amount": -5000}])"), false},
      {"no definitions", R"({"startPackOfferValueMultiplier": 4, "offerDefinitions": []})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::LogCapture log;
    servicestest::TextController controller;
    controller.texts["offers_config"] = c.text;
    qv::OfferSettings settings;
    settings.offerDefinitions = {Offer("Authored")};
    qv::OfferRemoteConfigSettings holder;
    holder.SetNewDataFlag(controller);
    settings.HandleItemRemoteSettings(&holder, &controller, known);
    // The notice about default settings must appear exactly when the payload is refused, so a
    // rejected configuration leaves a trace in the log.
    EXPECT_EQ(log.Contains("[Remote Config] Using default settings for offers_config."), !c.applied);
    ASSERT_EQ(settings.offerDefinitions.size(), 1u) << "an empty list never replaces the authored one";
    // Accepted and refused cases both end with one offer, so the name tells which of the two it
    // is.
    EXPECT_EQ(settings.offerDefinitions[0].name, c.applied ? "Pack" : "Authored");
  }
}

// A handler that records what it is handed.
struct Recorder : qv::IRewardHandler {
  std::vector<std::string> ids;
  // Not owned. Recorders share one list, so it shows the order of rewards across handlers, and it
  // must outlive them.
  std::vector<std::string>* seen;
  std::string name;
  Recorder(std::vector<std::string> i, std::vector<std::string>* s, std::string n)
      : ids(std::move(i)), seen(s), name(std::move(n)) {}
  std::vector<std::string> handlerID() const override { return ids; }
  void ConsumeReward(const qv::RewardDefinition& reward) override {
    // Writes handler, reward ID and amount, for example "second:c:3".
    seen->push_back(name + ":" + reward.handlerID + ":" + std::to_string(reward.amount));
  }
  std::string Describe() const override { return name; }
};

TEST(RewardManagerTest, RewardsGoToTheirHandlersLastFirstAndClashesKeepTheFirstHandler) {
  testsupport::LogCapture log;
  std::vector<std::string> seen;
  qv::RewardManager manager;
  Recorder first({"a", "b"}, &seen, "first");
  // Refusal goes by ID, not by handler: "b" is taken and the empty ID is invalid, yet "c" is still
  // registered for this handler.
  Recorder second({"b", "c", ""}, &seen, "second");
  manager.RegisterRewardHandler(&first);
  manager.RegisterRewardHandler(&second);
  EXPECT_TRUE(log.Contains("[Reward] Reward handler with the same ID already registered. Will not register this handler, second"));
  EXPECT_TRUE(log.Contains("[Reward] Failed to register second, handler has empty ID"));
  EXPECT_EQ(manager.Handlers().at("b"), &first);
  EXPECT_EQ(manager.Handlers().at("c"), &second);

  const qv::RewardDefinition r1 = Reward("a", 1), r2 = Reward("b", 2), r3 = Reward("c", 3),
                             stray = Reward("zzz", 4), blank = Reward("", 5);
  // The list is walked from the end, so "c" is paid before "b" and "a". The null, the unknown ID
  // and the blank ID all come up before the last reward is paid, which shows that a bad entry is
  // skipped and does not stop the rest.
  const std::vector<const qv::RewardDefinition*> list = {&r1, &r2, nullptr, &r3, &stray, &blank};
  manager.DistributeReward(&list);
  EXPECT_EQ(seen, (std::vector<std::string>{"second:c:3", "first:b:2", "first:a:1"}));
  EXPECT_TRUE(log.Contains("[Reward] One of the rewards is NULL"));
  EXPECT_TRUE(log.Contains("[Reward] Missing reward handler ID: zzz"));
  EXPECT_TRUE(log.Contains("[Reward] Reward handler ID is null or empty. Not handing out rewards."));
  // The cast chooses the overload that takes a list, as a bare nullptr would not say which one is
  // meant.
  manager.DistributeReward(static_cast<const std::vector<const qv::RewardDefinition*>*>(nullptr));
  EXPECT_TRUE(log.Contains("[Reward] Reward is NULL"));

  // The second handler never won "b": taking it away leaves "b" with the first.
  manager.UnregisterRewardHandler(&second);
  EXPECT_TRUE(log.Contains("[Reward] Reward handler ID b was not registered, skipping removal."));
  EXPECT_EQ(manager.Handlers().count("c"), 0u);
  ASSERT_EQ(manager.Handlers().count("b"), 1u);
  // Removal has to compare the handler and not just the ID. Otherwise the second handler would
  // take "b" away from the first, which is still registered.
  EXPECT_EQ(manager.Handlers().at("b"), &first);

  Recorder none({}, &seen, "none");
  manager.RegisterRewardHandler(&none);
  EXPECT_TRUE(log.Contains("[Reward] Wont register none with Null or Empty IDs"));
  manager.RegisterRewardHandler(nullptr);
  EXPECT_TRUE(log.Contains("[Reward] Handler is NULL"));
  // Disabling drops the handlers that are still registered, here the first one with "a" and "b".
  manager.Disable();
  EXPECT_TRUE(manager.Handlers().empty());
}

TEST(OfferTimerTextTest, HoursAndMinutesUnderADayDaysAndHoursFromADayOn) {
  using std::chrono::hours;
  using std::chrono::minutes;
  using std::chrono::seconds;
  struct Case {
    platform::TimeSpan remaining;
    std::string card;
    std::string widget;
  };
  // Days are written without padding, hours and minutes with two digits. From 24 hours on the
  // minutes are dropped, so 27:05 reads 1 day and 03 hours. Smaller units are cut off, not
  // rounded: 23:59:59 stays at 23:59. A negative remainder shows as zero.
  const Case cases[] = {
      {hours(27) + minutes(5), "1D:03H", "1<size=80%>D </size>03<size=80%>H</size>"},
      {hours(5) + minutes(7), "05H:07M", "05<size=80%>H </size>07<size=80%>M</size>"},
      {hours(24), "1D:00H", "1<size=80%>D </size>00<size=80%>H</size>"},
      {hours(23) + minutes(59) + seconds(59), "23H:59M", "23<size=80%>H </size>59<size=80%>M</size>"},
      {std::chrono::milliseconds(900), "00H:00M", "00<size=80%>H </size>00<size=80%>M</size>"},
      {-hours(3), "00H:00M", "00<size=80%>H </size>00<size=80%>M</size>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // The first format is used under a day and the second from a day on. Card and widget differ
    // only in these formats, so the same numbers must appear in both.
    EXPECT_EQ(qv::OfferStartPackUI::TimerText(c.remaining, "{0}H:{1}M", "{0}D:{1}H"), c.card);
    EXPECT_EQ(qv::OfferStartPackUI::TimerText(c.remaining, "{0}<size=80%>H </size>{1}<size=80%>M</size>",
                                              "{0}<size=80%>D </size>{1}<size=80%>H</size>"),
              c.widget);
  }
}

}  // namespace
