#pragma once
// Lets a layer above the scene follow which components take part in frames: a
// watcher hears each component as the engine registers it (enabled, in an
// active object) and as it leaves. The pointer pass keeps its hover handlers
// so, without walking the scenes for them.
namespace platform {

class Component;

namespace register_watch {
using Watcher = void (*)(Component* c, bool registered);
// Watchers are added once, at start-up, and never removed.
void Add(Watcher watcher);
void Notify(Component* c, bool registered);
}  // namespace register_watch

}  // namespace platform
