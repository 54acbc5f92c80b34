// The links the game's code reads and the scene's assembly assigns, checked
// in the assembled game: it boots as the executable boots it, a run starts
// from the map's play button, and every member of every link struct of the
// hub, the controllers, the screens and the hero is visited; a link still
// empty is one nobody wired. Each struct's list below is checked against the
// struct itself (its member count and layout), so a member added to a struct
// and not to its list fails here, naming the struct.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "items/ItemController.h"
#include "player/HeroUpgrades.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "player/UpgradeController.h"
#include "run/LevelController.h"
#include "run/RandomRunGenerator.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "screens/FTUETutorial.h"
#include "screens/TutorialController.h"
#include "services/analytics/QV_Analytics.h"
#include "support/GameBoot.h"

namespace {

template <class T>
struct IsLink : std::false_type {};
template <class R, class... A>
struct IsLink<std::function<R(A...)>> : std::true_type {};

// Converts to any member type, so a struct's members can be counted by how
// many of these its aggregate initialisation takes.
struct AnyMember {
  template <class T>
  operator T() const;
};
template <class S, std::size_t... I>
constexpr bool TakesInitializers(std::index_sequence<I...>) {
  return requires { S{(static_cast<void>(I), AnyMember{})...}; };
}
template <class S, std::size_t N = 0>
constexpr std::size_t MemberCount() {
  if constexpr (TakesInitializers<S>(std::make_index_sequence<N + 1>{}))
    return MemberCount<S, N + 1>();
  else
    return N;
}

std::size_t AlignUp(std::size_t at, std::size_t alignment) { return (at + alignment - 1) / alignment * alignment; }

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

// Every member of each of the game's link structs, in declaration order.
template <class V>
void ForEachLink(qv::BaseGameController::AnalyticsHooks& s, V&& v) {
  v("HandlePlayTime", s.HandlePlayTime);
  v("GameSpecificInit", s.GameSpecificInit);
  v("OnPause", s.OnPause);
  v("OnExit", s.OnExit);
}
template <class V>
void ForEachLink(qv::GameController::Links& s, V&& v) {
  v("ftueTutorialState", s.ftueTutorialState);
  v("fadeOutSplashScreen", s.fadeOutSplashScreen);
  v("upgradeEventTarget", s.upgradeEventTarget);
  v("tutorialActive", s.tutorialActive);
}
template <class V>
void ForEachLink(qv::EnemyLinks& s, V&& v) {
  v("FirstRunCompleted", s.FirstRunCompleted);
  v("CurrentFloor", s.CurrentFloor);
  v("WorldHealthMultiplier", s.WorldHealthMultiplier);
  v("WorldDamageMultiplier", s.WorldDamageMultiplier);
  v("CoinMultiplier", s.CoinMultiplier);
  v("Difficulty", s.Difficulty);
  v("TakeParticle", s.TakeParticle);
  v("ReturnParticle", s.ReturnParticle);
  v("Hero", s.Hero);
  v("TutorialMode", s.TutorialMode);
  v("LevelParent", s.LevelParent);
  v("CameraInBossDeath", s.CameraInBossDeath);
  v("BossDeathCamera", s.BossDeathCamera);
  v("BlockLevelCompletion", s.BlockLevelCompletion);
  v("BlockPauseMenu", s.BlockPauseMenu);
  v("HealthBars", s.HealthBars);
  v("AddBossHealth", s.AddBossHealth);
  v("ShowDamageText", s.ShowDamageText);
  v("ShowColouredDamageText", s.ShowColouredDamageText);
  v("DropExtraCurrency", s.DropExtraCurrency);
  v("DropHealthPack", s.DropHealthPack);
}
template <class V>
void ForEachLink(qv::ItemController::Links& s, V&& v) {
  v("PlayerLevel", s.PlayerLevel);
  v("HardLevelCap", s.HardLevelCap);
  v("UnlockedUpgrades", s.UnlockedUpgrades);
  v("LootboxOpened", s.LootboxOpened);
}
template <class V>
void ForEachLink(qv::HeroUpgrades::Links& s, V&& v) {
  v("BaseDamage", s.BaseDamage);
  v("CurrentShotDamage", s.CurrentShotDamage);
  v("EnemiesInRange", s.EnemiesInRange);
  v("PlayEffect", s.PlayEffect);
  v("Shake", s.Shake);
  v("EnemiesCleared", s.EnemiesCleared);
  v("DropCoins", s.DropCoins);
}
template <class V>
void ForEachLink(qv::PlayerController::Links& s, V&& v) {
  v("ForcePermanentUpgrades", s.ForcePermanentUpgrades);
  v("HeroCreated", s.HeroCreated);
  v("ShowBlocked", s.ShowBlocked);
  v("PlayerHit", s.PlayerHit);
  v("ShowHealthText", s.ShowHealthText);
  v("SecondChanceUsed", s.SecondChanceUsed);
  v("RevivePushBack", s.RevivePushBack);
  v("ShowDirectionDot", s.ShowDirectionDot);
  v("HideDirectionDot", s.HideDirectionDot);
}
template <class V>
void ForEachLink(qv::ProjectileController::Links& s, V&& v) {
  v("Hero", s.Hero);
  v("ApplyDieHard", s.ApplyDieHard);
  v("ApplyFury", s.ApplyFury);
  v("OnOverdriveActivate", s.OnOverdriveActivate);
  v("OnOverdriveDeactivate", s.OnOverdriveDeactivate);
  v("InstakillEffects", s.InstakillEffects);
  v("GetClosestEnemy", s.GetClosestEnemy);
  v("GetClosestEnemyExcept", s.GetClosestEnemyExcept);
}
template <class V>
void ForEachLink(qv::UpgradeController::Links& s, V&& v) {
  v("GetEquipedItemUpgrades", s.GetEquipedItemUpgrades);
  v("AddCurrentUpgrade", s.AddCurrentUpgrade);
  v("RemoveCurrentUpgrade", s.RemoveCurrentUpgrade);
}
template <class V>
void ForEachLink(qv::KeyLinks& s, V&& v) {
  v("CurrentKeys", s.CurrentKeys);
  v("CurrentKeyGoal", s.CurrentKeyGoal);
  v("IsGoalWithinReach", s.IsGoalWithinReach);
  v("keysCollected", s.keysCollected);
  v("Reset", s.Reset);
  v("CurrentIndex", s.CurrentIndex);
}
template <class V>
void ForEachLink(qv::LevelLinks& s, V&& v) {
  v("CreatePlayer", s.CreatePlayer);
  v("HeroPosition", s.HeroPosition);
  v("HeroIsAlive", s.HeroIsAlive);
  v("HeroOfCollider", s.HeroOfCollider);
  v("DoDamage", s.DoDamage);
  v("ReceiveExplosionHit", s.ReceiveExplosionHit);
  v("TriggerCollateralDamage", s.TriggerCollateralDamage);
  v("HeroHaveRange", s.HeroHaveRange);
  v("HeroRange", s.HeroRange);
  v("ResetEnemies", s.ResetEnemies);
  v("SetupFloorEnemies", s.SetupFloorEnemies);
  v("EnemiesCleared", s.EnemiesCleared);
  v("HasEnemies", s.HasEnemies);
  v("AddAndInitializeEnemy", s.AddAndInitializeEnemy);
  v("OnlyAddEnemy", s.OnlyAddEnemy);
  v("OnlyInitializeEnemy", s.OnlyInitializeEnemy);
  v("GetRandomEnemy", s.GetRandomEnemy);
  v("randomTreasureEnemySpawnChance", s.randomTreasureEnemySpawnChance);
  v("treasureEnemySpawnDistanceFromGate", s.treasureEnemySpawnDistanceFromGate);
  v("OnAllEnemiesDied", s.OnAllEnemiesDied);
  v("EnemyDamageAtLevel", s.EnemyDamageAtLevel);
  v("SetFrozenCurrencyFlag", s.SetFrozenCurrencyFlag);
  v("ClearFrozenCurrency", s.ClearFrozenCurrency);
  v("SetFrozenCurrency", s.SetFrozenCurrency);
  v("GetRemainingLootsOnFloor", s.GetRemainingLootsOnFloor);
  v("GetRemainingHealthPack", s.GetRemainingHealthPack);
  v("DoAfterFadeIn", s.DoAfterFadeIn);
  v("DelayedFadeOut", s.DelayedFadeOut);
  v("ShowUpgradeArrow", s.ShowUpgradeArrow);
  v("ShowWorldText", s.ShowWorldText);
  v("Vibrate", s.Vibrate);
  v("PlayEffect", s.PlayEffect);
  v("TakeParticle", s.TakeParticle);
  v("ReturnParticle", s.ReturnParticle);
  v("TakeHealthBar", s.TakeHealthBar);
  v("HealthBarChanged", s.HealthBarChanged);
  v("ReturnHealthBar", s.ReturnHealthBar);
}
template <class V>
void ForEachLink(qv::RunController::Links& s, V&& v) {
  v("UnfreezeCurrency", s.UnfreezeCurrency);
  v("SetPlayerMove", s.SetPlayerMove);
  v("PlayerCelebrate", s.PlayerCelebrate);
  v("PlayerIsAlive", s.PlayerIsAlive);
  v("LogRunStart", s.LogRunStart);
  v("InGameScreenActive", s.InGameScreenActive);
  v("RevivePopupActive", s.RevivePopupActive);
  v("GameOverScreenActive", s.GameOverScreenActive);
  v("FadeScreenActive", s.FadeScreenActive);
  v("UpgradeChoiceActive", s.UpgradeChoiceActive);
  v("OpenPauseMenu", s.OpenPauseMenu);
  v("MuteCategoriesOnPause", s.MuteCategoriesOnPause);
  v("WorldKeyGrabbedSound", s.WorldKeyGrabbedSound);
}
template <class V>
void ForEachLink(qv::FTUETutorial::Links& s, V&& v) {
  v("ShowPauseButton", s.ShowPauseButton);
  v("ShowFloorIndicator", s.ShowFloorIndicator);
}
template <class V>
void ForEachLink(qv::QV_Analytics::RunReportLinks& s, V&& v) {
  v("itemsFoundByRarity", s.itemsFoundByRarity);
  v("runCoins", s.runCoins);
  v("runGems", s.runGems);
  v("totalItemScore", s.totalItemScore);
  v("rarityItemScore", s.rarityItemScore);
  v("equippedItemUpgrades", s.equippedItemUpgrades);
  v("causeOfDeath", s.causeOfDeath);
}

// Walks link structs by their member lists: the links left empty, and
// the structs whose list leaves a member out.
class LinkAudit {
 public:
  template <class S>
  void Check(const std::string& owner, S& links) {
    struct Member {
      std::string name;
      std::size_t offset, size, alignment;
    };
    std::vector<Member> members;
    const auto* base = reinterpret_cast<const std::byte*>(&links);
    ForEachLink(links, [&](const char* name, auto& member) {
      using M = std::remove_cvref_t<decltype(member)>;
      members.push_back({name, static_cast<std::size_t>(reinterpret_cast<const std::byte*>(&member) - base),
                         sizeof(M), alignof(M)});
      if constexpr (IsLink<M>::value)
        if (!member) unassigned.push_back(owner + "." + name);
    });
    if (members.size() != MemberCount<S>())
      unlisted.push_back(owner + ": lists " + std::to_string(members.size()) + " of its " +
                         std::to_string(MemberCount<S>()) + " members");
    // Listed members laid end to end, each at its alignment, fill the struct.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.offset < b.offset; });
    std::size_t next = 0;
    for (const Member& m : members) {
      if (m.offset != AlignUp(next, m.alignment))
        unlisted.push_back(owner + ": a member before " + m.name + " is not listed");
      next = m.offset + m.size;
    }
    if (AlignUp(next, alignof(S)) != sizeof(S)) unlisted.push_back(owner + ": a member after the last listed one is not listed");
  }

