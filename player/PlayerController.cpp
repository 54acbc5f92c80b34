/*
 * Keeps at most one hero at a time, along with the revive record. Initialisation loads the saved
 * record and subscribes to the run and world events. CreatePlayer clones the prefab or moves a
 * hero that still lives, while cancel, run end and world clear all lead to DestroyPlayer. Buying a
 * revive and watching an ad meet in GrantRevive, which sets the saved flag and asks the hero to
 * stand up after a delay. The cause of death is copied out before the hero is destroyed, so it can
 * still be read afterwards.
 */
#include "player/PlayerController.h"

#include "core/Core.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/PermanentUpgrades.h"
#include "core/RewardedVideo.h"
#include "core/Wallets.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/HealthBar.h"
#include "player/IPlayerDeathHandler.h"
#include "player/JoyStick.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv {

void PlayerController::OnInitialize() {
  // The record is loaded before any listener is attached, so a run event finds the stored values
  // and not the defaults.
  LoadData();
  if (joystick) joystick->Initialize(gameController);
  if (!gameController) return;
  if (RunController* run = gameController->runController.Get()) {
    run->OnRunCancelled.AddListener(this, &PlayerController::CancelRun);
    run->OnRunStart.AddListener(this, &PlayerController::UpdateDailyTimer);
    run->OnRunStart.AddListener(this, &PlayerController::ResetReviveThisRun);
    run->OnRunEnd.AddListener(this, &PlayerController::EndRun);
  }
  if (WorldController* world = gameController->worldController.Get())
    world->OnWorldClearedEvent.AddListener(this, &PlayerController::WorldCleared);
  // A death settles the run's experience and the keys at stake, also when a
  // revive follows. Restarts initialise again, so the attachment is idempotent.
  ListenForDeath(gameController->KeyController.Behaviour());
  if (GameBehaviour* level = playerLevelController.Behaviour()) {
    ListenForDeath(level);
    level->Initialize(gameController);
  }
}

void PlayerController::ListenForDeath(GameBehaviour* controller) {
  auto* handler = dynamic_cast<IPlayerDeathHandler*>(controller);
  if (!handler) return;
  // Owned by the controller: one that is gone is never called.
  EventExtensions::AddLazyListener(OnPlayerDeath, controller, "HandlePlayerDeath",
                                   [handler] { handler->HandlePlayerDeath(); });
}

PlayerInstance* PlayerController::Player() const { return player_.get(); }

namespace {
// A fallen hero always has a cause, even when what hit it had no name.
std::string CauseOf(const PlayerInstance& hero) {
  // Empty means the hero lives, so a dead hero with an unnamed attacker needs a text of its own to
  // be told apart.
  if (hero.isAlive) return {};
  const std::string& cause = hero.GetCauseOfDeath();
  return cause.empty() ? std::string("None") : cause;
}
}  // namespace

std::string PlayerController::HeroCauseOfDeath() const {
  return player_ ? CauseOf(*player_) : removedHeroCause_;
}

PlayerInstance* PlayerController::CreatePlayer(platform::Vector3 spawnPos) {
  // A living hero is moved, not remade, so its health and components carry over. Only a dead or
  // absent one is replaced.
  if (player_ && player_->isAlive) {
    player_->transform()->SetPosition(spawnPos);
    if (player_->body) player_->body->SetPosition(spawnPos);
    return player_.get();
  }
  DestroyPlayer();
  if (!prefab) {
    DevLog::LogError(this, "No hero template to create the hero from.");
    return nullptr;
  }
  platform::Scene* scene = gameObject()->scene();
  platform::GameObject* copy =
      scene->Instantiate(*prefab, spawnPos, platform::Quaternion::identity(), playerParent.get());
  copy->SetActive(true);
  PlayerInstance* hero = copy->GetComponent<PlayerInstance>();
  if (!hero) {
    DevLog::LogError(this, "The hero template carries no PlayerInstance.");
    scene->Destroy(copy);
    return nullptr;
  }
  player_.Reset(hero);
  // The stick and the back reference go in before Initialize, because the hero's OnInitialize uses
  // playerController to bind the health bar, hide the dot and raise its first health event.
  hero->joystick = joystick;
  hero->playerController.Reset(this);
  hero->Initialize(gameController);
  if (playerHealthBar) playerHealthBar->SetTarget(hero->transform());
  if (links.HeroCreated) links.HeroCreated(*hero);
  // The re-send must follow Initialize, where the hero subscribes to OnUpgrade. Sent earlier, it
  // would miss the new hero. A set link replaces the usual call.
  if (links.ForcePermanentUpgrades)
    links.ForcePermanentUpgrades();
  else if (auto* upgrades = dynamic_cast<PermanentUpgrades*>(
               gameController ? gameController->permanentUpgradeController.Behaviour() : nullptr))
    upgrades->ForceUpdate();
  return hero;
}

