#pragma once
// Where an element stands in its canvas's drawing order.
#include <functional>

#include "platform/scene/Transform.h"

namespace testsupport {

// The place of `target` in the canvas's drawing order (parents before their
// children, children in order); -1 when it is not under `root`.
inline int DrawIndex(const platform::Transform& root, const platform::Transform* target) {
  int index = 0;
  std::function<bool(const platform::Transform&)> visit = [&](const platform::Transform& t) {
    if (&t == target) return true;
    ++index;
    for (const platform::Transform* child : t.children())
      if (visit(*child)) return true;
    return false;
  };
  return visit(root) ? index : -1;
}

}  // namespace testsupport
