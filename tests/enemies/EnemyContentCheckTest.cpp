// content-check's enemy kinds: every kind that templates, spawner tiles and
// live events name has a bundle template holding an enemy of that kind.
#include <gtest/gtest.h>

#include <map>

#include "enemies/Enemy.h"
#include "enemies/EnemyContentCheck.h"
#include "enemies/EnemySpawnerTile.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

// Stands in for the asset bundle with a map from each kind to the enemy its template holds, so the
// checks run without reading content. A test fills bundle_ with enemies made in the scene, and
// Bundle() wraps the map as the lookup that CheckEnemyKinds calls. File names such as a.json are
// only labels here, which must come back unchanged in the problems.
class EnemyContentCheckTest : public testsupport::SceneTest {
 protected:
  Enemy* EnemyOf(EnemyType kind, platform::GameObject* parent = nullptr) {
    platform::GameObject* go = scene().CreateGameObject("Enemy");
    if (parent) go->transform().SetParent(&parent->transform());
    Enemy* enemy = go->AddComponent<Enemy>();
    enemy->type = kind;
    return enemy;
  }
  // The bundle: a template per kind, each holding the enemy given.
  EnemyTemplateLookup Bundle() {
    // The lookup captures the fixture and reads the map when called, so entries added after
    // Bundle() still count, but it must not outlive the test. Null is how it tells that a kind has
    // no template.
    return [this](EnemyType kind) -> const EnemyBase* {
      auto it = bundle_.find(kind);
      return it == bundle_.end() ? nullptr : it->second;
    };
  }
  std::map<EnemyType, const EnemyBase*> bundle_;
};

TEST_F(EnemyContentCheckTest, KindsOfTemplatesAndSpawnerTilesAreCollectedWithTheirKeys) {
  platform::GameObject* root = scene().CreateGameObject("Floor");
  EnemyOf(EnemyType::RangedEnemy, root);
  EnemyOf(EnemyType::None, root);  // a stand-in of no kind names none
  auto* tile = scene().CreateGameObject("Tile")->AddComponent<EnemySpawnerTile>();
  tile->transform()->SetParent(&root->transform());
  tile->enemyToSpawnList = {EnemyType::BatEnemy, EnemyType::HealerEnemy};
  std::vector<EnemyKindUse> uses;
  CollectTemplateKinds(*root, "resources/Floor.json", uses);
  // One use from the ranged enemy and two from the tile's list, while the enemy of kind None adds
  // nothing. The last use is the list's second entry, so its key carries index 1.
  ASSERT_EQ(uses.size(), 3u);
  EXPECT_EQ(uses[0].kind, EnemyType::RangedEnemy);
  EXPECT_EQ(uses[0].key, "type");
  EXPECT_EQ(uses[2].kind, EnemyType::HealerEnemy);
  EXPECT_EQ(uses[2].key, "enemyToSpawnList[1]");

  EnemyOverrides swap;
  swap.enemyTypesToReplace = {EnemyType::ShieldEnemy};
  swap.enemyOverride = EnemyType::BatEnemy;
  // Emptied so that the count of 2 below covers the override alone: one kind to replace and one
  // replacement, each key prefixed with the "e" passed in.
  uses.clear();
  CollectOverrideKinds(swap, "settings/EventCalendar.json", "e", uses);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].key, "e.enemyTypesToReplace[0]");
  EXPECT_EQ(uses[1].key, "e.enemyOverride");
  EXPECT_EQ(uses[1].kind, EnemyType::BatEnemy);
}

TEST_F(EnemyContentCheckTest, EachKindWithoutItsTemplateIsReportedOncePerFile) {
  bundle_[EnemyType::RangedEnemy] = EnemyOf(EnemyType::RangedEnemy);
  bundle_[EnemyType::ShieldEnemy] = EnemyOf(EnemyType::RangedEnemy);  // a copy left under another name
  struct Case {
    EnemyType kind;
    const char* problem;  // empty: fine
  } cases[] = {
      {EnemyType::RangedEnemy, ""},
      {EnemyType::BatEnemy, "the enemy kind BatEnemy has no template Enemies/BatEnemy"},
      {EnemyType::ShieldEnemy, "the template Enemies/ShieldEnemy holds an enemy of kind RangedEnemy"},
      {EnemyType::None, "names no enemy kind (None)"},
      {static_cast<EnemyType>(57), "57 is not an enemy kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // The same kind stands under two keys of one file. Only the first key, k, may appear in the
    // single problem.
    const std::vector<EnemyKindUse> uses = {{"a.json", "k", c.kind}, {"a.json", "k2", c.kind}};
    const auto problems = CheckEnemyKinds(uses, Bundle());
    if (*c.problem == '\0') {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << "a kind named twice in one file is one problem";
    EXPECT_EQ(problems[0].file, "a.json");
    EXPECT_EQ(problems[0].key, "k");
    EXPECT_EQ(problems[0].reason, c.problem);
  }
  // The same kind and key in two files gives two problems, so repeats are merged within a file and
  // not across files.
  const std::vector<EnemyKindUse> twoFiles = {{"a.json", "k", EnemyType::BatEnemy},
                                              {"b.json", "k", EnemyType::BatEnemy}};
  EXPECT_EQ(CheckEnemyKinds(twoFiles, Bundle()).size(), 2u) << "each file that names it is told";
}

}  // namespace
}  // namespace qv
