/*
 * Gathers counters from the scene objects, the engine, the listeners and the kernel's process
 * status into one plain struct, which FormatSessionCounts then prints as a single line.
 */
#include "app/SessionCounts.h"

#include <fstream>
#include <sstream>

#include "platform/routine/Routine.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/tween/TweenSystem.h"
#include "toolkit/Event.h"

namespace qv::app {

SessionCounts CountSession(platform::Engine& engine) {
  SessionCounts counts;
  counts.objects = platform::Object::LiveObjectCount();
  counts.routines = engine.routines().runningCount();
  // Without a tween system the count stays at its default 0.
  if (const auto* tweens = engine.GetSystem<platform::TweenSystem>()) counts.tweens = tweens->tweenCount();
  counts.listeners = HeldListenerCount();
  counts.residentKb = ResidentKilobytes();
  return counts;
}

std::string FormatSessionCounts(const SessionCounts& counts) {
  std::ostringstream out;
  out << "objects " << counts.objects << ", routines " << counts.routines << ", tweens " << counts.tweens
      << ", listeners " << counts.listeners << ", rss ";
  if (counts.residentKb >= 0)
    out << counts.residentKb << " kB";
  else
    out << "unknown";
  return out.str();
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The name must stand at the very start of the line. From "VmRSS:   5120 kB", substr(6) leaves
    // "   5120 kB", and the extraction skips the padding to give 5120.
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    long kb = -1;
    fields >> kb;
    return kb;
  }
  // Also reached when the file did not open, as the first getline then fails.
  return -1;
}

}  // namespace qv::app