void PlayerController::DestroyPlayer() {
  if (!player_) return;
  // The run's end reports read it after the hero is gone.
  removedHeroCause_ = CauseOf(*player_);
  // The object is fetched first because the reference is cleared before the destroy, so Player()
  // already returns null while the hero is torn down.
  platform::GameObject* go = player_->gameObject();
  player_.Reset();
  go->scene()->Destroy(go);
}

platform::DateTime PlayerController::DailyResetTime() {
  const std::string& text = State().DailyResetTimer;
  const platform::DateTime now = trustedNow ? trustedNow() : Core::CurrentTime();
  if (text.empty()) return now;
  if (auto parsed = platform::DateTime::TryParseRoundTrip(text)) return *parsed;
  // A damaged record must not lock the daily reset out for good.
  DevLog::LogError(this, "[PlayerController] Unreadable DailyResetTimer \"{0}\"; the daily reset is due.",
                   text);
  return platform::DateTime::MinValue();
}

void PlayerController::UpdateDailyTimer() {
  const platform::DateTime now = trustedNow ? trustedNow() : Core::CurrentTime();
  // Whole days are compared. With day 5 stored at midnight, a run at 18:00 on day 5 also yields
  // day 5 at midnight and resets nothing, while one at 00:10 on day 6 does. A clock set back
  // resets nothing either.
  const platform::DateTime today = now.Date();
  if (today > DailyResetTime()) {
    DailyResetTime(today);
    ReviveAdsViewedToday(0);
    OnReviveAdsViewedChanged.Invoke(0);
  }
}

void PlayerController::ResetReviveThisRun() { RevivedThisRun(false); }

bool PlayerController::BuyRevive() {
  const int cost = gameController && GameSettings() ? GameSettings()->playerSettings->buyReviveCost
                                                     : 100;
  auto* wallets = dynamic_cast<Wallets*>(gameController ? gameController->currencies.Behaviour() : nullptr);
  // Payment comes first: without wallets, or when the spend is refused, the flag and the hero stay
  // untouched.
  if (!wallets || !wallets->SpendHardCurrency(cost, "Revive")) return false;
  GrantRevive();
  return true;
}

void PlayerController::TryShowReviveAd(std::function<void(bool)> resultCallback) {
  RewardedVideo* ads = RewardedVideo::Instance;
  // The ad can finish after this controller is gone, so the reference is tested before use. The
  // callback still hears the result.
  const platform::Ref<PlayerController> self(this);
  auto done = [self, resultCallback](bool watched) {
    if (watched && self) {
      self->ReviveAdsViewedToday(self->ReviveAdsViewedToday() + 1);
      self->OnReviveAdsViewedChanged.Invoke(self->ReviveAdsViewedToday());
      self->GrantRevive();
    }
    if (resultCallback) resultCallback(watched);
  };
  if (!ads || !ads->ShowIncentivized(AdPlacement::RevivePlayer, done, [done](bool) { done(false); }))
    done(false);
}

void PlayerController::GrantRevive() {
  // The flag is set at the grant, so DidReviveThisRun is already true while the delay runs.
  RevivedThisRun(true);
  if (player_) player_->StartReviveSequenceDelayed(reviveDelay);
}

}  // namespace qv
