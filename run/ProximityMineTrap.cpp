/*
 * Runs the mine from the hero's entry to its single explosion. Entering starts a routine that
 * shows the ping particle and then measures the hero's distance each frame; leaving stops it and
 * gives the particle back. Coming close enough ends the routine and explodes, which delivers the
 * hit, stops the ping, plays the effect and switches the object off.
 */
#include "run/ProximityMineTrap.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "toolkit/DevLog.h"

namespace qv {

void ProximityMineTrap::OnEnable() {
  if (platform::Engine* e = engine()) e->Active<ProximityMineTrap>().Add(this);
}

void ProximityMineTrap::OnDisable() {
  if (platform::Engine* e = engine()) e->Active<ProximityMineTrap>().Remove(this);
}

void ProximityMineTrap::OnInitialize() {
  DamageTileBase::OnInitialize();
  // The trap's own radius replaces whatever the collider was authored with.
  if (pingCollider) pingCollider->SetRadius(pingRadius);
}

void ProximityMineTrap::OnPlayerEnter(HeroRef player) {
  _player = player;
  if (_exploded) return;
  if (_pingRoutine) StopCoroutine(_pingRoutine);
  _pingRoutine = StartCoroutine(PingRoutine());
}

void ProximityMineTrap::OnPlayerExit(HeroRef) {
  _player = nullptr;
  if (!_exploded) StopPing();
}

platform::Routine ProximityMineTrap::PingRoutine() {
  const LevelLinks& links = Links();
  if (pingParticle >= 0 && links.TakeParticle) {
    if (platform::GameObject* ping = links.TakeParticle(pingParticle)) {
      platform::Transform* parent =
          pingParticleParent ? &pingParticleParent->transform() : transform();
      ping->transform().SetPosition(parent->position());
      ping->transform().SetParent(parent);
      // Set after parenting, so the scale is relative to the chosen parent.
      ping->transform().SetLocalScale(platform::Vector3::one() * pingParticleScale);
      ping->SetActive(true);
      _activePingParticle.Reset(ping);
    }
  }
  while (true) {
    const auto hero = Links().Hero();
    // The limit is inclusive: with a radius of 2, a distance of exactly 2 explodes. The check
    // precedes the wait, so a hero already that close gains no extra frame.
    if (hero && platform::Vector3::Distance(*hero, transform()->position()) <= explosionRadius) {
      _pingRoutine = {};  // this routine ends here; the explosion need not stop it
      Explode();
      co_return;
    }
    co_await platform::NextFrame();
  }
}

// Can be called with nothing running. Dropping the reference after the return keeps a second call
// from handing the same particle back twice.
void ProximityMineTrap::StopPing() {
  if (_pingRoutine) StopCoroutine(_pingRoutine);
  _pingRoutine = {};
  if (_activePingParticle) {
    platform::GameObject* ping = _activePingParticle.get();
    ping->SetActive(false);
    const LevelLinks& links = Links();
    if (links.ReturnParticle) links.ReturnParticle(ping);
    _activePingParticle.Reset();
  }
}

void ProximityMineTrap::Explode() {
  if (_exploded || !_player) return;
  const LevelLinks& links = Links();
  if (links.ReceiveExplosionHit) links.ReceiveExplosionHit(_player, this, tileDamage);
  // Set before the object is switched off, so an exit reported from then on only clears the
  // player.
  _exploded = true;
  StopPing();
  if (links.PlayEffect && explosionPizzazz >= 0)
    links.PlayEffect(explosionPizzazz, transform()->position());
  gameObject()->SetActive(false);
  DevLog::Log(this, "BOOM");
}

}  // namespace qv
