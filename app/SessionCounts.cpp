/*
 * Takes a snapshot of what the process holds and turns it into one line of text. CountSession
 * gathers it from the engine's systems, from process-wide counters and from the operating system
 * and allocator. A source that is absent leaves its field's default, 0 for counts and -1 for
 * resident memory, and FormatSessionCounts prints around the negative values.
 */
#include "app/SessionCounts.h"

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/nav/NavWorld.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/tween/TweenSystem.h"
#include "run/LevelDataCache.h"
#include "toolkit/Event.h"

namespace qv::app {

SessionCounts CountSession(platform::Engine& engine) {
  SessionCounts counts;
  counts.objects = platform::Object::LiveObjectCount();
  counts.routines = engine.routines().runningCount();
  if (const auto* tweens = engine.GetSystem<platform::TweenSystem>()) counts.tweens = tweens->tweenCount();
  counts.listeners = HeldListenerCount();
  counts.residentKb = ResidentKilobytes();
  counts.anonymousKb = AnonymousKilobytes();
  // The fields are size_t byte counts, so heaps past 2 GiB don't wrap; dividing by 1024 rounds
  // down, so 2047 bytes count as 1 kB.
  const struct mallinfo2 heap = mallinfo2();
  counts.mappedKb = static_cast<long>(heap.hblkhd / 1024);
  counts.heapKb = static_cast<long>(heap.uordblks / 1024);
  counts.heapFreeKb = static_cast<long>(heap.fordblks / 1024);
  if (const auto* nav = engine.GetSystem<platform::NavWorld>()) {
    const platform::NavWorld::TileCacheStats kept = nav->tileCacheStats();
    counts.navTiles = kept.entries;
    counts.navKb = kept.bytes / 1024;
  }
  counts.levelsKept = LevelDataCache::stats().entries;
  return counts;
}

std::string FormatSessionCounts(const SessionCounts& counts) {
  std::ostringstream out;
  out << "objects " << counts.objects << ", routines " << counts.routines << ", tweens " << counts.tweens
      << ", listeners " << counts.listeners << ", rss ";
  // Resident memory is the one figure whose absence is spelled out; the other sizes are dropped
  // when negative.
  if (counts.residentKb >= 0)
    out << counts.residentKb << " kB";
  else
    out << "unknown";
  if (counts.anonymousKb >= 0) out << " (" << counts.anonymousKb << " kB anonymous)";
  if (counts.heapKb >= 0) {
    out << ", heap " << counts.heapKb << " kB";
    if (counts.mappedKb >= 0 && counts.heapFreeKb >= 0)
      out << " (" << counts.heapFreeKb << " kB free) and " << counts.mappedKb << " kB mapped";
  }
  out << ", nav cache " << counts.navTiles << " entries " << counts.navKb << " kB, levels kept "
      << counts.levelsKept;
  return out.str();
}

namespace {
long StatusKilobytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // rfind from position 0 matches only at the line's start, so this is a prefix test.
    if (line.rfind(field, 0) != 0) continue;
    // For "VmRSS:   5120 kB" the rest is "   5120 kB"; extraction skips the blanks, reads 5120 and
    // leaves the unit.
    std::istringstream fields(line.substr(field.size()));
    long kb = -1;
    fields >> kb;
    return kb;
  }
  return -1;
}
}  // namespace

long ResidentKilobytes() { return StatusKilobytes("VmRSS:"); }
long AnonymousKilobytes() { return StatusKilobytes("RssAnon:"); }

}  // namespace qv::app
