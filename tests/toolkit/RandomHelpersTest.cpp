#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/SerializableDictionary.h"
#include "platform/random/Random.h"
#include "platform/random/RandomGenerator.h"
#include "support/SceneFixture.h"
#include "toolkit/ArrayExtensions.h"
#include "toolkit/DictionaryExtensions.h"
#include "toolkit/LambdaComparer.h"
#include "toolkit/RandomExtensions.h"
#include "toolkit/StringDic.h"
#include "toolkit/WeightedRandom.h"

namespace qv {
namespace {

using platform::LogLevel;

// Answers scripted draws and records the bounds it was asked for.
class ScriptedRandom : public platform::RandomGenerator {
 public:
  explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
  int Next(int maxValue) override {
    bounds.push_back(maxValue);
    return draws_.at(next_++);
  }
  int Next(int minValue, int maxValue) override {
    bounds.push_back(maxValue - minValue);
    return minValue + draws_.at(next_++);
  }
  std::vector<int> bounds;

 private:
  std::vector<int> draws_;
  std::size_t next_ = 0;
};

// The next shared draw, without disturbing the generator for the caller.
std::uint32_t PeekShared(std::uint32_t seed) {
  platform::Random::InitState(seed);
  return platform::Random::NextUInt();
}

TEST(SharedRandomTest, RangesAndSeeding) {
  platform::Random::InitState(42);
  std::set<int> ints;
  for (int i = 0; i < 500; ++i) ints.insert(platform::Random::Range(-2, 2));
  EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1}));
  EXPECT_EQ(platform::Random::Range(5, 5), 5);
  EXPECT_EQ(platform::Random::Range(INT_MIN, INT_MIN + 1), INT_MIN);
  for (int i = 0; i < 500; ++i) {
    const float f = platform::Random::Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_EQ(platform::Random::Range(3.0f, 3.0f), 3.0f);

  platform::Random::InitState(9);
  const int a = platform::Random::Range(0, 1000000);
  platform::Random::InitState(9);
  EXPECT_EQ(platform::Random::Range(0, 1000000), a);
}

