/*
 * Keeps one program-wide list of watchers and calls them in the order they were added, on the
 * caller's thread.
 */
#include "platform/scene/RegisterWatch.h"

#include <vector>

namespace platform::register_watch {

namespace {
std::vector<Watcher>& Watchers() {
  static std::vector<Watcher> watchers;
  return watchers;
}
}  // namespace

void Add(Watcher watcher) { Watchers().push_back(watcher); }

void Notify(Component* c, bool registered) {
  for (Watcher w : Watchers()) w(c, registered);
}

}  // namespace platform::register_watch
