#include "toolkit/WeightedRandom.h"

#include <cstdint>
#include <limits>
#include <string>

#include "toolkit/DevLog.h"

namespace qv {

WeightedRandom::WeightedRandom(std::vector<int> weights,
                               std::shared_ptr<platform::RandomGenerator> r) {
  SetNewWeights(std::move(weights));
  SetNewRandom(std::move(r));
}

void WeightedRandom::SetNewWeights(std::vector<int> newWeights) {
  weights_ = std::move(newWeights);
  std::int64_t total = 0;
  for (int w : weights_) total += w;
  totalValid_ = total >= 0 && total <= std::numeric_limits<int>::max();
  if (!totalValid_) {
    DevLog::LogError(nullptr, "[Random] WeightedRandom weights total " + std::to_string(total) +
                                  ", outside 0 to 2147483647; no outcome will be drawn");
  }
  totalValue_ = totalValid_ ? static_cast<int>(total) : 0;
}

void WeightedRandom::SetNewRandom(std::shared_ptr<platform::RandomGenerator> r) {
  random_ = r ? std::move(r) : std::make_shared<platform::RandomGenerator>();
}

int WeightedRandom::Next() {
  if (!totalValid_) return -1;
  std::int64_t r = random_->Next(totalValue_);
  for (std::size_t i = 0; i < weights_.size(); ++i) {
    r -= weights_[i];
    if (r < 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qv
