#pragma once
// What an offer is: its name, whether and how long it runs, and the rewards
// it grants, each a handler id with an amount.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/Fields.h"
#include "toolkit/TimeSpanSerializable.h"

namespace qv {

struct RewardDefinition {
  std::string handlerID;  // which reward handler consumes it
  int amount = 0;
  virtual ~RewardDefinition() = default;
  template <class V>
  void Fields(V& v) {
    v("handlerID", handlerID);
    v("amount", amount);
  }
};

struct LootboxRewardDefinition : RewardDefinition {
  std::string lootboxId;
  template <class V>
  void Fields(V& v) {
    RewardDefinition::Fields(v);
    v("lootboxId", lootboxId);
  }
};

class OfferDefinition {
 public:
  std::string name;  // shown to the player; must not be empty
  bool timed = false;
  TimeSpanSerializable duration;

  virtual ~OfferDefinition() = default;
  virtual std::vector<const RewardDefinition*> Rewards() const = 0;
  // The stored type marker; only types in the known list are read back.
  virtual std::string TypeName() const = 0;
  virtual std::shared_ptr<OfferDefinition> Clone() const = 0;

  // Same concrete type, name, timed flag and duration. The hash mixes the
  // same fields, so equal definitions always hash alike.
  bool Equals(const OfferDefinition& other) const;
  std::size_t GetHashCode() const;
  friend bool operator==(const OfferDefinition& a, const OfferDefinition& b) { return a.Equals(b); }

  std::string FieldName() const { return "Offer"; }
  bool SanityCheck() const { return !name.empty() && !Rewards().empty(); }

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("timed", timed);
    // Travels as its tick count.
    v("duration", duration.ticks);
  }
};

// The game's offer: currency rewards first, then lootboxes.
class GameOfferDefinition : public OfferDefinition {
 public:
  std::vector<RewardDefinition> currencyRewards;
  std::vector<LootboxRewardDefinition> lootboxRewards;

  static constexpr const char* kTypeName = "GameOfferDefinition";
  std::string TypeName() const override { return kTypeName; }
  std::shared_ptr<OfferDefinition> Clone() const override {
    return std::make_shared<GameOfferDefinition>(*this);
  }

  std::vector<const RewardDefinition*> Rewards() const override {
    std::vector<const RewardDefinition*> all;
    for (const RewardDefinition& r : currencyRewards) all.push_back(&r);
    for (const LootboxRewardDefinition& r : lootboxRewards) all.push_back(&r);
    return all;
  }

  template <class V>
  void Fields(V& v) {
    OfferDefinition::Fields(v);
    v("currencyRewards", currencyRewards);
    v("lootboxRewards", lootboxRewards);
  }
};

}  // namespace qv

template <>
struct std::hash<qv::OfferDefinition> {
  std::size_t operator()(const qv::OfferDefinition& offer) const { return offer.GetHashCode(); }
};
