// The whole game played headless by its autoplay pilot, as a launched
// process: seeded sessions replay exactly, the save folder keeps what the
// runs earned and a later launch goes on from it, and a session killed at any
// moment leaves a save that loads with no item lost or doubled.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/CustomSaveHandler.h"
#include "core/SaveStoreSettings.h"
#include "core/SettingsFile.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/RecycleController.h"
#include "items/PendingLoot.h"
#include "platform/assets/ContentRoot.h"
#include "platform/crypto/Base64.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"
#include "progression/CurrencyController.h"
#include "progression/KeyController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PlayerLevelController.h"
#include "run/RunController.h"
#include "support/Outbox.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) /
                       ("gaterun-autoplay-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  return dir;
}

std::vector<std::string> Arguments(const fs::path& saves, int runs, int seed) {
  return {"--headless", "--autoplay", "--runs", std::to_string(runs), "--seed",
          std::to_string(seed), "--content", GATERUN_SOURCE_DIR "/content",
          "--save-dir", saves.string()};
}

// A session of finished runs, one of them the first run with its tutorial.
constexpr int kReportRuns = 3;
constexpr int kReportSeed = 5;

struct Session {
  int exitCode = -1;
  std::vector<std::string> runLines;
  std::string sessionLine;
  std::string output;
};

Session Autoplay(const fs::path& saves, int runs, int seed) {
  setenv("TZ", "XYZ-4", 1);
  const testsupport::ToolRun launch = testsupport::RunTool("gaterun", Arguments(saves, runs, seed));
  Session s;
  s.exitCode = launch.exitCode;
  s.output = launch.output;
  std::istringstream in(launch.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"run\":", 0) == 0) s.runLines.push_back(line);
    if (line.rfind("autoplay: ", 0) == 0) s.sessionLine = line;
  }
  return s;
}

// The line without its session-specific parts, for comparing runs.
std::string Field(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const size_t at = line.find(tag);
  if (at == std::string::npos) return {};
  const size_t from = at + tag.size();
  size_t to = from;
  int depth = 0;
  for (; to < line.size(); ++to) {
    if (line[to] == '[') ++depth;
    if (line[to] == ']') --depth;
    if (depth == 0 && (line[to] == ',' || line[to] == '}')) break;
  }
  return line.substr(from, to - from);
}

// The save folder as the game's own store reads it.
class SaveFolder {
 public:
  explicit SaveFolder(const fs::path& saves) : prefs_(saves / "preferences.sqlite") {
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    qv::SaveStoreSettings settings;
    EXPECT_TRUE(qv::ReadSettingsFile(settings, "settings/SaveStoreSettings.json"));
    store_ = std::make_unique<qv::CustomSaveHandler>(settings);
    store_->SetDevicePreferences(&prefs_);
    store_->Initialize(nullptr);
  }

  // Every record the game keeps progress in; a stored text that does not
  // decode is a failure.
  template <class T>
  std::optional<T> Read(const char* key) {
    qv::ObjectRead<T> read = store_->ReadObject<T>(key);
    EXPECT_FALSE(read.Unreadable()) << key << ": " << read.error;
    EXPECT_FALSE(read.partial) << key << ": " << read.error;
    return read.value;
  }

 private:
  platform::Preferences prefs_;
  std::unique_ptr<qv::CustomSaveHandler> store_;
};

struct Progress {
  double coins = 0;
  int gems = 0;
  int level = 0;
  int experience = 0;
  int keys = 0;
  int runCount = -1;
  std::map<std::string, int> inventory;  // an item's fields -> how many
  std::map<std::string, int> pending;
  std::map<std::string, int> equipped;
  int withUpgrade = 0;  // items that grant an in-run upgrade
  int upgradesBought = 0;
  int recycleTarget = 0;
  int recycleAmount = 0;
};

int Count(const std::map<std::string, int>& items, const std::string& key) {
  const auto it = items.find(key);
  return it == items.end() ? 0 : it->second;
}

