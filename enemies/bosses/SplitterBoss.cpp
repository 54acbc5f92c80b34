/*
 * Runs one rolling body and its breakup into later stages. The placed body loads the stage list,
 * takes stage 0 and puts the family's total on the boss bar; a split copy gets its stage from the
 * parent's SplitInto. Die advances the stage number, spawns two bodies of that stage, and then
 * reports this one destroyed. The placed body, switched off by then, still listens for enemy
 * deaths and ends the fight once the registry counts no active enemy.
 */
#include "enemies/bosses/SplitterBoss.h"

#include <cmath>
#include <string>

#include "enemies/EnemyController.h"
#include "platform/assets/Resources.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

void SplitterBoss::OnInitialize() {
  Boss::OnInitialize();
  iterations = Settings().splitterBossSettings.iterations;
  if (!initialSplitterBoss) return;
  SetupStage(0, 0);
  if (registry) EventExtensions::AddLazyListener(registry->OnEnemyDied, this, &SplitterBoss::OnEnemyDeath);
  AddToBossBar(GetBossHealth());
}

// With random 0 the body runs along (1,0,1) or its reverse, with 1 along (-1,0,1) or its reverse,
// so the two halves of a split leave at right angles whichever way each coin falls. The launch is
// also kept in launch_, because ToggleFreedom has to apply it again after a hold.
void SplitterBoss::SetupStage(int iteration, int random) {
  currentIteration = iteration;
  if (iteration >= 0 && iteration < static_cast<int>(iterations.size())) {
    const SplitterBossIteration& stage = iterations[static_cast<size_t>(iteration)];
    SetHealth(stage.health);
    SetCollisionDamage(stage.damage);
    HealthChanged(false);
    angularSpeed = stage.angularVelocity;
    moveSpeed = stage.moveSpeed;
  } else {
    // An unauthored stage: the body keeps its template's values and still rolls.
    DevLog::LogError(this, "[Splitter] No stage {0} of {1}; {2} keeps its template's values", iteration,
                     static_cast<int>(iterations.size()), gameObject()->name());
  }
  // Not normalised: a diagonal runs at moveSpeed times the square root of 2.
  const bool flip = platform::Random::Range(0, 2) == 1;
  platform::Vector3 direction = random == 0 ? platform::Vector3{1, 0, 1} : platform::Vector3{-1, 0, 1};
  if (flip) direction = direction * -1.0f;
  launch_ = direction * moveSpeed;
  if (rigidbody) rigidbody->SetVelocity(launch_);
}

void SplitterBoss::ToggleFreedom(bool toggle) {
  Boss::ToggleFreedom(toggle);
  // A held (kinematic) body keeps no velocity.
  if (toggle && alive && rigidbody) rigidbody->SetVelocity(launch_);
}

int SplitterBoss::GetBossHealth() const {
  long long total = 0;
  // Stage k is met 2^k times, hence the shift. If modified healths are 100, 50 and 25, the total
  // is 100 + 2*50 + 4*25 = 300.
  for (size_t k = 0; k < iterations.size(); ++k)
    total += static_cast<long long>(CalculateModifiedHealth(iterations[k].health)) << k;
  // The sum is kept in 64 bits and capped here, so a long stage list cannot wrap the int into a
  // negative bar.
  const int bossHealth = static_cast<int>(std::min<long long>(total, INT32_MAX));
  DevLog::Log(this, "bossHealth:" + std::to_string(bossHealth));
  return bossHealth;
}

void SplitterBoss::OnPhysicsStep() {
  if (!rigidbody || !animator) return;
  const platform::Vector3 velocity = rigidbody->velocity();
  // Crossing the travel direction with down gives the horizontal axis a ball would roll about. At
  // rest, or moving straight up or down, there is no such axis, and the next check leaves the
  // model as it is.
  const platform::Vector3 axis = platform::Vector3::Cross(velocity, platform::Vector3{0, -1, 0});
  if (axis.sqrMagnitude() < 1e-8f) return;
  platform::Transform& model = animator->gameObject()->transform();
  const platform::Quaternion turn =
      platform::Quaternion::AngleAxis(angularSpeed * platform::Time::fixedDeltaTime(), axis.normalized());
  // The turn goes on the left so that it acts about a world axis; on the right it would follow the
  // model's own tilted axes. Only the animator's object turns, not the body.
  model.SetRotation(turn * model.rotation());
}

