#pragma once
// Values that grow by compound interest with a level (prices per upgrade
// level, rewards per stage). FORMULA is the text shown to authors.
#include <cstdint>
#include <string>

namespace qv {

class BasicCompoundInterestData {
 public:
  static constexpr const char* FORMULA = "base * (1 + interestRate) ^ (level)";

  double base = 1;
  double interestRate = 1;

  virtual ~BasicCompoundInterestData() = default;

  // Growth factor per step.
  virtual double Body() const { return interestRate + 1; }
  virtual double Calculate(double level) const;

  template <class V>
  void Fields(V& v) {
    v("base", base);
    v("interestRate", interestRate);
  }
};

class CompoundInterestData : public BasicCompoundInterestData {
 public:
  static constexpr const char* FORMULA =
      "base * (1 + (interestRate / timesPerThing))\n^ (timesPerThing * level)";

  int timesPerThing = 1;

  double Body() const override { return interestRate / timesPerThing + 1; }
  double Calculate(double level) const override;

  template <class V>
  void Fields(V& v) {
    BasicCompoundInterestData::Fields(v);
    v("timesPerThing", timesPerThing);
  }
};

class AdvCompoundInterestData : public CompoundInterestData {
 public:
  static constexpr const char* FORMULA =
      "base * (interestFloor + (interestRate / timesPerThing))\n^ (timesPerThing * level)";

  double interestFloor = 1;

  double Body() const override { return interestFloor + interestRate / timesPerThing; }

  template <class V>
  void Fields(V& v) {
    CompoundInterestData::Fields(v);
    v("interestFloor", interestFloor);
  }
};

struct CompoundInterest {
  // data.base * data.Body() ^ (timesPerThing * things), Body of the record's own type.
  static double Calculate(const CompoundInterestData& data, double things);
  static double Calculate(double startValue, double interestRate, int timesPerThing, double things,
                          double interestFloor);
  // The double form rounded to the nearest integer (halves to even); results
  // beyond the unsigned 64-bit range saturate at its ends instead of failing.
  static std::uint64_t Calculate(std::uint64_t startValue, double interestRate, int timesPerThing,
                                 double things, double interestFloor);
};

// A named price formula with a level cap for callers (GetCost ignores it).
class IncrementalCost {
 public:
  std::string name;
  CompoundInterestData cost;
  int maxLevel = 25;

  double GetCost(int level) const { return CompoundInterest::Calculate(cost, level); }

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("cost", cost);
    v("maxLevel", maxLevel);
  }
};

}  // namespace qv
