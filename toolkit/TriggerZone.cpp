#include "toolkit/TriggerZone.h"

#include <algorithm>

namespace qv {

void TriggerZone::OnTriggerEnter(platform::Collider& other) {
  for (auto& t : targets)
    if (t.get() == &other) return;
  targets.emplace_back(&other);
  onEnter.Invoke(&other);
}

void TriggerZone::OnTriggerExit(platform::Collider& other) {
  std::erase_if(targets,
                [&](const platform::Ref<platform::Collider>& t) { return t.get() == &other; });
  onExit.Invoke(&other);
}

bool TriggerZone::isEmpty() {
  std::erase_if(targets, [](const platform::Ref<platform::Collider>& t) { return !t; });
  return targets.empty();
}

}  // namespace qv
