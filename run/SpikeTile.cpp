/*
 * Runs the trap's cycle with two flags and two chained coroutines: Arm starts StrikeAfterDelay,
 * which raises the spikes and starts LowerAfterHang, which ends in Lower. _isArmed stays set from
 * Arm until Lower, so contact during a cycle does not start a second one.
 */
#include "run/SpikeTile.h"

#include "platform/scene/Engine.h"

namespace qv {

void SpikeTile::OnEnable() {
  if (platform::Engine* e = engine()) e->Active<SpikeTile>().Add(this);
}

void SpikeTile::OnDisable() {
  if (platform::Engine* e = engine()) e->Active<SpikeTile>().Remove(this);
}

void SpikeTile::OnPlayerEnter(HeroRef player) {
  if (!_isArmed) Arm();
  if (_isShowing) DamagePlayer(player);
}

void SpikeTile::OnPlayerExit(HeroRef) {}

void SpikeTile::OnPlayerStillOnTile(HeroRef player) {
  if (_isShowing) {
    DamagePlayer(player);
  } else if (!_isArmed) {
    Arm();
  }
}

void SpikeTile::Arm() {
  if (myAnimator) myAnimator->SetTrigger(armAnimString);
  if (onTriggerParticle) onTriggerParticle->Play();
  _isArmed = true;
  StartCoroutine(StrikeAfterDelay());
}

platform::Routine SpikeTile::StrikeAfterDelay() {
  co_await platform::Wait(spikeDelay);
  if (myAnimator) myAnimator->SetBool(activeAnimString, true);
  // Set before the check below, since the player callbacks deal damage only while this flag is up.
  _isShowing = true;
  CheckPlayerOnTile();
  StartCoroutine(LowerAfterHang());
  StartPlayerCheckOnTile();
}

platform::Routine SpikeTile::LowerAfterHang() {
  co_await platform::Wait(spikeHang);
  Lower();
}

void SpikeTile::Lower() {
  // Both flags drop before the check at the end; with _isArmed still set, the callbacks would not
  // call Arm.
  _isShowing = false;
  _isArmed = false;
  if (myAnimator) myAnimator->SetBool(activeAnimString, false);
  StopPlayerCheckOnTile();
  // A hero still on the tile arms it again.
  CheckPlayerOnTile();
}

}  // namespace qv
