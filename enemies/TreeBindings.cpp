/*
 * Looks up the behaviour tree on the same object in Awake and puts each authored node, ground
 * marker and enemy template into the tree variable its entry names. An entry with nothing to bind
 * gets a warning and leaves its variable untouched, while the other entries still go in.
 */
#include "enemies/TreeBindings.h"

#include "enemies/tasks/SharedVariables.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace qv {

void TreeBindings::Awake() {
  auto* tree = gameObject()->GetComponent<platform::BehaviorTree>();
  if (!tree) {
    platform::log::Write(platform::LogLevel::Warning, "[Enemies] " + objectName() + " binds variables but has no tree",
                         this);
    return;
  }
  auto missing = [this](const std::string& variable) {
    platform::log::Write(platform::LogLevel::Warning,
                         "[Enemies] " + objectName() + ": nothing to bind to the tree variable " + variable, this);
  };
  // The lists go in as nodes, markers, then spawns, so when two entries name the same variable the
  // later one is set last.
  for (const Node& n : nodes) {
    if (!n.node) {
      missing(n.variable);
      continue;
    }
    tree->SetVariable(n.variable, platform::bt::SharedTransform::From(n.node));
  }
  for (const Marker& m : markers) {
    if (!m.prefab) {
      missing(m.variable);
      continue;
    }
    tree->SetVariable(m.variable, SharedImpactIndicator::From(m.prefab));
  }
  for (const Spawn& s : spawns) {
    if (!s.prefab) {
      missing(s.variable);
      continue;
    }
    tree->SetVariable(s.variable, SharedEnemy::From(s.prefab));
  }
}

}  // namespace qv
