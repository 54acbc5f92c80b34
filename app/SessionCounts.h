#pragma once
// What a long headless session holds at one moment: live objects, running
// routines, live tweens, event listeners, the process's resident memory, the
// heap the allocator hands out, and what the kept navigation tiles and parsed
// levels hold. Compared between early and late runs, a count that keeps
// rising is a leak.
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
  long anonymousKb = -1;  // of it, not backed by a file (the code's pages are)
  long heapKb = -1;      // in use by the allocator; -1: unknown
  long heapFreeKb = -1;  // held by the allocator's heap but free (pages given back count)
  long mappedKb = -1;    // large blocks the allocator mapped on their own, beside the heap
  size_t navTiles = 0, navKb = 0;
  size_t levelsKept = 0;
};

SessionCounts CountSession(platform::Engine& engine);
// "objects N, routines N, tweens N, listeners N, rss N kB (N kB anonymous), heap N kB
// (N kB free) and N kB mapped, nav cache N entries N kB, levels kept N"
std::string FormatSessionCounts(const SessionCounts& counts);
// VmRSS of this process from /proc, or -1 where it cannot be read.
long ResidentKilobytes();
long AnonymousKilobytes();

}  // namespace qv::app
