#pragma once
// Hands the behaviour tree on its object what a tree file cannot name: the
// template's own nodes (a thrower's hand, a launcher's tube) as scene-node
// variables, the ground-marker templates its attacks lay and the enemy
// templates it spawns. A tree file is
// shared by every enemy that runs it, so it cannot point at the nodes of the
// object that will carry it.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "enemies/EnemyBase.h"
#include "player/Indicator.h"

namespace qv {


class TreeBindings : public platform::Component {
  PLATFORM_COMPONENT(TreeBindings)

 public:
  struct Node {
    std::string variable;  // a scene-node variable of the tree
    platform::Ref<platform::Transform> node;
    template <class V>
    void Fields(V& v) {
      v("variable", variable);
      v("node", node);
    }
  };
  struct Marker {
    std::string variable;  // a ground-marker variable of the tree
    platform::Ref<Indicator> prefab;
    template <class V>
    void Fields(V& v) {
      v("variable", variable);
      v("prefab", prefab);
    }
  };
  struct Spawn {
    std::string variable;  // an enemy variable of the tree
    platform::Ref<EnemyBase> prefab;
    template <class V>
    void Fields(V& v) {
      v("variable", variable);
      v("prefab", prefab);
    }
  };
  std::vector<Node> nodes;
  std::vector<Marker> markers;
  std::vector<Spawn> spawns;

  // Each entry replaces its variable in the tree. A missing node, template or
  // tree is logged and skipped, so the tasks that need it do nothing.
  void Awake() override;

  template <class V>
  void Fields(V& v) {
    v("nodes", nodes);
    v("markers", markers);
    v("spawns", spawns);
  }
};

}  // namespace qv
