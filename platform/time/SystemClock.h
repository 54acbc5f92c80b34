#pragma once
// The machine's wall and monotonic clocks as the game reads them. A headless
// session injects its own source instead: both then advance with the game's
// frames from a set moment, so a seeded session replays exactly, however fast
// its frames run.
#include <chrono>
#include <functional>

namespace platform::clock {

std::chrono::system_clock::time_point WallNow();
std::chrono::steady_clock::time_point SteadyNow();

// From now on both clocks read `start` plus `elapsedSeconds()` (which must
// not go back).
void Inject(std::chrono::system_clock::time_point start, std::function<double()> elapsedSeconds);
// Back to the machine's clocks.
void Reset();
bool Injected();

}  // namespace platform::clock
