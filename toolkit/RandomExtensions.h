#pragma once
// Uniform picks and the in-place shuffle. The forms without a generator use
// the shared one; the forms with one never touch the shared generator.
#include <cstddef>
#include <iterator>
#include <ranges>
#include <string>
#include <utility>

#include "platform/random/Random.h"
#include "platform/random/RandomGenerator.h"
#include "toolkit/DevLog.h"

namespace qv {

struct RandomExtensions {
  // A uniformly chosen element; an empty collection is logged and answers a
  // default-constructed value (id -1).
  template <std::ranges::forward_range R>
  static auto GetRandom(const R& collection) {
    int id;
    return GetRandom(collection, id);
  }
  template <std::ranges::forward_range R>
  static auto GetRandom(const R& collection, int& id) {
    return Pick(collection, id, [](int count) { return platform::Random::Range(0, count); });
  }
  template <std::ranges::forward_range R>
  static auto GetRandom(const R& collection, platform::RandomGenerator& random) {
    int id;
    return GetRandom(collection, id, random);
  }
  template <std::ranges::forward_range R>
  static auto GetRandom(const R& collection, int& id, platform::RandomGenerator& random) {
    return Pick(collection, id, [&random](int count) { return random.Next(0, count); });
  }

  template <std::ranges::random_access_range R>
  static void Shuffle(R& list) {
    Shuffle(list, 0, static_cast<int>(std::ranges::size(list)));
  }

  // Shuffles positions start to end - 1 from the back. Each visited position
  // swaps with a partner drawn from the whole range, redrawn while it is the
  // position itself once end is above 2 (so short lists may keep their order).
  template <std::ranges::random_access_range R>
  static void Shuffle(R& list, int start, int end) {
    const auto size = static_cast<long long>(std::ranges::size(list));
    if (start < 0 || end > size || start > end) {
      DevLog::LogError(nullptr, "[Random] Shuffle range " + std::to_string(start) + " to " +
                                    std::to_string(end) + " is outside a list of " +
                                    std::to_string(size) + "; left unshuffled");
      return;
    }
    auto first = std::ranges::begin(list);
    for (int i = end - 1; i > start; --i) {
      int a = platform::Random::Range(start, end);
      if (end > 2) {
        while (a == i) a = platform::Random::Range(start, end);
      }
      using std::swap;
      swap(first[a], first[i]);
    }
  }

 private:
  template <class R, class Draw>
  static auto Pick(const R& collection, int& id, Draw draw) {
    using T = std::ranges::range_value_t<R>;
    const auto count = std::ranges::distance(collection);
    if (count <= 0) {
      DevLog::LogError(nullptr,
                       "[Random] GetRandom on an empty collection; using the default value");
      id = -1;
      return T{};
    }
    id = draw(static_cast<int>(count));
    return T(*std::ranges::next(std::ranges::begin(collection), id));
  }
};

}  // namespace qv
