#pragma once
// Picks an outcome index with chances proportional to integer weights.
#include <memory>
#include <vector>

#include "platform/random/RandomGenerator.h"

namespace qv {

class WeightedRandom {
 public:
  // A null generator is replaced by a new clock-seeded one.
  WeightedRandom(std::vector<int> weights, std::shared_ptr<platform::RandomGenerator> r);

  void SetNewWeights(std::vector<int> newWeights);
  void SetNewRandom(std::shared_ptr<platform::RandomGenerator> r);

  // The drawn index; -1 when no outcome can be drawn (all weights 0, or a
  // total that is negative or does not fit in 32 bits, which is logged).
  int Next();

  int totalValue() const { return totalValue_; }
  const std::vector<int>& weights() const { return weights_; }

 private:
  std::shared_ptr<platform::RandomGenerator> random_;
  std::vector<int> weights_;
  int totalValue_ = 0;
  bool totalValid_ = true;
};

}  // namespace qv
