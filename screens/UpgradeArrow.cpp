/*
 * Runs the pickup from its drop to the open gateway. ShowUpgradeArrow drops it, the player's touch
 * starts PickedUp, and that opens the choice, waits and starts the clear-away. Either the
 * clear-away's end or a timeout then calls HideUpgradeArrow, which opens the gateway. pending_
 * lets that happen once per showing, and shown_ lets a routine left from an earlier showing notice
 * that it is stale.
 */
#include "screens/UpgradeArrow.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TweenAnimation.h"
#include "player/UpgradeController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/InGameUI.h"
#include "screens/UIController.h"
#include "screens/UpgradeUIController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
void PlayParticles(platform::ParticleSystem* p) {
  if (!p) return;
  p->gameObject()->SetActive(true);
  p->Play();
}
void StopParticles(platform::ParticleSystem* p) {
  // Particles already in the air are removed too, not left to fade.
  if (p) p->Stop(true, platform::ParticleSystemStopBehavior::StopEmittingAndClear);
}
}  // namespace

void UpgradeArrow::OnInitialize() {
  SetActive(arrow.get(), false);
  if (collider) collider->SetEnabled(false);
  // The hiding above is repeated on each initialisation, the listeners are added once. Without a
  // hub listening_ stays false, so a later call can still add them.
  if (listening_ || !gameController) return;
  listening_ = true;
  if (UpgradeController* upgrades = gameController->upgradeController.Get())
    upgrades->OnUpgradeAdded.AddListener(this, "LastPickedRarity",
                                         [this](const UpgradeSetting& upgrade, bool) {
                                           lastPickedRarity = upgrade.upgradeRarity;
                                         });
  if (RunController* run = gameController->runController.Get())
    run->OnRunEnd.AddListener(this, "HideUpgradeArrow", [this](bool) {
      // With pending_ dropped, a PickedUp still waiting returns and a late clear-away end does
      // nothing, so the ended run opens no gateway.
      pending_ = false;
      if (collider) collider->SetEnabled(false);
      SetActive(arrow.get(), false);
      StopParticles(upgradeIdleParticles.get());
    });
  // The clear-away's end opens the gateway; bound here, not left to content.
  BindTweenEnd(gameObject(), clearArrowAnimation, [self = platform::Ref<UpgradeArrow>(this)] {
    // Held by reference, because the tween may end after the pickup is gone.
    if (self) self->HideUpgradeArrow();
  });
}

// Both targets are needed: the drop and squish run on the transform, the clear-away is started on
// the game object.
void UpgradeArrow::StopTweens() {
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) {
    tweens->Kill(transform());
    tweens->Kill(gameObject());
  }
}

void UpgradeArrow::ShowUpgradeArrow(platform::Vector3 gatePos) {
  // A PickedUp still waiting from the showing before holds the old number and stops when it
  // compares.
  ++shown_;
  pending_ = true;
  SetActive(gameObject(), true);
  StopTweens();
  PlayParticles(upgradeIdleParticles.get());
  platform::Transform& t = *transform();
  // A squish or clear-away cut short leaves another scale behind.
  t.SetLocalScale({1, 1, 1});
  // With the gate at (0, 0, 20) and the defaults, the pickup lands at (0, 0, 16) and starts its
  // fall at (0, 5, 16).
  const platform::Vector3 landing = gatePos + platform::Vector3{0, 0, -distanceFromGate};
  t.SetPosition(landing + platform::Vector3{0, spawnHeight, 0});
  SetActive(arrow.get(), true);
  if (collider) collider->SetEnabled(true);
  platform::Tweens::Move(t, landing, fallDuration)->SetEase(dropEase);
  // A squish of 0.2 goes to (1.2, 0.8, 1.2), and the second yoyo loop brings it back to (1, 1, 1).
  // The default delay equals the fall's length, so it begins on landing.
  platform::Tweens::Scale(t, {1 + squishScale, 1 - squishScale, 1 + squishScale}, squishDuration)
      ->SetEase(squishEase)
      .SetDelay(squishDelay)
      .SetLoops(2, platform::LoopType::Yoyo);
}

