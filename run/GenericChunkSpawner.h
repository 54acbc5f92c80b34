#pragma once
// Lays a level out of chunks dealt from a deck of templates, like cards: the
// deck is shuffled once, chunks come in deck order, and a used-up deck is
// shuffled again so that the same template never comes twice in a row across
// the reshuffle. Chunks already standing in the scene are taken over, and
// their templates go to the end of the first deck.
//
// T is a game component with a position that is initialised with its
// spawner as parent. Subclasses place a chunk after its predecessor
// (PostSpawn) and may add their own rules (SpecialCases).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "toolkit/DevLog.h"
#include "toolkit/RandomExtensions.h"
#include "toolkit/UtilityExtensions.h"

namespace qv {

template <class T>
class GenericChunkSpawner : public GameBehaviour {
 public:
  std::set<std::string> predefinedNames;
  std::vector<platform::Ref<T>> chunksFromScene;
  platform::Vector3 startSpawnPoint{0, 0, 0};
  int startLevels = 2;
  platform::Transform* spawnUnder = nullptr;
  std::vector<platform::Ref<T>> prefabs;  // the deck's templates
  std::vector<platform::Ref<T>> chunksRuntime;
  std::vector<platform::Ref<T>> spawned;
  std::vector<platform::Ref<T>> shuffled;  // the current deck
  int shuffleIndex = 0;

  virtual int ChunkCount() const { return static_cast<int>(chunksRuntime.size()); }
  virtual int SpawnCount() const { return static_cast<int>(spawned.size()); }
  virtual T* operator[](int index) const {
    return index >= 0 && index < ChunkCount() ? chunksRuntime[index].get() : nullptr;
  }

  void Awake() override { OnCreated(); }

  // Takes note of the chunks authored into the scene; runs when the
  // component is created, once its authored fields are in place.
  virtual void OnCreated() {
    predefinedNames.clear();
    for (const auto& chunk : chunksFromScene)
      if (chunk) predefinedNames.insert(chunk->gameObject()->name());
  }

  T* GetSpawned(int index) const {
    return index >= 0 && index < SpawnCount() ? spawned[index].get() : nullptr;
  }
  bool WasSpawned(const T* item) const {
    return std::any_of(spawned.begin(), spawned.end(),
                       [item](const auto& s) { return s.get() == item; });
  }
  int RuntimeIndexOf(const T* item) const {
    for (int i = 0; i < ChunkCount(); ++i)
      if (chunksRuntime[i].get() == item) return i;
    return -1;
  }

  virtual void FindChunks() {
    chunksFromScene.clear();
    for (T* chunk : gameObject()->template GetComponentsInChildren<T>(true))
      chunksFromScene.push_back(chunk);
  }

  // Deals the next chunk; none when the deck is empty or the copy carries no
  // chunk (it is then destroyed and skipped).
  virtual T* SpawnChunk() {
    T* previous = chunksRuntime.empty() ? nullptr : chunksRuntime.back().get();
    HandleReshuffle();
    if (shuffled.empty()) {
      DevLog::LogError(this, "[ChunkSpawner] The deck is empty; no chunk spawned");
      return nullptr;
    }
    platform::Ref<T> templ = shuffled[shuffleIndex];
    ++shuffleIndex;
    lastSpawnedTemplate_ = templ;
    if (!templ) {
      DevLog::LogError(this, "[ChunkSpawner] A deck entry is missing; no chunk spawned");
      return nullptr;
    }
    platform::GameObject* copy = SpawnObject(*templ);
    T* chunk = copy ? copy->template GetComponent<T>() : nullptr;
    if (!chunk) {
      DevLog::LogError(this, "[ChunkSpawner] The copy of " + templ->gameObject()->name() +
                                 " carries no chunk; destroyed and skipped");
      if (copy) UtilityExtensions::Destroy(copy, false);
      return nullptr;
    }
    PostSpawn(chunk, previous);
    chunk->Initialize(this);
    chunksRuntime.push_back(chunk);
    spawned.push_back(chunk);
    return chunk;
  }