std::string ItemKey(const qv::EquipableItemData& item) {
  std::string key = item.name + "|" + std::to_string(item.itemScore) + "|" +
                    std::to_string(static_cast<int>(item.slot)) + "|" +
                    std::to_string(static_cast<int>(item.rarity));
  for (const auto& stat : item.stats)
    key += "|" + std::to_string(static_cast<int>(stat.statCatagory)) + "." +
           std::to_string(static_cast<int>(stat.statType)) + ":" + std::to_string(stat.rank);
  return key;
}

Progress ReadProgress(const fs::path& saves) {
  SaveFolder folder(saves);
  Progress p;
  if (auto wallet = folder.Read<qv::CurrencyState>(qv::CurrencyController::persistedFieldName)) {
    qv::BigValue coins = wallet->softCurrency.Current();
    coins.Value();  // normalised: mantissa times ten to the exponent
    p.coins = coins.CoreValue() * std::pow(10.0, static_cast<double>(coins.CoreExponent()));
    p.gems = wallet->hardCurrency.Current();
  }
  if (auto level = folder.Read<qv::PlayerLevelData>(qv::PlayerLevelController::persistedFieldName)) {
    p.level = level->currentLevel;
    p.experience = level->currentExperience;
  }
  if (auto keys = folder.Read<qv::KeySaveData>(qv::KeyController::persistedFieldName))
    p.keys = keys->currentKeys;
  if (auto run = folder.Read<qv::RunState>(qv::RunController::PersistedKey))
    p.runCount = run->currentRunCount;
  if (auto inventory = folder.Read<qv::InvertoryState>(qv::InventoryController::persistedFieldName))
    for (const auto& [slot, items] : inventory->items)
      for (const qv::ItemPtr& item : items)
        if (item) {
          ++p.inventory[ItemKey(*item)];
          p.withUpgrade += item->upgrade != qv::UpgradeType::None;
        }
  if (auto worn = folder.Read<qv::EquipmentData>(qv::EquipmentController::persistedFieldName))
    for (const auto& [slot, item] : worn->equipment)
      if (item) ++p.equipped[ItemKey(*item)];
  if (auto upgrades = folder.Read<qv::PermanentUpgradeSave>(qv::PermanentUpgradeController::persistedFieldName))
    p.upgradesBought = upgrades->upgraded;
  if (auto recycle = folder.Read<qv::RecycleState>(qv::RecycleController::persistedFieldName); recycle && recycle->progress) {
    p.recycleTarget = recycle->progress->currentTarget;
    p.recycleAmount = recycle->progress->currentAmount;
  }
  if (auto pending = folder.Read<qv::PendingLootState>(qv::PendingLoot::persistedFieldName))
    for (const qv::ItemPtr& item : pending->items)
      if (item) {
        ++p.pending[ItemKey(*item)];
        p.withUpgrade += item->upgrade != qv::UpgradeType::None;
      }
  return p;
}

int ScoreOf(const std::string& key) {
  const size_t from = key.find('|') + 1;
  return std::stoi(key.substr(from, key.find('|', from) - from));
}

// Nothing the earlier save held has gone but what the pilot spent: coins on
// permanent upgrades, items recycled. Held, pending and worn are one ledger,
// since the pilot equips and takes off.
void ExpectNothingLostButWhatThePilotSpent(const Progress& last, const Progress& now) {
  auto held = [](const Progress& p, const std::string& key) {
    return Count(p.inventory, key) + Count(p.pending, key) + Count(p.equipped, key);
  };
  std::map<std::string, int> before = last.inventory;
  for (const auto& [key, count] : last.pending) before[key] += count;
  for (const auto& [key, count] : last.equipped) before[key] += count;
  int goneScore = 0;
  for (const auto& [key, count] : before)
    if (held(now, key) < count) goneScore += (count - held(now, key)) * ScoreOf(key);
  // A new target (a chest claimed, or the tutorial's own) leaves no sum to check against.
  const bool sameTarget = now.recycleTarget == last.recycleTarget && now.recycleAmount >= last.recycleAmount;
  if (sameTarget) {
    EXPECT_LE(goneScore, now.recycleAmount - last.recycleAmount) << "items were lost, not recycled";
  }
  EXPECT_GE(now.upgradesBought, last.upgradesBought);
  // Coins only go to permanent upgrades, at the content's price unless a
  // live event's mutator changes it; a save with none bought in between has
  // lost no coin.
  if (now.upgradesBought == last.upgradesBought) { EXPECT_GE(now.coins, last.coins); }
}

