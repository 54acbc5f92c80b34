// The helpers called per frame or per target search: range tests over many
// points, path building, weighted picks and shuffles.
#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <vector>

#include "platform/random/Random.h"
#include "platform/random/RandomGenerator.h"
#include "toolkit/Distance.h"
#include "toolkit/RandomExtensions.h"
#include "toolkit/Trajectory.h"
#include "toolkit/WeightedRandom.h"

namespace {

using platform::Vector3;

std::vector<Vector3> Points(int count) {
  platform::Random::InitState(1);
  std::vector<Vector3> points(static_cast<std::size_t>(count));
  for (auto& p : points) p = platform::Random::insideUnitSphere() * 50.0f;
  return points;
}

void BM_NearestInRange(benchmark::State& state) {
  const auto points = Points(static_cast<int>(state.range(0)));
  const Vector3 origin(1, 2, 3);
  for (auto _ : state) {
    int inRange = 0;
    for (const Vector3& p : points) inRange += qv::Distance::IsInRange(origin, p, 20.0f);
    benchmark::DoNotOptimize(inRange);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NearestInRange)->Arg(64)->Arg(1024);

void BM_QuadraticBezier(benchmark::State& state) {
  const int resolution = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto path =
        qv::Trajectory::GetQuadraticBezierCurve({0, 0, 0}, {5, 8, 0}, {10, 0, 3}, resolution);
    benchmark::DoNotOptimize(path.data());
  }
}
BENCHMARK(BM_QuadraticBezier)->Arg(16)->Arg(256);

void BM_WeightedPick(benchmark::State& state) {
  std::vector<int> weights(static_cast<std::size_t>(state.range(0)));
  std::iota(weights.begin(), weights.end(), 1);
  qv::WeightedRandom picker(weights, std::make_shared<platform::RandomGenerator>(3));
  for (auto _ : state) benchmark::DoNotOptimize(picker.Next());
}
BENCHMARK(BM_WeightedPick)->Arg(8)->Arg(128);

void BM_Shuffle(benchmark::State& state) {
  std::vector<int> list(static_cast<std::size_t>(state.range(0)));
  std::iota(list.begin(), list.end(), 0);
  for (auto _ : state) {
    qv::RandomExtensions::Shuffle(list);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Shuffle)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
