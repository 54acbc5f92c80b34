/*
 * Checks how a spawner deals chunks from a deck of templates: in what order, without which
 * repeats, and what happens with empty, tiny, replaced or unusable decks. The fixture makes named
 * templates and a spawner whose settings are filled in but not yet used; each test then calls
 * Initialize and asks for further chunks. Copies carry their template's name, so the dealt order
 * can be read back as a list of strings. Dealing draws on the global random generator, so the
 * tests about order seed it and repeat over many seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "run/GenericChunkSpawner.h"
#include "support/SceneFixture.h"

namespace {

using platform::Ref;
using platform::Vector3;

// A chunk that remembers which template it was copied from and its parent.
class TestChunk : public qv::GameBehaviour {
  PLATFORM_COMPONENT(TestChunk)
 public:
  std::string templateName;
  // A count rather than a flag, so that a chunk initialised twice would show up as 2 where the
  // tests expect exactly 1.
  int initialised = 0;
  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override { ++initialised; }
};

// Overrides nothing, so the tests see the base class's own dealing and copying.
class TestSpawner : public qv::GenericChunkSpawner<TestChunk> {
  PLATFORM_COMPONENT(TestSpawner)
 public:
  template <class V>
  void Fields(V&) {}
};

// Makes copies that lost their chunk on the way.
class BareCopySpawner : public qv::GenericChunkSpawner<TestChunk> {
  PLATFORM_COMPONENT(BareCopySpawner)
 public:
  platform::GameObject* SpawnObject(const TestChunk&) override {
    // The template is ignored and no TestChunk is added. The copy still goes under spawnUnder,
    // where the test can look for leftovers.
    return gameObject()->scene()->CreateGameObject("BareCopy", spawnUnder);
  }
  template <class V>
  void Fields(V&) {}
};

class ChunkSpawnerTest : public testsupport::SceneTest {
 protected:
  // Templates live under a switched-off holder, as authored templates do.
  Ref<TestChunk> Template(const std::string& name) {
    // Made on first use and shared by the test's later templates. It is switched off before it
    // gets children, so no template is ever active in the scene.
    if (!holder_) {
      holder_ = scene().CreateGameObject("Templates");
      holder_->SetActive(false);
    }
    platform::GameObject* go = scene().CreateGameObject(name, &holder_->transform());
    auto* chunk = go->AddComponent<TestChunk>();
    chunk->templateName = name;
    return chunk;
  }
  // Each call makes new templates, even for names used before; two decks share a template only if
  // the same Ref is put into both.
  std::vector<Ref<TestChunk>> Deck(std::initializer_list<const char*> names) {
    std::vector<Ref<TestChunk>> deck;
    for (const char* n : names) deck.push_back(Template(n));
    return deck;
  }
  // Fills in the settings but leaves Initialize to the test, because the deck and the start count
  // must be in place before it runs. Each spawner gets its own "Level" object, so copies from
  // different spawners do not mix.
  TestSpawner* Spawner(std::vector<Ref<TestChunk>> deck, int startLevels) {
    platform::GameObject* go = scene().CreateGameObject("Spawner");
    auto* spawner = go->AddComponent<TestSpawner>();
    spawner->prefabs = std::move(deck);
    spawner->startLevels = startLevels;
    spawner->startSpawnPoint = {3, 0, -2};
    spawner->spawnUnder = &scene().CreateGameObject("Level")->transform();
    return spawner;
  }
  // Lists template names in the order of spawning. Each spawned chunk is dereferenced, so they
  // must all still exist.
  static std::vector<std::string> Names(const TestSpawner& spawner) {
    std::vector<std::string> out;
    for (int i = 0; i < spawner.SpawnCount(); ++i)
      out.push_back(spawner.GetSpawned(i)->templateName);
    return out;
  }

  void UtilityCleanUp(TestSpawner* spawner) {
    // Read before the spawner goes, since the field disappears with it. The level is a separate
    // root object and has to be destroyed on its own.
    platform::Transform* level = spawner->spawnUnder;
    scene().Destroy(spawner->gameObject(), true);
    scene().Destroy(level->gameObject(), true);
  }

  platform::GameObject* holder_ = nullptr;
};

TEST_F(ChunkSpawnerTest, StartLevelsAreSpawnedAndTheFirstStandsAtTheStartPoint) {
  TestSpawner* spawner = Spawner(Deck({"A", "B", "C", "D"}), 2);
  spawner->Initialize(static_cast<qv::GameController*>(nullptr));
  ASSERT_EQ(spawner->SpawnCount(), 2);
  EXPECT_EQ(spawner->ChunkCount(), 2);
  TestChunk* first = spawner->GetSpawned(0);
  EXPECT_EQ(first->transform()->position(), (Vector3{3, 0, -2}));
  // The second is left where the copy was made for a subclass to place.
  EXPECT_EQ(spawner->GetSpawned(1)->transform()->localPosition(), (Vector3{1000, 0, 0}));
  EXPECT_EQ(first->transform()->parent(), spawner->spawnUnder);
  EXPECT_EQ(first->initialised, 1);
  EXPECT_TRUE(spawner->WasSpawned(first));
  EXPECT_EQ(spawner->RuntimeIndexOf(spawner->GetSpawned(1)), 1);
  // -1 and 2 lie just outside the valid indices 0 and 1; both must give null instead of reading
  // past the list.
  EXPECT_EQ(spawner->GetSpawned(-1), nullptr);
  EXPECT_EQ(spawner->GetSpawned(2), nullptr);

  // Initialising again throws the old chunks away and deals anew.
  const Ref<TestChunk> old = first;
  spawner->Initialize(static_cast<qv::GameController*>(nullptr));
  Step();
  EXPECT_EQ(spawner->SpawnCount(), 2);
  // The Ref tests false once its chunk is gone. The raw pointer `first` dangles by now and must
  // not be used after the step.
  EXPECT_FALSE(old);
}

// Twelve deals from three templates make four rounds. The risky places are the joins between
// rounds: a plain reshuffle would put the last template first again about one time in three, which
// 200 seeds would hardly miss.
TEST_F(ChunkSpawnerTest, EachTemplateOnceThenAReshuffleThatNeverRepeatsTheLast) {
  for (int seed = 1; seed <= 200; ++seed) {
    platform::Random::InitState(seed);
    TestSpawner* spawner = Spawner(Deck({"A", "B", "C"}), 0);
    spawner->Initialize(static_cast<qv::GameController*>(nullptr));
    for (int i = 0; i < 12; ++i) ASSERT_NE(spawner->SpawnChunk(), nullptr);
    const std::vector<std::string> names = Names(*spawner);
    for (int round = 0; round < 4; ++round) {
      // Round 2, for example, covers names 6 to 8; a set of size 3 means that no template came
      // twice within the round.
      std::set<std::string> dealt(names.begin() + round * 3, names.begin() + round * 3 + 3);
      EXPECT_EQ(dealt.size(), 3u) << "seed " << seed << " round " << round;
    }
    for (size_t i = 1; i < names.size(); ++i)
      ASSERT_NE(names[i], names[i - 1]) << "seed " << seed << " chunk " << i;
    UtilityCleanUp(spawner);
  }
}

TEST_F(ChunkSpawnerTest, SceneChunksTemplatesComeLastInTheFirstDeck) {
  std::vector<Ref<TestChunk>> deck = Deck({"A", "B", "C", "D", "E"});
  // Collected over all seeds: lastTwo gathers the names seen in fourth place, firstThree those
  // seen in first place.
  std::set<std::string> lastTwo, firstThree;
  for (int seed = 1; seed <= 100; ++seed) {
    platform::Random::InitState(seed);
    platform::GameObject* go = scene().CreateGameObject("Spawner");
    // Chunks authored into the scene under the spawner, named like B and D.
    scene().CreateGameObject("B", &go->transform())->AddComponent<TestChunk>();
    // templateName is not set on these two, so the object name is what links them to the templates
    // B and D.
    scene().CreateGameObject("D", &go->transform())->AddComponent<TestChunk>();
    auto* spawner = go->AddComponent<TestSpawner>();
    spawner->FindChunks();
    spawner->OnCreated();
    spawner->prefabs = deck;
    // With no start levels, Initialize deals nothing, and the five deals below are exactly one
    // pass through the deck.
    spawner->startLevels = 0;
    spawner->spawnUnder = &scene().CreateGameObject("Level")->transform();
    spawner->Initialize(static_cast<qv::GameController*>(nullptr));
    // Nothing has been dealt yet, so these two are the authored chunks: ChunkCount includes them,
    // while SpawnCount and Names cover dealt copies.
    ASSERT_EQ(spawner->ChunkCount(), 2);
    EXPECT_EQ((*spawner)[0]->initialised, 1);
    for (int i = 0; i < 5; ++i) spawner->SpawnChunk();
    const std::vector<std::string> names = Names(*spawner);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 3),
              (std::set<std::string>{"A", "C", "E"}));
    EXPECT_EQ(std::set<std::string>(names.begin() + 3, names.end()),
              (std::set<std::string>{"B", "D"}));
    lastTwo.insert(names[3]);
    firstThree.insert(names[0]);
    UtilityCleanUp(spawner);
  }
  // Both parts are shuffled, not dealt in authored order.
  EXPECT_EQ(lastTwo.size(), 2u);
  EXPECT_EQ(firstThree.size(), 3u);
}

// With a single template a repeat cannot be avoided, so the rule gives way. Three start levels and
// four more deals make seven copies, and shuffleIndex reads 1 after each deal because the deck
// starts over every time.
TEST_F(ChunkSpawnerTest, AOneTemplateDeckDealsItEveryTime) {
  TestSpawner* spawner = Spawner(Deck({"Only"}), 3);
  spawner->Initialize(static_cast<qv::GameController*>(nullptr));
  for (int i = 0; i < 4; ++i) {
    spawner->SpawnChunk();
    EXPECT_EQ(spawner->shuffleIndex, 1);
  }
  EXPECT_EQ(Names(*spawner), std::vector<std::string>(7, "Only"));
}

TEST_F(ChunkSpawnerTest, AnEmptyDeckSpawnsNothingAndSaysSo) {
  TestSpawner* spawner = Spawner({}, 2);
  spawner->Initialize(static_cast<qv::GameController*>(nullptr));
  EXPECT_EQ(spawner->SpawnCount(), 0);
  EXPECT_EQ(spawner->SpawnChunk(), nullptr);
  EXPECT_TRUE(log_.Contains("The deck is empty"));
}

TEST_F(ChunkSpawnerTest, ACopyWithoutAChunkIsDestroyedAndSkipped) {
  platform::GameObject* go = scene().CreateGameObject("Spawner");
  // Set up by hand because the Spawner helper makes a TestSpawner.
  auto* spawner = go->AddComponent<BareCopySpawner>();
  spawner->prefabs = Deck({"Bare"});
  spawner->startLevels = 2;
  spawner->spawnUnder = &scene().CreateGameObject("Level")->transform();
  spawner->Initialize(static_cast<qv::GameController*>(nullptr));
  EXPECT_EQ(spawner->SpawnCount(), 0);
  EXPECT_EQ(spawner->SpawnChunk(), nullptr);
  EXPECT_TRUE(log_.Contains("carries no chunk"));
  // The destroyed copies are looked for only after a step, when their removal has taken effect.
  Step();
  EXPECT_TRUE(spawner->spawnUnder->children().empty());
}

TEST_F(ChunkSpawnerTest, AReplacementDeckStartsOverAndNeverRepeatsTheLastChunk) {
  std::vector<Ref<TestChunk>> deck = Deck({"A", "B", "C"});
  std::vector<Ref<TestChunk>> next = Deck({"X", "Y"});
  for (int seed = 1; seed <= 100; ++seed) {
    platform::Random::InitState(seed);
    TestSpawner* spawner = Spawner(deck, 0);
    spawner->Initialize(static_cast<qv::GameController*>(nullptr));
    spawner->SpawnChunk();
    spawner->SpawnChunk();
    // The new deck holds the template dealt last: it must not come next.
    std::vector<Ref<TestChunk>> replacement = next;
    replacement.push_back(spawner->LastSpawnedTemplate());
    // The name at index 1 is the second and latest deal. If it is B, the replacement holds X, Y
    // and B, and B may come fourth or fifth but not third.
    const std::string last = spawner->GetSpawned(1)->templateName;
    spawner->ReplaceDeck(replacement);
    // Dealing restarts at the new deck, and the old deck's undealt third template is dropped; the
    // set check below would catch it.
    EXPECT_EQ(spawner->shuffleIndex, 0);
    for (int i = 0; i < 3; ++i) spawner->SpawnChunk();
    const std::vector<std::string> names = Names(*spawner);
    EXPECT_NE(names[2], last) << "seed " << seed;
    EXPECT_EQ(std::set<std::string>(names.begin() + 2, names.end()),
              (std::set<std::string>{"X", "Y", last}));
    for (size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]);
    UtilityCleanUp(spawner);
  }
}

TEST_F(ChunkSpawnerTest, ReplacementDecksThatCannotAvoidARepeatEndAndSaySo) {
  TestSpawner* spawner = Spawner(Deck({"A", "B"}), 1);
  spawner->Initialize(static_cast<qv::GameController*>(nullptr));
  const Ref<TestChunk> last = spawner->LastSpawnedTemplate();
  const std::vector<Ref<TestChunk>> before = spawner->shuffled;

  spawner->ReplaceDeck({});
  EXPECT_TRUE(log_.Contains("Replacement deck needs at least 1 prefab"));
  // An empty replacement is refused and the current deck stays as it was.
  EXPECT_EQ(spawner->shuffled, before);

  spawner->ReplaceDeck({last});
  EXPECT_TRUE(log_.Contains("Replacement deck is too empty"));
  // A lone template that was also dealt last is reported but still accepted.
  EXPECT_EQ(spawner->shuffled.size(), 1u);

  // Every entry is the last one dealt: taken as it is, without spinning.
  spawner->ReplaceDeck({last, last, last});
  EXPECT_EQ(spawner->shuffled.size(), 3u);
  EXPECT_TRUE(log_.Contains("will come twice in a row"));
  EXPECT_NE(spawner->SpawnChunk(), nullptr);
}

}  // namespace