TEST(Autoplay, ThreeSeededRunsReplayAlikeAndTheSaveFolderKeepsTheirProgress) {
  const fs::path first = FreshFolder("first");
  const fs::path second = FreshFolder("second");
  const Session a = Autoplay(first, 3, 5);
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(a.runLines.size(), 3u) << a.output;
  EXPECT_EQ(a.sessionLine.rfind("autoplay: 3 runs, ", 0), 0u) << a.output;
  for (size_t i = 0; i < a.runLines.size(); ++i) {
    SCOPED_TRACE(a.runLines[i]);
    EXPECT_EQ(Field(a.runLines[i], "run"), std::to_string(i + 1));
    EXPECT_EQ(Field(a.runLines[i], "seed"), "5");
    const std::string outcome = Field(a.runLines[i], "outcome");
    EXPECT_TRUE(outcome == "\"died\"" || outcome == "\"completed\"" ||
                outcome == "\"world_completed\"")
        << outcome;
  }

  // The same seed on a fresh folder: the very same runs.
  const Session b = Autoplay(second, 3, 5);
  ASSERT_EQ(b.exitCode, 0) << b.output;
  EXPECT_EQ(b.runLines, a.runLines);

  // What the runs earned is in the folder.
  const Progress saved = ReadProgress(first);
  EXPECT_GT(saved.coins, 0);
  EXPECT_GT(saved.level * 100000 + saved.experience, 1 * 100000) << "no experience kept";
  EXPECT_GT(saved.keys, 0);
  EXPECT_GE(saved.runCount, 1);
  int items = 0;
  for (const auto& [key, count] : saved.inventory) items += count;
  for (const auto& [key, count] : saved.pending) items += count;
  EXPECT_GT(items, 0) << "no item kept";
  EXPECT_GT(saved.withUpgrade, 0) << "no item kept carries an in-run upgrade";

  // A second launch on the folder goes on from there.
  const Session more = Autoplay(first, 1, 6);
  ASSERT_EQ(more.exitCode, 0) << more.output;
  ASSERT_EQ(more.runLines.size(), 1u) << more.output;
  const Progress later = ReadProgress(first);
  EXPECT_GE(later.level * 100000 + later.experience, saved.level * 100000 + saved.experience);
  EXPECT_GT(later.runCount, saved.runCount);
  ExpectNothingLostButWhatThePilotSpent(saved, later);

  fs::remove_all(first);
  fs::remove_all(second);
}

TEST(Autoplay, AnotherSeedPlaysAnotherRun) {
  const fs::path one = FreshFolder("seed-one");
  const fs::path two = FreshFolder("seed-two");
  const Session a = Autoplay(one, 1, 11);
  const Session b = Autoplay(two, 1, 12);
  ASSERT_EQ(a.runLines.size(), 1u) << a.output;
  ASSERT_EQ(b.runLines.size(), 1u) << b.output;
  EXPECT_NE(a.runLines[0].substr(a.runLines[0].find(",\"world\"")),
            b.runLines[0].substr(b.runLines[0].find(",\"world\"")));
  fs::remove_all(one);
  fs::remove_all(two);
}

