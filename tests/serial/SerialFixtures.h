#pragma once
// Described types shared by the serial tests.
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/serial/Json.h"

enum class ItemRarity { Common, Rare, Epic };
GATERUN_ENUM_NAMES(ItemRarity, {ItemRarity::Common, "Common"}, {ItemRarity::Rare, "Rare"}, {ItemRarity::Epic, "Epic"});

namespace fixture {

enum class Biome : std::int8_t { Forest = -1, Desert = 4 };
enum class Lane : std::uint8_t { Left, Middle, Right };  // no name table: numbers only

}  // namespace fixture

GATERUN_ENUM_NAMES(fixture::Biome, {Forest, "Forest"}, {Desert, "Desert"});

namespace fixture {

struct Reward {
  std::string item;
  int count = 1;
  ItemRarity rarity = ItemRarity::Common;
  bool operator==(const Reward&) const = default;
  template <class V>
  void Fields(V& v) {
    v("item", item);
    v("count", count);
    v("rarity", rarity);
  }
};

// One field of every kind the reader has to judge.
struct Sample {
  int count = 7;
  std::uint8_t level = 3;
  std::int64_t bigScore = 0;
  float speed = 1.5f;
  double ratio = 0.25;
  bool enabled = true;
  std::string name = "default";
  ItemRarity rarity = ItemRarity::Common;
  Lane lane = Lane::Middle;
  std::vector<int> slots{1, 2};
  std::map<std::string, int> stock{{"a", 1}};
  std::optional<int> limit;
  Reward reward;
  std::array<float, 3> tint{1, 1, 1};
  bool operator==(const Sample&) const = default;
  template <class V>
  void Fields(V& v) {
    v("count", count);
    v("level", level);
    v("bigScore", bigScore);
    v("speed", speed);
    v("ratio", ratio);
    v("enabled", enabled);
    v("name", name);
    v("rarity", rarity);
    v("lane", lane);
    v("slots", slots);
    v("stock", stock);
    v("limit", limit);
    v("reward", reward);
    v("tint", tint);
  }
};

struct EnergySettings {
  int costPerRun = 5;
  float rechargeSeconds = 30;
  template <class V>
  void Fields(V& v) {
    v("costPerRun", costPerRun);
    v("rechargeSeconds", rechargeSeconds);
  }
};

struct Settings {
  EnergySettings energy;
  template <class V>
  void Fields(V& v) {
    v("energy", energy);
  }
};

struct Unit {
  std::string id = "unit";
  int health = 10;
  bool operator==(const Unit&) const = default;
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("health", health);
  }
};

struct Boss : Unit {
  float rage = 1;
  Biome home = Biome::Desert;
  bool operator==(const Boss&) const = default;
  template <class V>
  void Fields(V& v) {
    Unit::Fields(v);
    v("rage", rage);
    v("home", home);
  }
};

// Exercises every supported shape at once for the round trip.
struct Campaign {
  std::int32_t seed = 0;
  std::int64_t totalScore = 0;
  std::uint8_t difficulty = 0;
  std::uint64_t checksum = 0;
  float gravity = 0;
  double elapsed = 0;
  bool hardcore = false;
  std::string title;
  ItemRarity bestDrop = ItemRarity::Common;
  Lane startLane = Lane::Left;
  std::vector<Reward> rewards;
  std::map<std::string, int> inventory;
  std::unordered_map<int, std::string> slotNames;
  std::map<ItemRarity, int> dropsByRarity;
  std::list<double> splits;
  std::array<int, 2> gridSize{};
  std::optional<int> bestTime;
  std::optional<Reward> bonus;
  Boss boss;
  bool operator==(const Campaign&) const = default;
  template <class V>
  void Fields(V& v) {
    v("seed", seed);
    v("totalScore", totalScore);
    v("difficulty", difficulty);
    v("checksum", checksum);
    v("gravity", gravity);
    v("elapsed", elapsed);
    v("hardcore", hardcore);
    v("title", title);
    v("bestDrop", bestDrop);
    v("startLane", startLane);
    v("rewards", rewards);
    v("inventory", inventory);
    v("slotNames", slotNames);
    v("dropsByRarity", dropsByRarity);
    v("splits", splits);
    v("gridSize", gridSize);
    v("bestTime", bestTime);
    v("bonus", bonus);
    v("boss", boss);
  }
};

struct Loadout {
  std::shared_ptr<Reward> primary;
  std::unique_ptr<Reward> secondary;
  template <class V>
  void Fields(V& v) {
    v("primary", primary);
    v("secondary", secondary);
  }
};

// Stand-in for a math type that opts into the [x, y, z] form. It is also
// described, to show that the hook wins.
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
    v("z", z);
  }
};
inline void ToJson(const Vec3& v, platform::serial::Json& j) { platform::serial::WriteXyz(v, j); }
inline bool FromJson(const platform::serial::Json& j, Vec3& v, platform::serial::ReadContext& ctx) {
  return platform::serial::ReadXyz(j, v, ctx);
}

// Collects engine log lines for the lifetime of the object.
class LogCapture {
 public:
  struct Line {
    platform::LogLevel level;
    std::string text;
  };
  LogCapture() {
    previous_ = platform::log::SetCaptureSink(
        [this](platform::LogLevel level, std::string_view line, const platform::Object*) {
          lines.push_back({level, std::string(line)});
        });
  }
  ~LogCapture() { platform::log::SetCaptureSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines;

 private:
  platform::log::Sink previous_;
};

}  // namespace fixture