  std::vector<std::string> unassigned;
  std::vector<std::string> unlisted;
};

// Small structs: one whole, the others each with a member left off its list.
struct Whole {
  std::function<void()> a;
  float f = 0;
  std::function<int()> b;
};
struct NoMiddleLink {
  std::function<void()> a, m, b;
};
struct NoPackedFloat {
  std::function<void()> a;
  float f = 0, g = 0;
  std::function<int()> b;
};
struct NoFloatBeforeALink {
  std::function<void()> a;
  float f = 0;
  std::function<int()> b;
};
struct NoLastFloat {  // g sits where padding would be
  std::function<void()> a;
  float f = 0, g = 0;
};
template <class V>
void ForEachLink(Whole& s, V&& v) {
  v("a", s.a);
  v("f", s.f);
  v("b", s.b);
}
template <class V>
void ForEachLink(NoMiddleLink& s, V&& v) {
  v("a", s.a);
  v("b", s.b);
}
template <class V>
void ForEachLink(NoPackedFloat& s, V&& v) {
  v("a", s.a);
  v("g", s.g);
  v("b", s.b);
}
template <class V>
void ForEachLink(NoFloatBeforeALink& s, V&& v) {
  v("a", s.a);
  v("b", s.b);
}
template <class V>
void ForEachLink(NoLastFloat& s, V&& v) {
  v("a", s.a);
  v("f", s.f);
}

TEST(LinkAudit, FindsEmptyLinksAndAnyMemberLeftOffAList) {
  LinkAudit audit;
  Whole whole;
  whole.a = [] {};
  audit.Check("Whole", whole);
  EXPECT_EQ(audit.unassigned, (std::vector<std::string>{"Whole.b"}));
  EXPECT_TRUE(audit.unlisted.empty()) << Joined(audit.unlisted);

  NoMiddleLink middle;
  NoPackedFloat packed;
  NoFloatBeforeALink beforeLink;
  NoLastFloat last;
  struct Case {
    const char* name;
    std::function<void(LinkAudit&)> check;
  };
  const Case cases[] = {
      {"a link between two listed ones", [&](LinkAudit& a) { a.Check("NoMiddleLink", middle); }},
      {"a float packed beside another", [&](LinkAudit& a) { a.Check("NoPackedFloat", packed); }},
      {"a float before a link", [&](LinkAudit& a) { a.Check("NoFloatBeforeALink", beforeLink); }},
      {"a last float in what would be padding", [&](LinkAudit& a) { a.Check("NoLastFloat", last); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkAudit one;
    c.check(one);
    EXPECT_FALSE(one.unlisted.empty());
  }
}

class Links : public testsupport::GameTest {};

TEST_F(Links, TheAssembledGameAssignsEveryLinkItsCodeReads) {
  ReturningPlayer();
  qv::GameController* hub = LaunchIntoWorldZeroRun();
  ASSERT_NE(hub, nullptr);
  Step(60);
  qv::RunController* run = hub->runController.Get();
  qv::WorldController* world = hub->worldController.Get();
  qv::LevelController* level = hub->levelController.Get();
  qv::PlayerController* players = hub->playerController.Get();
  qv::PlayerInstance* hero = players ? players->Player() : nullptr;
  qv::TutorialController* tutorials = hub->tutorialController.Get();
  ASSERT_TRUE(run && run->randomRunGenerator && world && level && level->enemyController && players && hero &&
              tutorials);
  ASSERT_TRUE(hub->projectileController && hub->upgradeController && hub->itemController && hub->analytics);
  auto* heroUpgrades = hero->gameObject()->GetComponent<qv::HeroUpgrades>();
  ASSERT_NE(heroUpgrades, nullptr) << "the hero carries its upgrade state";
  qv::FTUETutorial* firstRun = nullptr;
  for (const auto& tutorial : tutorials->tutorials)
    if (auto* t = dynamic_cast<qv::FTUETutorial*>(tutorial.get())) firstRun = t;
  ASSERT_NE(firstRun, nullptr);

  LinkAudit audit;
  audit.Check("GameController.analyticsHooks", hub->analyticsHooks);
  audit.Check("GameController.links", hub->links);
  audit.Check("RunController.links", run->links);
  audit.Check("RunController.keys", run->keys);
  audit.Check("RandomRunGenerator.keys", run->randomRunGenerator->keys);
  audit.Check("WorldController.keys", world->keys);
  audit.Check("LevelController.links", level->links);
  audit.Check("EnemyController.links", level->enemyController->links);
  audit.Check("PlayerController.links", players->links);
  audit.Check("HeroUpgrades.links", heroUpgrades->links);
  audit.Check("ProjectileController.links", hub->projectileController->links);
  audit.Check("UpgradeController.links", hub->upgradeController->links);
  audit.Check("ItemController.links", hub->itemController->links);
  audit.Check("QV_Analytics.links", hub->analytics->links);
  audit.Check("FTUETutorial.links", firstRun->links);
  EXPECT_TRUE(audit.unlisted.empty()) << "link structs that do not list every member:" << Joined(audit.unlisted);
  EXPECT_TRUE(audit.unassigned.empty()) << "links the assembled game leaves unassigned:" << Joined(audit.unassigned);
}

}  // namespace