// Every line names the bosses its run met, each once, by kind (a titan with
// its floor's variant); a run with no boss floor says []. Of this seed's eight
// runs on world 1 some end on a boss floor and some do not.
TEST(Autoplay, RunLinesNameTheBossesTheRunMet) {
  const fs::path saves = FreshFolder("bosses");
  const Session s = Autoplay(saves, 8, 2);
  ASSERT_EQ(s.exitCode, 0) << s.output;
  ASSERT_EQ(s.runLines.size(), 8u) << s.output;
  const std::vector<std::string> kinds = {"\"BatBoss\"",      "\"CoreBoss\"",    "\"SnakeBoss\"",
                                          "\"SplitterBoss\"", "\"TitanBoss\"",   "\"TitanBoss_2\"",
                                          "\"TitanBoss_3\"",  "\"Boss\""};
  int met = 0, none = 0;
  for (const std::string& line : s.runLines) {
    SCOPED_TRACE(line);
    const std::string bosses = Field(line, "bosses");
    ASSERT_GE(bosses.size(), 2u);
    ASSERT_EQ(bosses.front(), '[');
    ASSERT_EQ(bosses.back(), ']');
    std::vector<std::string> names;
    std::istringstream in(bosses.substr(1, bosses.size() - 2));
    for (std::string name; std::getline(in, name, ',');) names.push_back(name);
    for (const std::string& name : names) {
      EXPECT_NE(std::find(kinds.begin(), kinds.end(), name), kinds.end()) << name;
      EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " twice";
    }
    met += !names.empty();
    none += names.empty();
  }
  EXPECT_GE(met, 1) << "no run met a boss";
  EXPECT_GE(none, 1) << "every run met a boss";
  fs::remove_all(saves);
}

// One autoplay session on `saves`, killed after `millis` of wall time.
void KillAfter(const fs::path& saves, int seed, int millis) {
  const std::string tool = std::string(GATERUN_BINARY_DIR) + "/gaterun";
  std::vector<std::string> args = Arguments(saves, 3, seed);
  args.insert(args.begin(), tool);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    _exit(127);
  }
  ::usleep(static_cast<useconds_t>(millis) * 1000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "gaterun did not start";
}

// Each run's end report in the analytics outbox says what the run's line
// says: the coins and gems it earned, its items, its world, and whether it
// was lost (a cause of death) or not (none).
TEST(Autoplay, EachRunsEndReportTellsWhatItsRunLineSays) {
  const fs::path saves = FreshFolder("reports");
  const Session s = Autoplay(saves, kReportRuns, kReportSeed);
  ASSERT_EQ(s.exitCode, 0) << s.output;
  ASSERT_EQ(s.runLines.size(), static_cast<std::size_t>(kReportRuns)) << s.output;
  const std::vector<nlohmann::json> ends =
      testsupport::OutboxEvents(testsupport::ReadOutbox(saves), "run_end");
  ASSERT_EQ(ends.size(), s.runLines.size());
  std::map<std::string, int> outcomes;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const std::string& line = s.runLines[i];
    SCOPED_TRACE(line + "\n" + ends[i].dump());
    auto number = [&](const char* key) { return std::stod(Field(line, key)); };
    auto parameter = [&](const char* key) { return testsupport::EventParameter(ends[i], key); };
    EXPECT_EQ(parameter("coins_earned"), number("coins"));
    EXPECT_EQ(parameter("gems_earned"), number("gems"));
    EXPECT_EQ(parameter("world"), number("world"));
    int found = 0;
    for (const char* rarity : {"common", "rare", "epic", "legendary"})
      found += parameter((std::string(rarity) + "_items_found").c_str()).get<int>();
    EXPECT_EQ(found, number("items"));
    const std::string outcome = Field(line, "outcome");
    ++outcomes[outcome];
    EXPECT_EQ(parameter("player_quit"), false);
    const std::string cause = parameter("cause_of_death").get<std::string>();
    if (outcome == "\"died\"")
      EXPECT_FALSE(cause.empty()) << "a lost run names what killed the hero";
    else
      EXPECT_EQ(cause, "") << "a run that was not lost has no cause of death";
  }
  // The pilot's runs are rarely lost (a hero killed on a floor is the run-end
  // screens' test); these are finished, and earned coins.
  EXPECT_GT(outcomes["\"completed\""] + outcomes["\"world_completed\""], 0);
  double coins = 0;
  for (const std::string& line : s.runLines) coins += std::stod(Field(line, "coins"));
  EXPECT_GT(coins, 0);
  fs::remove_all(saves);
}