void UpgradeArrow::OnTriggerEnter(platform::Collider& other) {
  if (!pending_ || !collider || !collider->enabled()) return;
  if (!other.gameObject() || other.gameObject()->layer() != kPlayerLayer) return;
  // Switched off before the routine starts, so another touch cannot open a second choice.
  collider->SetEnabled(false);
  StartCoroutine(PickedUp());
}

platform::Routine UpgradeArrow::PickedUp() {
  const int showing = shown_;
  StopTweens();
  StopParticles(upgradeIdleParticles.get());
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  InGameUI* inGame = ui ? ui->inGameUI.get() : nullptr;
  auto* screen = inGame ? dynamic_cast<UpgradeUIController*>(inGame->upgradeUIController.get()) : nullptr;
  if (screen) {
    screen->Open();
    // An offer that closed at once has nothing to wait for.
    if (screen->IsOpen())
      if (RunController* run = gameController->runController.Get()) run->Pause();
  } else {
    DevLog::LogError(this, "[Upgrades] No upgrade-choice screen; the pickup opens the gateway without a choice.");
  }
  // Scaled time: this runs down only once the choice is made and the run goes on.
  co_await platform::Wait(delayUntilDoorsOpen);
  // The wait can outlast this showing: a new drop changes shown_ and the run's end clears
  // pending_. Going on would clear away the wrong pickup.
  if (showing != shown_ || !pending_) co_return;
  PlayParticles(ImpactOf(lastPickedRarity));
  const int tweens = RestartTweens(gameObject(), clearArrowAnimation);
  // With no tween to play, its end would never come, so the gateway is opened here.
  if (tweens == 0) {
    HideUpgradeArrow();
    co_return;
  }
  float longest = 0;
  // Tweens under one id may differ in length, so the last to finish counts. A delay of 0.1 and two
  // loops of 0.3 give 0.7; a loop count below 1 is taken as 1.
  for (platform::TweenAnimation* t : platform::TweenAnimation::WithId(*gameObject(), clearArrowAnimation))
    longest = std::max(longest, t->delay + t->duration * static_cast<float>(std::max(1, t->loops)));
  co_await platform::Wait(longest + clearAwayGrace);
  // Normally the clear-away's end has cleared pending_ by now and nothing is left to do.
  if (showing == shown_ && pending_) {
    DevLog::LogWarning(this, "[Upgrades] The pickup's clear-away did not end; the gateway opens without it.");
    HideUpgradeArrow();
  }
}

void UpgradeArrow::HideUpgradeArrow() {
  if (!pending_) return;
  // Cleared before the gateway opens, so a second call from the tween's end or the timeout returns
  // above.
  pending_ = false;
  SetActive(arrow.get(), false);
  if (LevelController* level = gameController ? gameController->levelController.Get() : nullptr)
    level->OpenGateway();
}

// pending_ is left as it is and the gateway is not opened; only what can be seen or touched goes.
void UpgradeArrow::ForceHideArrowAndParticles() {
  SetActive(arrow.get(), false);
  if (collider) collider->SetEnabled(false);
  StopParticles(upgradeIdleParticles.get());
}

platform::ParticleSystem* UpgradeArrow::ImpactOf(UpgradeRarity rarity) const {
  switch (rarity) {
    case UpgradeRarity::Common: return upgradeImpactPrtCommon.get();
    case UpgradeRarity::Rare: return upgradeImpactPrtRare.get();
    case UpgradeRarity::Epic: return upgradeImpactPrtEpic.get();
    case UpgradeRarity::Legendary: return upgradeImpactPrtLegend.get();
  }
  return nullptr;
}

}  // namespace qv
