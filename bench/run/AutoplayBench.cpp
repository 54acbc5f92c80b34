// Three seeded autoplay runs headless, from a fresh save folder, through the
// game's own start-up and frame loop; the game prints each run's line and
// the session's speed: "autoplay: 3 runs, G s of game time in W s = X times
// real time".
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/PlayGame.h"

namespace {

void BM_ThreeSeededAutoplayRuns(benchmark::State& state) {
  const std::filesystem::path saves = std::filesystem::temp_directory_path() /
                                      ("gaterun-bench-run-" + std::to_string(getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(saves);
    state.ResumeTiming();
    qv::app::AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.runs = 3;
    options.seed = 1;
    options.contentDir = GATERUN_SOURCE_DIR "/content";
    options.saveDir = saves.string();
    if (qv::app::PlayGame(options) != 0) state.SkipWithError("the session failed");
  }
  std::filesystem::remove_all(saves);
}
BENCHMARK(BM_ThreeSeededAutoplayRuns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
