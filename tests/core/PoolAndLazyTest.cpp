/*
 * Drives a prefab pool, lazily loaded prefabs, addressable loads and the show and hide order of
 * screens and widgets, each in a small test scene. A pool moves copies between two lists, `active`
 * in the order handed out and `inactive` as a first-in, first-out queue, and the pool tests
 * compare both with what plain lists would hold. The lazy tests write real JSON files to a
 * temporary folder and follow the hold count as users come and go. The screen and widget classes
 * record what they see at the moment they are called, so the tests can check order as well as
 * outcome.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <random>
#include <vector>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/AddressableHelper.h"
#include "core/LazyPrefab.h"
#include "core/PrefabPool.h"
#include "core/UIElement.h"
#include "core/Widget.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "support/SceneFixture.h"

namespace {

// The pooled item. Its initialisation is empty, so nothing the item does itself can disturb the
// lists and active flags the tests compare.
class Bullet : public qv::GameBehaviour {
  PLATFORM_COMPONENT(Bullet)
 protected:
  void OnInitialize() override {}
};

class BulletPool : public qv::PrefabPool<Bullet> {
  PLATFORM_COMPONENT(BulletPool)
};

class PoolTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // The template lives in a scene of its own, so searching scene() for bullets counts the pool's
    // copies and not the template.
    templates_ = std::make_unique<platform::Scene>("Templates");
    platform::GameObject* t = templates_->CreateGameObject("Bullet");
    bulletTemplate_ = t->AddComponent<Bullet>();
    pool_ = scene().CreateGameObject("Pool")->AddComponent<BulletPool>();
    pool_->prefab = bulletTemplate_;
    // No game controller takes part; the cast gives the null the pointer type of the parameter.
    pool_->Initialize(static_cast<qv::GameController*>(nullptr));
  }
  std::unique_ptr<platform::Scene> templates_;
  Bullet* bulletTemplate_ = nullptr;
  BulletPool* pool_ = nullptr;
};

TEST_F(PoolTest, HandsOutCopiesUnderItsNodeAndReusesTheFirstReturned) {
  Bullet* a = pool_->Activate();
  Bullet* b = pool_->Activate();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, bulletTemplate_);
  EXPECT_EQ(a->gameObject()->name(), "Bullet");
  EXPECT_EQ(a->transform()->parent(), pool_->transform());
  EXPECT_EQ(pool_->ActiveCount(), 2);

  // b goes back before a, so the queue is b, a and the next two activations must follow that
  // order, not the order of creation.
  pool_->Deactivate(b, true);
  pool_->Deactivate(a, true);
  pool_->Deactivate(a, true);  // a second return is not queued twice
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(pool_->inactive.size(), 2u);
  EXPECT_EQ(pool_->Activate(), b);
  EXPECT_EQ(pool_->Activate(), a);
  // Both queued copies are out again by now, so this call has to build a third, which is the 3
  // counted below.
  EXPECT_EQ(pool_->Activate() != a, true) << "an empty queue makes a new copy";
  EXPECT_EQ(scene().FindObjectsOfType<Bullet>(true).size(), 3u);
}

// The pool never handed this bullet out, so it must not enter the queue, or a later Activate would
// give away an object the pool does not own.
TEST_F(PoolTest, DeactivatingAnItemThatIsNotActiveHidesItOnly) {
  Bullet* stranger = scene().CreateGameObject("Stranger")->AddComponent<Bullet>();
  pool_->Deactivate(stranger, true);
  EXPECT_FALSE(stranger->gameObject()->activeSelf());
  EXPECT_TRUE(pool_->inactive.empty());
}

TEST_F(PoolTest, ClearActiveReturnsEverythingInOrderAndDestroyInactiveKeepsTheActive) {
  Bullet* first = pool_->Activate();
  Bullet* second = pool_->Activate();
  // Clearing queues first, then second. The next Activate takes first, which leaves second as the
  // only copy for DestroyInactive to remove.
  pool_->ClearActive();
  EXPECT_EQ(pool_->ActiveCount(), 0);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_EQ(pool_->Activate(), first);

  Bullet* kept = first;
  pool_->DestroyInactive();  // `second` was still queued
  // The count is taken after a frame has run, once the destroyed copy is gone from the scene.
  Step();
  EXPECT_EQ(pool_->ActiveCount(), 1);
  EXPECT_EQ(pool_->active.front().get(), kept);
  EXPECT_EQ(scene().FindObjectsOfType<Bullet>(true).size(), 1u);
}

TEST_F(PoolTest, ASteadyCycleReusesItsCopiesFirstReturnedFirst) {
  // Returns in a scrambled order, many rounds over: each round hands the
  // copies out again in the order they came back, and no copy is added.
  constexpr int kInUse = 70;
  std::vector<Bullet*> out;
  for (int i = 0; i < kInUse; ++i) out.push_back(pool_->Activate());
  std::vector<Bullet*> returned;
  for (int round = 0; round < 50; ++round) {
    returned.clear();
    // 37 and 70 share no factor, so i * 37 visits each index once and no copy is returned twice.
    // Round 0 gives 0, 37, 4, 41 and so on; adding the round shifts the pattern each time.
    for (int i = 0; i < kInUse; ++i) returned.push_back(out[static_cast<size_t>((i * 37 + round) % kInUse)]);
    // Half back, half of those out again, then the rest back: the queue is
    // taken from while it is still being filled.
    for (int i = 0; i < kInUse / 2; ++i) pool_->Deactivate(returned[static_cast<size_t>(i)], true);
    for (int i = 0; i < kInUse / 4; ++i) ASSERT_EQ(pool_->Activate(), returned[static_cast<size_t>(i)]);
    for (int i = kInUse / 2; i < kInUse; ++i) pool_->Deactivate(returned[static_cast<size_t>(i)], true);
    // With 70 in use, 35 went back and 17 of those are already out again, so the new list starts
    // with these 17. The loop then takes the other 53, the 18 left from the first half and the 35
    // returned last, which empties the queue exactly.
    out.assign(returned.begin(), returned.begin() + kInUse / 4);
    for (int i = kInUse / 4; i < kInUse; ++i) {
      Bullet* next = pool_->Activate();
      ASSERT_EQ(next, returned[static_cast<size_t>(i)]) << "round " << round << " item " << i;
      out.push_back(next);
    }
    ASSERT_TRUE(pool_->inactive.empty());
  }
  EXPECT_EQ(scene().FindObjectsOfType<Bullet>(true).size(), static_cast<size_t>(kInUse));
}

TEST_F(PoolTest, ReturnsInAnyOrderLeaveTheOthersInTheOrderHandedOut) {
  // A seeded mix of copies handed out and returned (from the front, the back
  // and the middle), checked against plain lists after each change.
  std::vector<Bullet*> out;
  std::vector<Bullet*> queued;
  // The fixed seed makes the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 draw(47);
  // ASSERT needs a function returning void, and a failure here leaves only the lambda: the
  // stepping goes on.
  auto same = [&](int step) {
    std::vector<Bullet*> seen;
    for (const auto& ref : pool_->active) seen.push_back(ref.get());
    ASSERT_EQ(seen, out) << "step " << step;
    ASSERT_EQ(pool_->ActiveCount(), static_cast<int>(out.size()));
    std::vector<Bullet*> waiting;
    for (const auto& ref : pool_->inactive) waiting.push_back(ref.get());
    ASSERT_EQ(waiting, queued) << "step " << step;
  };
  for (int step = 0; step < 3000; ++step) {
    if (!out.empty() && draw() % 2 == 0) {
      // About a third of the returns take the front outright; the others draw an index over the
      // whole list, which is not empty here.
      const size_t at = draw() % 3 == 0 ? 0 : draw() % out.size();
      pool_->Deactivate(out[at], true);
      queued.push_back(out[at]);
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
      if (draw() % 4 == 0) pool_->Deactivate(queued.back(), true);  // returned twice: once only
    } else {
      Bullet* next = pool_->Activate();
      ASSERT_TRUE(next);
      // With nothing queued the pool makes a new copy whose address can't be foretold, so only a
      // queued copy is compared with the expected one.
      if (!queued.empty()) {
        ASSERT_EQ(next, queued.front()) << "step " << step;
        queued.erase(queued.begin());
      }
      out.push_back(next);
    }
    // The whole lists are compared on about one step in three; the order of reuse is checked at
    // each activation from a filled queue.
    if (draw() % 3 == 0) same(step);
  }
  // Step -1 marks the final comparison, after the loop.
  same(-1);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(pool_->active.front().get(), out.front());
  EXPECT_EQ(pool_->active.back().get(), out.back());
  EXPECT_EQ(pool_->active.at(out.size() / 2).get(), out[out.size() / 2]);
}

TEST_F(PoolTest, ACopyListedTwiceOrDestroyedFromOutsideIsHandledAsAListWould) {
  Bullet* a = pool_->Activate();
  Bullet* b = pool_->Activate();
  Bullet* c = pool_->Activate();
  // The list is now a, b, c, a. Each Deactivate removes one entry, the earliest match, so b, c, a
  // remains and then b, c.
  pool_->active.emplace_back(a);  // listed a second time by hand
  pool_->Deactivate(a, true);     // the first entry goes
  std::vector<Bullet*> seen;
  for (const auto& ref : pool_->active) seen.push_back(ref.get());
  EXPECT_EQ(seen, (std::vector<Bullet*>{b, c, a}));
  pool_->Deactivate(a, true);  // then the second
  EXPECT_EQ(pool_->ActiveCount(), 2);

  scene().Destroy(b->gameObject());
  Step();
  // A copy destroyed from outside stays listed, reading as gone, until cleared.
  EXPECT_EQ(pool_->ActiveCount(), 2);
  EXPECT_EQ(pool_->active.front().get(), nullptr);
  // The dead entry stands in front of c. The search must pass over it and remove c, leaving the
  // null entry as the one still counted.
  pool_->Deactivate(c, true);
  ASSERT_EQ(pool_->ActiveCount(), 1);
  EXPECT_EQ(pool_->active.front().get(), nullptr);
  pool_->ClearActive();
  EXPECT_TRUE(pool_->active.empty());
}

TEST_F(PoolTest, WithoutASpawnNodeCopiesGoToTheSceneRoot) {
  // Copies otherwise sit under the pool's own transform, as the first test shows; once the node is
  // released they have no parent.
  pool_->ReleaseSpawnNodeInBuild();
  Bullet* item = pool_->Activate();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->transform()->parent(), nullptr);
}

TEST(PoolIds, CountFromZeroPerItemTypeAndWrapBeforeTheLargestValue) {
  // A derived class can reach idCount, which lets the test jump close to the limit instead of
  // counting up to it.
  struct Counter : BulletPool {
    static void Set(int v) { idCount = v; }
  };
  // The counter is static and outlives a single pool, so the test measures from its current value
  // instead of assuming zero.
  const int first = BulletPool::IDCount();
  EXPECT_EQ(BulletPool::IDCount(), first + 1);
  const int max = std::numeric_limits<int>::max();
  // IDCount steps first and then answers: from max - 3 it gives max - 2, then max - 1, and the
  // next step goes to 0 instead of max.
  Counter::Set(max - 3);
  EXPECT_EQ(BulletPool::IDCount(), max - 2);
  EXPECT_EQ(BulletPool::IDCount(), max - 1);
  EXPECT_EQ(BulletPool::IDCount(), 0);  // not the largest value first
  EXPECT_EQ(BulletPool::IDCount(), 1);
}

// Lazy assets read templates from a temporary resources folder.
class LazyTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("gaterun-lazy-" + std::to_string(::getpid()) + "-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "resources" / "Popups");
    std::ofstream(folder_ / "resources" / "Popups" / "Consent.json") << R"({"name": "Consent"})";
    // The content root must be set before the catalogue is reloaded, since the catalogue is read
    // from it. Resources gets no root of its own, and "Popups/Consent" is then found in the
    // resources folder below the content root.
    platform::content::SetRoot(folder_);
    platform::Resources::SetRoot({});
    platform::Resources::Clear();
    platform::Addressables::ReloadCatalogue();
  }
  void TearDown() override {
    platform::Resources::Clear();
    platform::content::SetRoot({});
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(LazyTest, TheProjectPathIsShortenedOnceAndLoaded) {
  qv::LazyPrefab<platform::GameObject> lazy;
  lazy.resourcePath = "Assets/Resources/Popups/Consent.prefab";
  platform::GameObject* user = scene().CreateGameObject("User");
  platform::GameObject* asset = lazy.GetPrefab(user);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name(), "Consent");
  // The project prefix and the extension are cut and the short path is stored back in the field,
  // so the second call starts from a path already shortened.
  EXPECT_EQ(lazy.resourcePath, "Popups/Consent");
  EXPECT_EQ(lazy.GetPrefab(user), asset);
  EXPECT_EQ(platform::Resources::HoldCount("Popups/Consent"), 1) << "one hold per lazy reference";
}

TEST_F(LazyTest, TheAssetIsDroppedWhenTheLastUserLetsGo) {
  qv::LazyPrefab<platform::GameObject> lazy;
  lazy.resourcePath = "Popups/Consent";
  platform::GameObject* a = scene().CreateGameObject("A");
  platform::GameObject* b = scene().CreateGameObject("B");
  platform::GameObject* never = scene().CreateGameObject("Never");
  lazy.GetPrefab(a);
  lazy.GetPrefab(b);
  // Only a recorded user counts: if a stranger's release were taken for a real one, the asset
  // could go while a and b still use it.
  lazy.ReleasePrefab(never);
  EXPECT_EQ(lazy.usedBy.size(), 2u) << "releasing a stranger changes nothing";
  lazy.ReleasePrefab(a);
  EXPECT_TRUE(lazy.IsLoaded());
  lazy.ReleasePrefab(b);
  EXPECT_FALSE(lazy.IsLoaded());
  EXPECT_EQ(platform::Resources::HoldCount("Popups/Consent"), 0);
  // Letting go brings the hold count to 0; the sweep is what then unloads the asset.
  platform::Resources::UnloadUnusedAssets();
  EXPECT_FALSE(platform::Resources::IsLoaded("Popups/Consent"));
}

TEST_F(LazyTest, AMissingResourceGivesNoneAndStillRecordsTheUser) {
  qv::LazyPrefab<platform::GameObject> lazy;
  lazy.resourcePath = "Popups/Nothing";
  platform::GameObject* user = scene().CreateGameObject("User");
  EXPECT_EQ(lazy.GetPrefab(user), nullptr);
  // A recorded user therefore does not mean that something was loaded.
  EXPECT_EQ(lazy.usedBy.size(), 1u);
}

TEST_F(LazyTest, AddressableLoadsReachTheCallbackOnALaterFrame) {
  std::ofstream(folder_ / "addressables.json")
      << R"({"consent": "Popups/Consent", "ghost": "Popups/Ghost"})";
  // SetUp read the catalogue before this file existed, so it has to be read again.
  platform::Addressables::ReloadCatalogue();
  struct Case {
    std::string key;
    bool loads;
  };
  // "ghost" is in the catalogue but has no file, and "unknown" is not in the catalogue. Failures
  // must still call back exactly once, with an invalid handle, or a caller would wait forever.
  for (const Case& c :
       std::vector<Case>{{"consent", true}, {"ghost", false}, {"unknown", false}, {"", false}}) {
    SCOPED_TRACE(c.key);
    int calls = 0;
    platform::AddressableHandle received;
    qv::AddressableHelper::GetAssetAndInvoke<platform::GameObject>(
        platform::AssetReference{c.key}, [&](platform::AddressableHandle h) {
          ++calls;
          received = h;
        });
    Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received.IsValid(), c.loads);
    if (c.loads) {
      ASSERT_NE(received.ResultAs<platform::GameObject>(), nullptr);
      EXPECT_EQ(received.ResultAs<platform::GameObject>()->name(), "Consent");
      platform::Addressables::Release(received);
    }
  }
}

// Screens and widgets.
class Screen : public qv::UIElement {
  PLATFORM_COMPONENT(Screen)
 public:
  // Belongs to the test and must be set before Initialize, because Close writes through it.
  std::vector<std::string>* log = nullptr;
  void Close() override {
    // Noted before the base class closes, so the entry holds the position at the time of the call.
    log->push_back("close at x " +
                   std::to_string(static_cast<int>(transform()->localPosition().x)));
    UIElement::Close();
  }
};

class Badge : public qv::Widget {
  PLATFORM_COMPONENT(Badge)
 public:
  std::vector<std::string> calls;
  // Records the flag as it stands during the call, which shows whether SetVisibility stored it
  // beforehand.
  void ShowIfAvailable() override {
    calls.push_back(isWidgetVisible ? "show, flag set" : "show, flag clear");
  }
  void Hide() override { calls.push_back(isWidgetVisible ? "hide, flag set" : "hide, flag clear"); }
};

class ScreenTest : public testsupport::SceneTest {};

TEST_F(ScreenTest, HideOnStartClosesThroughTheScreenBeforeItMoves) {
  std::vector<std::string> log;
  auto* screen = scene().CreateGameObject("Screen")->AddComponent<Screen>();
  screen->log = &log;
  screen->hideOnStart = true;
  screen->customStartPosition = true;
  screen->startPosition = {5, 0, 0};
  int closes = 0;
  screen->OnClose.AddListener([&] { ++closes; });
  screen->Initialize(static_cast<qv::GameController*>(nullptr));
  // Initialize closes through the overridden Close while the screen is still at 0 and only then
  // moves it to 5; the other way round the entry would read "close at x 5".
  EXPECT_EQ(log, (std::vector<std::string>{"close at x 0"}));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(screen->transform()->localPosition().x, 5.0f);
}

TEST_F(ScreenTest, AWidgetStoresItsFlagBeforeShowingOrHiding) {
  auto* badge = scene().CreateGameObject("Badge")->AddComponent<Badge>();
  badge->SetVisibility(true);
  badge->SetVisibility(false);
  // Were the flag stored after the call, the entries would read "show, flag clear" and "hide, flag
  // set".
  EXPECT_EQ(badge->calls, (std::vector<std::string>{"show, flag set", "hide, flag clear"}));
}

}  // namespace
