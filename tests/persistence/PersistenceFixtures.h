#pragma once
// Records shared by the persistence tests.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigValue.h"
#include "core/SerializableDictionary.h"
#include "platform/math/Vector3.h"
#include "platform/serial/Xml.h"

namespace persist {

enum class Slot { Weapon, Armor, Ring };

}  // namespace persist

GATERUN_ENUM_NAMES(persist::Slot, {Weapon, "Weapon"}, {Armor, "Armor"}, {Ring, "Ring"});
GATERUN_XML_NAME(persist::Slot, "ItemSlotType");

namespace persist {

struct ItemRecord {
  static constexpr std::string_view kXmlName = "ItemRecord";
  std::string name;
  int level = 1;
  bool operator==(const ItemRecord&) const = default;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("level", level);
  }
};

// Numbers, text, a list, a dictionary and a big number in one record.
struct WalletState {
  static constexpr std::string_view kXmlName = "WalletState";
  int gems = 0;
  float multiplier = 1;
  double ratio = 0;
  std::int64_t ticks = 0;
  bool premium = false;
  std::string owner;
  Slot favourite = Slot::Weapon;
  std::vector<int> history;
  std::vector<ItemRecord> items;
  qv::SerializableDictionary<Slot, ItemRecord> equipped;
  qv::SerializableDictionary<std::string, std::vector<int>> tags;
  qv::BigValue coins;
  platform::Vector3 spot;
  std::optional<int> limit;

  bool operator==(const WalletState& o) const {
    return gems == o.gems && multiplier == o.multiplier && ratio == o.ratio && ticks == o.ticks &&
           premium == o.premium && owner == o.owner && favourite == o.favourite &&
           history == o.history && items == o.items && equipped == o.equipped && tags == o.tags &&
           coins == o.coins && spot.x == o.spot.x && spot.y == o.spot.y && spot.z == o.spot.z &&
           limit == o.limit;
  }
  template <class V>
  void Fields(V& v) {
    v("gems", gems);
    v("multiplier", multiplier);
    v("ratio", ratio);
    v("ticks", ticks);
    v("premium", premium);
    v("owner", owner);
    v("favourite", favourite);
    v("history", history);
    v("items", items);
    v("equipped", equipped);
    v("tags", tags);
    v("coins", coins);
    v("spot", spot);
    v("limit", limit);
  }
};

inline WalletState SampleWallet() {
  WalletState w;
  w.gems = -42;
  w.multiplier = 0.1f;
  w.ratio = 1.0 / 3.0;
  w.ticks = 638400000000000000;
  w.premium = true;
  w.owner = "Ada & <Bob>";
  w.favourite = Slot::Ring;
  w.history = {3, 1, 2};
  w.items = {{"Sword", 3}, {"", 0}};
  w.equipped.Add(Slot::Ring, {"Band", 2});
  w.equipped.Add(Slot::Weapon, {"Axe", 5});
  w.tags.Add("b", {1, 2});
  w.tags.Add("a", {});
  w.coins = qv::BigValue(1234567.0);
  w.spot = {1.5f, -2, 0.25f};
  w.limit = 9;
  return w;
}

}  // namespace persist

#include <unistd.h>
#include <filesystem>
#include <random>

namespace persist {

// A fresh folder under the system temp folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("gaterun-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace persist