platform::Routine SplitterBoss::DoSlowDown(float amount, float duration, int /*slowdownParticle*/) {
  // No slow particle on a splitter: only its speed drops for a while.
  ++slowDowns;
  isSlowedDown = true;
  const float speed = moveSpeed;
  // An amount of 0.25 with moveSpeed 8 leaves a speed of 6. The moveSpeed field itself is not
  // changed.
  if (rigidbody) rigidbody->SetVelocity(rigidbody->velocity().normalized() * (1 - amount) * speed);
  co_await platform::Wait(duration);
  // The direction of travel now, after whatever rebounds happened meanwhile.
  if (rigidbody) rigidbody->SetVelocity(rigidbody->velocity().normalized() * speed);
  isSlowedDown = false;
}

void SplitterBoss::OnContact(const platform::Collision& contact) {
  platform::GameObject* other = contact.gameObject();
  const bool touching = contact.contactCount() > 0;
  collisionEffects.DoPizzazz(transform(), other ? other->layer() : -1, true,
                             touching ? contact.GetContact(0).point : platform::Vector3{},
                             touching ? contact.GetContact(0).normal : platform::Vector3{});
}

void SplitterBoss::Die(platform::GameObject* from, const Projectile* /*projectile*/, bool /*fromExplosion*/) {
  // Set before anything else, so a Die that comes in again during the steps below returns at once.
  if (split_) return;
  split_ = true;
  EndHitFlash();
  StopAllCoroutines();
  ++currentIteration;
  deathEffects.DoPizzazz(transform(), from ? from->layer() : -1, true);
  // The halves join the registry before this body is reported destroyed, so the active count does
  // not drop to zero between stages and end the fight early. The last stage spawns nothing.
  if (currentIteration < static_cast<int>(iterations.size())) {
    const SplitterBossIteration stage = iterations[static_cast<size_t>(currentIteration)];
    SplitInto(stage, 0);
    SplitInto(stage, 1);
  }
  alive = false;
  if (registry) registry->EnemyDestroyed(this);
  gameObject()->SetActive(false);
  RemoveHealthBar();
}

void SplitterBoss::SplitInto(const SplitterBossIteration& stage, int random) {
  platform::GameObject* source = platform::Resources::LoadTemplate(stage.prefab);
  if (!source || !source->GetComponent<EnemyBase>()) {
    DevLog::LogError(this, "[Splitter] Stage template {0} is not an enemy; no split", stage.prefab);
    return;
  }
  platform::GameObject* copy = gameObject()->scene()->Instantiate(
      *source, transform()->position(), transform()->rotation(), transform()->parent());
  auto* enemy = copy->GetComponent<EnemyBase>();
  // Initialisation comes before SetupStage, so the stage's health, damage and speed are what the
  // copy ends up with.
  if (registry) registry->AddAndInitializeEnemy(enemy);
  if (auto* splitter = dynamic_cast<SplitterBoss*>(enemy)) {
    // A copy made before the registry existed still knows its stages.
    if (splitter->iterations.empty()) splitter->iterations = iterations;
    // Die has already advanced currentIteration, so this is the child's stage.
    splitter->SetupStage(currentIteration, random);
    return;
  }
  enemy->moveSpeed = stage.moveSpeed;
  enemy->InitializeNavAgent();
  enemy->SetHealth(stage.health);
  if (!enemy->IsBoss() && registry) {
    // The registry forwards only bosses' hits to the boss bar.
    const platform::Ref<EnemyController> bar(registry.get());
    // The listener holds a reference to the registry, not to this dying body, and checks it on
    // every hit.
    EventExtensions::AddLazyListener(enemy->OnHit, this, "SplitterBar", [bar](int damage) {
      if (bar) bar->OnBossDamaged.Invoke(damage);
    });
  }
  if (auto* classic = dynamic_cast<Enemy*>(enemy)) classic->SetCollisionDamage(stage.damage);
}

void SplitterBoss::OnEnemyDeath(EnemyBase* enemy) {
  if (!registry || registry->ActiveEnemyCount() != 0) return;
  // Removed before the fight is closed, so later deaths cannot close it twice.
  registry->OnEnemyDied.RemoveListener(this, &SplitterBoss::OnEnemyDeath);
  HandleBossDeath(true, enemy ? enemy->transform() : nullptr);
}

}  // namespace qv
