#pragma once
// What a long headless session holds at one moment: live objects, running
// routines, live tweens, event listeners and the process's resident memory.
// Compared between early and late runs, a count that keeps rising is a leak.
#include <cstddef>
#include <string>

namespace platform {
class Engine;
}

namespace qv::app {

struct SessionCounts {
  size_t objects = 0;
  size_t routines = 0;
  int tweens = 0;
  long listeners = 0;
  long residentKb = -1;  // -1: unknown
};

SessionCounts CountSession(platform::Engine& engine);
// "objects N, routines N, tweens N, listeners N, rss N kB"
std::string FormatSessionCounts(const SessionCounts& counts);
// VmRSS of this process from /proc, or -1 where it cannot be read.
long ResidentKilobytes();

}  // namespace qv::app