TEST(SharedRandomTest, GeometricDrawsStayInTheirShapes) {
  platform::Random::InitState(17);
  float minZ = 1, maxZ = -1;
  for (int i = 0; i < 500; ++i) {
    const platform::Vector3 on = platform::Random::onUnitSphere();
    EXPECT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    minZ = std::min(minZ, on.z);
    maxZ = std::max(maxZ, on.z);
    EXPECT_LE(platform::Random::insideUnitSphere().magnitude(), 1.0f + 1e-5f);
    EXPECT_LE(platform::Random::insideUnitCircle().magnitude(), 1.0f + 1e-5f);
    const platform::Quaternion q = platform::Random::rotationUniform();
    EXPECT_NEAR(platform::Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
  // Both poles are reached: the draw covers the whole sphere, not a band.
  EXPECT_LT(minZ, -0.9f);
  EXPECT_GT(maxZ, 0.9f);
}

TEST(RandomGeneratorTest, SeededGeneratorsRepeatAndBadBoundsAreLogged) {
  platform::RandomGenerator a(123), b(123);
  for (int i = 0; i < 50; ++i) {
    const int x = a.Next(0, 10);
    EXPECT_EQ(x, b.Next(0, 10));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
  }
  EXPECT_EQ(a.Next(0), 0);
  EXPECT_EQ(a.Next(INT_MIN, INT_MIN + 1), INT_MIN);
  const double d = a.NextDouble();
  EXPECT_GE(d, 0.0);
  EXPECT_LT(d, 1.0);

  testsupport::LogCapture log;
  EXPECT_EQ(a.Next(-1), 0);
  EXPECT_EQ(a.Next(5, 2), 5);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Unseeded generators follow the shared seed: the same seed makes the same
// generators, one after another they differ, another seed changes them.
TEST(RandomGeneratorTest, UnseededGeneratorsFollowTheSharedSeed) {
  auto draws = [](std::uint32_t seed) {
    platform::Random::InitState(seed);
    platform::RandomGenerator first, second;
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(first.Next());
    for (int i = 0; i < 8; ++i) out.push_back(second.Next());
    return out;
  };
  const std::vector<int> seven = draws(7);
  EXPECT_EQ(seven, draws(7));
  EXPECT_NE(seven, draws(8));
  EXPECT_NE(std::vector<int>(seven.begin(), seven.begin() + 8),
            std::vector<int>(seven.begin() + 8, seven.end()));
}

TEST(GetRandomTest, PicksFromEveryCollectionKind) {
  platform::Random::InitState(1);
  const std::vector<int> vec{1, 2, 3};
  const std::array<int, 3> arr{1, 2, 3};
  const std::list<int> lst{1, 2, 3};
  std::set<int> fromVec, fromArr, fromList;
  for (int i = 0; i < 200; ++i) {
    fromVec.insert(RandomExtensions::GetRandom(vec));
    int id = -5;
    const int v = RandomExtensions::GetRandom(arr, id);
    EXPECT_EQ(arr[id], v);
    fromArr.insert(v);
    fromList.insert(RandomExtensions::GetRandom(lst));
  }
  const std::set<int> all{1, 2, 3};
  EXPECT_EQ(fromVec, all);
  EXPECT_EQ(fromArr, all);
  EXPECT_EQ(fromList, all);
}

TEST(GetRandomTest, OwnGeneratorIsRepeatableAndLeavesSharedAlone) {
  const std::vector<std::string> names{"a", "b", "c", "d", "e"};
  const std::uint32_t expectedShared = PeekShared(77);
  platform::Random::InitState(77);
  platform::RandomGenerator first(5), second(5);
  for (int i = 0; i < 20; ++i) {
    int idA, idB;
    EXPECT_EQ(RandomExtensions::GetRandom(names, idA, first),
              RandomExtensions::GetRandom(names, idB, second));
    EXPECT_EQ(idA, idB);
  }
  EXPECT_EQ(platform::Random::NextUInt(), expectedShared);
}

TEST(GetRandomTest, EmptyCollectionLogsAndAnswersDefault) {
  testsupport::LogCapture log;
  ::testing::internal::CaptureStderr();
  const std::vector<std::string> empty;
  int id = 3;
  EXPECT_EQ(RandomExtensions::GetRandom(empty, id), "");
  EXPECT_EQ(id, -1);
  platform::RandomGenerator gen(1);
  const std::list<int> none;
  EXPECT_EQ(RandomExtensions::GetRandom(none, gen), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("GetRandom on an empty collection"));
}

TEST(ShuffleTest, PartnerRuleOnSubRanges) {
  // With end above 2 and two positions, the partner can only be the other one.
  struct Case {
    std::vector<int> list;
    int start, end;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {{0, 1, 2, 3}, 2, 4, {0, 1, 3, 2}},
      {{0, 1, 2, 3}, 1, 3, {0, 2, 1, 3}},
      {{0, 1, 2, 3}, 3, 4, {0, 1, 2, 3}},  // one position: nothing to do
      {{0, 1, 2, 3}, 2, 2, {0, 1, 2, 3}},
  };
  for (int seed = 0; seed < 20; ++seed) {
    platform::Random::InitState(seed);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
      std::vector<int> list = c.list;
      RandomExtensions::Shuffle(list, c.start, c.end);
      EXPECT_EQ(list, c.expected);
    }
  }
}

TEST(ShuffleTest, OutcomesFollowTheWholeRangePartnerDraw) {
  // Three elements: position 2 swaps with 0 or 1, then position 1 with 0 or 2,
  // so only these three orders can come out (not all six).
  std::set<std::vector<char>> threes, twos;
  for (int seed = 0; seed < 300; ++seed) {
    platform::Random::InitState(seed);
    std::vector<char> three{'A', 'B', 'C'};
    RandomExtensions::Shuffle(three);
    threes.insert(three);
    std::deque<char> two{'A', 'B'};
    RandomExtensions::Shuffle(two);
    twos.insert({two.begin(), two.end()});
  }
  EXPECT_EQ(threes,
            (std::set<std::vector<char>>{{'B', 'C', 'A'}, {'C', 'A', 'B'}, {'A', 'B', 'C'}}));
  // Two elements may be kept or swapped.
  EXPECT_EQ(twos, (std::set<std::vector<char>>{{'A', 'B'}, {'B', 'A'}}));
}

TEST(ShuffleTest, SingleElementDrawsNothingAndBadRangeIsRejected) {
  const std::uint32_t expected = PeekShared(8);
  platform::Random::InitState(8);
  std::vector<int> one{4};
  RandomExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{4});
  EXPECT_EQ(platform::Random::NextUInt(), expected);

  testsupport::LogCapture log;
  ::testing::internal::CaptureStderr();
  std::vector<int> list{1, 2, 3};
  RandomExtensions::Shuffle(list, 0, 7);
  RandomExtensions::Shuffle(list, -1, 2);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(WeightedRandomTest, DrawsWalkTheWeights) {
  struct Case {
    int draw;
    int expected;
  };
  const std::vector<Case> cases = {{0, 1}, {2, 1}, {4, 1}, {5, 3}, {7, 3}, {9, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    auto random = std::make_shared<ScriptedRandom>(std::vector<int>{c.draw});
    WeightedRandom weighted({0, 5, 0, 5}, random);
    EXPECT_EQ(weighted.totalValue(), 10);
    EXPECT_EQ(weighted.Next(), c.expected);
    EXPECT_EQ(random->bounds, std::vector<int>{10});
  }
}

TEST(WeightedRandomTest, NoDrawableOutcomeAnswersMinusOne) {
  auto zeros = std::make_shared<ScriptedRandom>(std::vector<int>{0});
  WeightedRandom allZero({0, 0, 0}, zeros);
  EXPECT_EQ(allZero.Next(), -1);

  testsupport::LogCapture log;
  ::testing::internal::CaptureStderr();
  WeightedRandom overflow({INT_MAX, 1}, std::make_shared<ScriptedRandom>(std::vector<int>{}));
  EXPECT_EQ(overflow.Next(), -1);
  WeightedRandom negative({3, -5}, std::make_shared<ScriptedRandom>(std::vector<int>{}));
  EXPECT_EQ(negative.Next(), -1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.Count(LogLevel::Error), 2);

  // New weights recompute the total.
  overflow.SetNewWeights({1, 1});
  overflow.SetNewRandom(std::make_shared<ScriptedRandom>(std::vector<int>{1}));
  EXPECT_EQ(overflow.Next(), 1);
  // A null generator is replaced by a clock-seeded one.
  overflow.SetNewRandom(nullptr);
  EXPECT_GE(overflow.Next(), 0);
}

TEST(PickRandomWeightedTest, WeightsEmptyAndOverflow) {
  const std::uint32_t expected = PeekShared(4);
  platform::Random::InitState(4);
  EXPECT_EQ(DictionaryExtensions::PickRandomWeighted(std::map<std::string, int>{}), "");
  EXPECT_EQ(platform::Random::NextUInt(), expected);  // nothing drawn

  const std::map<std::string, int> source{{"a", 0}, {"b", 3}, {"c", 0}, {"d", 1}};
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) picked.insert(DictionaryExtensions::PickRandomWeighted(source));
  EXPECT_EQ(picked, (std::set<std::string>{"b", "d"}));

  testsupport::LogCapture log;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(
      DictionaryExtensions::PickRandomWeighted(std::map<int, int>{{1, INT_MAX}, {2, INT_MAX}}), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(DictionaryExtensionsTest, LookupsAndLoggedMisses) {
  std::map<std::string, int> source{{"x", 1}};
  EXPECT_EQ(DictionaryExtensions::SafeGet(source, "x", 9), 1);
  EXPECT_EQ(DictionaryExtensions::GetValueOrDefault(source, "y", 9), 9);
  EXPECT_TRUE(DictionaryExtensions::DoesntContainKey(source, "y"));

  testsupport::LogCapture log;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DictionaryExtensions::GetRequiredValueOrDefault(source, "y", 9), 9);
  DictionaryExtensions::SetAndWarnIfReplacing(source, "z", 3);
  DictionaryExtensions::SetAndWarnIfReplacing(source, "x", 5);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "Failed to find required value for key: y");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[1].text, "Replacing value for key: x with: 5!");
  EXPECT_EQ(source["x"], 5);
  EXPECT_EQ(source["z"], 3);

  int created = 0;
  auto make = [&created](const std::string& key) {
    ++created;
    return static_cast<int>(key.size());
  };
  EXPECT_EQ(DictionaryExtensions::GetOrCreateCached(source, std::string("long"), make), 4);
  EXPECT_EQ(DictionaryExtensions::GetOrCreateCached(source, std::string("long"), make), 4);
  EXPECT_EQ(created, 1);
  DictionaryExtensions::GetAndCreateIfNotFound(source, "fresh") += 2;
  EXPECT_EQ(source["fresh"], 2);

  const StringDic text(std::map<std::string, double>{{"score", 1.5}});
  EXPECT_EQ(text.at("score"), "1.5");
}

TEST(StringDicTest, KeepsTheSourceOrder) {
  qv::SerializableDictionary<std::string, int> source;
  for (const char* key : {"zeta", "alpha", "mid"}) source.Add(key, static_cast<int>(source.Count()));
  StringDic dic(source);
  dic["beta"] = "x";
  dic.insert_or_assign("alpha", "again");  // an existing key keeps its place
  std::vector<std::string> keys, values;
  for (const auto& [k, v] : dic) keys.push_back(k), values.push_back(v);
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
  EXPECT_EQ(values, (std::vector<std::string>{"0", "again", "2", "x"}));
  EXPECT_THROW(dic.at("absent"), std::out_of_range);
}

TEST(ArrayExtensionsTest, LoopyIndexWraps) {
  const std::vector<int> five(5);
  struct Case {
    int index, expected;
  };
  const std::vector<Case> cases = {{-1, 4}, {12, 2}, {0, 0},      {5, 0},
                                   {-5, 0}, {-6, 4}, {INT_MIN, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ArrayExtensions::LoopyIndex(five, c.index), c.expected);
  }
  EXPECT_EQ(ArrayExtensions::LoopyIndex(std::vector<int>{}, 3), -1);
}

TEST(ArrayExtensionsTest, FrontSortKeepsOrderOfPresentElements) {
  std::string a = "A", b = "B", c = "C";
  struct Case {
    std::vector<std::string*> in, out;
    int count;
  };
  const std::vector<Case> cases = {
      {{&a, &b, &c}, {&a, &b, &c}, 3},
      {{nullptr, &a, nullptr, &b}, {&a, &b, nullptr, nullptr}, 2},
      {{nullptr, nullptr}, {nullptr, nullptr}, 0},
      {{}, {}, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string*> arr = cases[i].in;
    EXPECT_EQ(ArrayExtensions::FrontSort(arr), cases[i].count);
    EXPECT_EQ(arr, cases[i].out);
  }
}

TEST(ArrayExtensionsTest, SortQVSortsOnlyItsRange) {
  std::vector<int> arr{9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  ArrayExtensions::SortQV(arr, LambdaComparer<int>::From([](int v) { return v; }), 2, -1);
  EXPECT_EQ(arr, (std::vector<int>{9, 8, 0, 1, 2, 3, 4, 5, 6, 7}));
  ArrayExtensions::SortQV(arr, LambdaComparer<int>::FromReversed([](int v) { return v; }), 0, 4);
  EXPECT_EQ(arr, (std::vector<int>{9, 8, 1, 0, 2, 3, 4, 5, 6, 7}));
  ArrayExtensions::SortQV(arr, LambdaComparer<int>([](int, int) { return 1; }), 5, 3);
  EXPECT_EQ(arr, (std::vector<int>{9, 8, 1, 0, 2, 3, 4, 5, 6, 7}));
  // A comparer that never agrees with itself must not run off the array.
  std::vector<int> big(200, 1);
  ArrayExtensions::SortQV(big, LambdaComparer<int>([](int, int) { return -1; }), 0, 500);
  EXPECT_EQ(big.size(), 200u);
  ArrayExtensions::Swap(arr, 0, 9);
  EXPECT_EQ(arr.front(), 7);
  EXPECT_EQ(arr.back(), 9);
}

TEST(ArrayExtensionsTest, ResizeCallsRemoveFromTheBackAndCreatesInOrder) {
  std::vector<int> arr{0, 1, 2, 3, 4};
  std::vector<int> removed;
  ArrayExtensions::ResizeArrayTo<int>(arr, 3, {}, [&removed](int& v) { removed.push_back(v); });
  EXPECT_EQ(removed, (std::vector<int>{4, 3}));
  EXPECT_EQ(arr, (std::vector<int>{0, 1, 2}));
  int next = 10;
  ArrayExtensions::ResizeArrayTo<int>(arr, 5, [&next] { return next++; });
  EXPECT_EQ(arr, (std::vector<int>{0, 1, 2, 10, 11}));
  ArrayExtensions::ResizeArrayTo<int>(arr, 7);
  EXPECT_EQ(arr, (std::vector<int>{0, 1, 2, 10, 11, 0, 0}));
  ArrayExtensions::ResizeArrayTo<int>(static_cast<std::vector<int>*>(nullptr), 3);
  EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
  EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(std::list<int>{}));
  EXPECT_FALSE(ArrayExtensions::IsNullOrEmpty(arr));
}

}  // namespace
}  // namespace qv