  virtual platform::GameObject* SpawnObject(const T& templ) {
    const int layer = spawnUnder ? spawnUnder->gameObject()->layer() : gameObject()->layer();
    return UtilityExtensions::Instantiate(*templ.gameObject(), spawnUnder, layer,
                                          platform::Vector3{1000, 0, 0});
  }

  virtual void PostSpawn(T* item, T* previous) {
    if (!previous) item->transform()->SetPosition(startSpawnPoint);
  }

  virtual void HandleReshuffle() {
    const int n = static_cast<int>(shuffled.size());
    if (n <= 1) {
      shuffleIndex = 0;
      return;
    }
    if (shuffleIndex < n) return;
    const platform::Ref<T> last = shuffled.back();
    RandomExtensions::Shuffle(shuffled);
    if (shuffled.front() == last) std::swap(shuffled[0], shuffled[platform::Random::Range(1, n)]);
    shuffleIndex = 0;
  }

  // Deals from a new deck from its start, never beginning with the template
  // dealt last. A deck that holds nothing but that template is taken as it is.
  virtual void ReplaceDeck(const std::vector<platform::Ref<T>>& newDeck) {
    if (newDeck.empty()) {
      DevLog::LogError(this, "Replacement deck needs at least 1 prefab");
      return;
    }
    if (newDeck.size() == 1)
      DevLog::LogWarning(this,
                         "Replacement deck is too empty, it needs at least two non-identical "
                         "prefabs");
    shuffled = newDeck;
    shuffleIndex = 0;
    if (shuffled.size() < 2) return;
    RandomExtensions::Shuffle(shuffled);
    if (!(shuffled.front() == lastSpawnedTemplate_)) return;
    // Swap the first with a uniformly chosen entry that differs from it.
    std::vector<int> others;
    for (int i = 1; i < static_cast<int>(shuffled.size()); ++i)
      if (!(shuffled[i] == lastSpawnedTemplate_)) others.push_back(i);
    if (others.empty()) {
      DevLog::LogWarning(this,
                         "[ChunkSpawner] Every template of the replacement deck is the one dealt "
                         "last; it will come twice in a row");
      return;
    }
    std::swap(shuffled[0],
              shuffled[others[platform::Random::Range(0, static_cast<int>(others.size()))]]);
  }

  // The template the last chunk was dealt from; none before the first.
  const platform::Ref<T>& LastSpawnedTemplate() const { return lastSpawnedTemplate_; }

 protected:
  virtual void SpecialCases() {}

  virtual void InitialShuffle() {
    std::vector<platform::Ref<T>> pre;
    for (const auto& templ : prefabs)
      if (templ && predefinedNames.count(templ->gameObject()->name())) pre.push_back(templ);
    const int p = static_cast<int>(pre.size());
    std::vector<platform::Ref<T>> deck = prefabs;
    if (p > 0) {
      std::erase_if(deck, [&pre](const platform::Ref<T>& t) {
        return std::find(pre.begin(), pre.end(), t) != pre.end();
      });
      RandomExtensions::Shuffle(pre);
      deck.insert(deck.end(), pre.begin(), pre.end());
    }
    // The scene's templates stay at the end, in their own shuffled order.
    RandomExtensions::Shuffle(deck, 0, static_cast<int>(deck.size()) - p);
    shuffled = std::move(deck);
  }

  void OnInitialize() override {
    for (const auto& chunk : spawned)
      if (chunk) UtilityExtensions::Destroy(chunk->gameObject(), false);
    spawned.clear();
    chunksRuntime.clear();
    chunksRuntime.reserve(chunksFromScene.size() + 100);
    SpecialCases();
    for (const auto& chunk : chunksFromScene) {
      if (!chunk) continue;
      chunksRuntime.push_back(chunk);
      chunk->Initialize(this);
    }
    InitialShuffle();
    // Bounded: a deck whose copies carry no chunk must not spin for ever.
    const int attempts = startLevels + static_cast<int>(shuffled.size());
    for (int i = 0; SpawnCount() < startLevels && i < attempts; ++i) SpawnChunk();
  }

 private:
  platform::Ref<T> lastSpawnedTemplate_;
};

}  // namespace qv