TEST(Autoplay, KilledAtAnyMomentTheSaveLoadsWithNoItemLostOrDoubled) {
  setenv("TZ", "XYZ-4", 1);
  const fs::path saves = FreshFolder("killed");
  // The moments are drawn, but the same each time the test runs.
  std::mt19937 moments(2026);
  std::uniform_int_distribution<int> millis(200, 5000);
  Progress last;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    KillAfter(saves, 40 + kill, millis(moments));
    const Progress now = ReadProgress(saves);
    for (const auto& [key, count] : now.inventory)
      EXPECT_EQ(now.pending.count(key), 0u) << key << " is both in the inventory and pending";
    ExpectNothingLostButWhatThePilotSpent(last, now);
    last = now;
  }
  fs::remove_all(saves);
}

// A played folder whose save took one flipped bit: the next launch goes on
// from the save before it, and the damaged text stays in the folder.
TEST(Autoplay, AFlippedBitInTheSaveFallsBackToTheSaveBefore) {
  setenv("TZ", "XYZ-4", 1);
  const fs::path saves = FreshFolder("flipped");
  const Session played = Autoplay(saves, 2, 7);
  ASSERT_EQ(played.exitCode, 0) << played.output;

  // What the save before the last one holds, read from a copy of the folder
  // in which it is the current save.
  const fs::path before = FreshFolder("flipped-before");
  fs::create_directories(before);
  std::string damaged;
  {
    platform::Preferences prefs(saves / "preferences.sqlite");
    const std::string previous = prefs.GetString("Secrets.previous");
    ASSERT_FALSE(previous.empty()) << "the session kept no previous save";
    ASSERT_NE(previous, prefs.GetString("Secrets"));
    platform::Preferences copy(before / "preferences.sqlite");
    copy.SetString("Secrets", previous);
    ASSERT_TRUE(copy.Save());

    std::optional<platform::crypto::Bytes> bytes = platform::crypto::Base64Decode(prefs.GetString("Secrets"));
    ASSERT_TRUE(bytes && bytes->size() > 64);
    (*bytes)[bytes->size() / 2] ^= 0x10;
    damaged = platform::crypto::Base64Encode(*bytes);
    prefs.SetString("Secrets", damaged);
    ASSERT_TRUE(prefs.Save());
  }
  const Progress earlier = ReadProgress(before);
  ASSERT_GE(earlier.runCount, 1);

  const Session again = Autoplay(saves, 1, 8);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("[SaveGame] The stored entry \"Secrets\" could not be read"),
            std::string::npos) << again.output;
  EXPECT_NE(again.output.find("[SaveGame] Loaded the previous save"), std::string::npos)
      << again.output;

  const Progress later = ReadProgress(saves);
  EXPECT_GT(later.runCount, earlier.runCount) << "the run counter went back to a fresh save";
  EXPECT_GE(later.coins, earlier.coins);
  EXPECT_GE(later.level * 100000 + later.experience, earlier.level * 100000 + earlier.experience);
  for (const auto& [key, count] : earlier.inventory)
    EXPECT_GE(Count(later.inventory, key) + Count(later.pending, key), count) << key << " was lost";
  platform::Preferences prefs(saves / "preferences.sqlite");
  EXPECT_EQ(prefs.GetString("Secrets.unreadable"), damaged) << "the damaged text was not kept";
  fs::remove_all(saves);
  fs::remove_all(before);
}

}  // namespace
