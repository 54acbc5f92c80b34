#pragma once
// Every enemy kind that content names must have its template in the
// resource bundle ("Enemies/<kind>"), holding an enemy of that kind: live
// events' replacements and spawner tiles make enemies by kind alone, and a
// kind without a template makes none. Used by content-check.
#include <functional>
#include <string>
#include <vector>

#include "enemies/EnemyOverrides.h"
#include "player/EnemyType.h"

namespace platform {
class GameObject;
}

namespace qv {

class EnemyBase;

// One place where content names a kind.
struct EnemyKindUse {
  std::string file;
  std::string key;
  EnemyType kind = EnemyType::None;
};

struct EnemyKindProblem {
  std::string file;
  std::string key;
  std::string reason;
};

// The kind of every enemy in a template that has one (an enemy template
// placed on floors names its own kind) and the kinds its spawner tiles draw from.
void CollectTemplateKinds(const platform::GameObject& root, const std::string& file,
                          std::vector<EnemyKindUse>& out);
// A replacement's kinds: the ones it swaps and the one it swaps in.
void CollectOverrideKinds(const EnemyOverrides& overrides, const std::string& file,
                          const std::string& key, std::vector<EnemyKindUse>& out);
// The kinds a per-kind stat override list picks (an all-enemies override names none).
void CollectStatOverrideKinds(const std::vector<EnemyStatOverrides>& overrides, const std::string& file,
                              const std::string& key, std::vector<EnemyKindUse>& out);

// The enemy of the bundle's template of a kind, or null when there is none.
using EnemyTemplateLookup = std::function<const EnemyBase*(EnemyType)>;

// One problem per file and kind: a value that is no kind, None where a kind
// is asked for, a kind without a bundle template, or a bundle template whose
// enemy is of another kind than its name.
std::vector<EnemyKindProblem> CheckEnemyKinds(const std::vector<EnemyKindUse>& uses,
                                              const EnemyTemplateLookup& templateOf);

}  // namespace qv
