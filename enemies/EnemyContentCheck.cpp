/*
 * Gathers the places where content names an enemy kind and checks them against the templates. The
 * three collectors append to one list of uses, each with the file and key that named the kind;
 * CheckEnemyKinds then goes through that list and returns what is wrong. The collectors judge
 * nothing themselves, so bad values reach the check.
 */
#include "enemies/EnemyContentCheck.h"

#include <set>
#include <utility>

#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnerTile.h"
#include "platform/scene/GameObject.h"

namespace qv {

namespace {

// A value outside the enum has no name, so its number is shown instead.
std::string KindText(EnemyType kind) {
  const std::string_view name = platform::serial::EnumToName(kind);
  return name.empty() ? std::to_string(static_cast<int>(kind)) : std::string(name);
}

std::string Indexed(const std::string& key, std::size_t i) { return key + "[" + std::to_string(i) + "]"; }

}  // namespace

void CollectTemplateKinds(const platform::GameObject& root, const std::string& file,
                          std::vector<EnemyKindUse>& out) {
  // An enemy left at kind None (a part or a stand-in) names no kind.
  for (const EnemyBase* enemy : root.GetComponentsInChildren<EnemyBase>(true))
    if (enemy->type != EnemyType::None) out.push_back({file, "type", enemy->type});
  // Unlike the enemies above, a None in a spawner's list is passed on, and the check reports it.
  for (const EnemySpawnerTile* tile : root.GetComponentsInChildren<EnemySpawnerTile>(true))
    for (std::size_t i = 0; i < tile->enemyToSpawnList.size(); ++i)
      out.push_back({file, Indexed("enemyToSpawnList", i), tile->enemyToSpawnList[i]});
}

void CollectOverrideKinds(const EnemyOverrides& overrides, const std::string& file,
                          const std::string& key, std::vector<EnemyKindUse>& out) {
  for (std::size_t i = 0; i < overrides.enemyTypesToReplace.size(); ++i)
    out.push_back({file, Indexed(key + ".enemyTypesToReplace", i), overrides.enemyTypesToReplace[i]});
  // Recorded even when it is None, so a replacement without a kind gets reported.
  out.push_back({file, key + ".enemyOverride", overrides.enemyOverride});
}

void CollectStatOverrideKinds(const std::vector<EnemyStatOverrides>& overrides, const std::string& file,
                              const std::string& key, std::vector<EnemyKindUse>& out) {
  for (std::size_t i = 0; i < overrides.size(); ++i)
    out.push_back({file, Indexed(key, i) + ".enemyType", overrides[i].enemyType});
}

std::vector<EnemyKindProblem> CheckEnemyKinds(const std::vector<EnemyKindUse>& uses,
                                              const EnemyTemplateLookup& templateOf) {
  std::vector<EnemyKindProblem> problems;
  std::set<std::pair<std::string, EnemyType>> reported;
  for (const EnemyKindUse& use : uses) {
    // A repeat within one file is dropped and the first key stands: a kind at entries 0 and 3 of a
    // list is reported at [0]. Another file naming it gets its own report.
    if (!reported.insert({use.file, use.kind}).second) continue;
    const std::string_view name = platform::serial::EnumToName(use.kind);
    // Tested first because the messages and template names below are built from the name.
    if (name.empty()) {
      problems.push_back({use.file, use.key, KindText(use.kind) + " is not an enemy kind"});
      continue;
    }
    if (use.kind == EnemyType::None) {
      problems.push_back({use.file, use.key, "names no enemy kind (None)"});
      continue;
    }
    // With an empty lookup, valid kinds are reported as lacking a template rather than crashing
    // the check.
    const EnemyBase* enemy = templateOf ? templateOf(use.kind) : nullptr;
    if (!enemy) {
      problems.push_back({use.file, use.key,
                          "the enemy kind " + std::string(name) + " has no template Enemies/" + std::string(name)});
    } else if (enemy->type != use.kind) {
      problems.push_back({use.file, use.key,
                          "the template Enemies/" + std::string(name) + " holds an enemy of kind " +
                              KindText(enemy->type)});
    }
  }
  return problems;
}

}  // namespace qv
