/*
 * Runs a boss head that glides along curves, and a chain of segments that replays its path. Each
 * physics step moves the head, writes its position into a ring buffer and places the segments at
 * older slots. The attack step ticks the shared timers, ramps the speed up and switches between
 * moving and resting. Finished curves and wall contacts both lead to the same replanning method.
 * Segments pass damage to the head, which weighs its health against the chain length and drops
 * links from the tail.
 */
#include "enemies/bosses/SnakeBoss.h"

#include <algorithm>
#include <cmath>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "player/EnemyTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"
#include "toolkit/Trajectory.h"

namespace qv {

namespace {

platform::Vector3 Flat(platform::Vector3 v) { return {v.x, 0, v.z}; }

// Turns `t` toward `toward` on the ground by factor `k` of the way.
void TurnToward(platform::Transform& t, platform::Vector3 toward, float k) {
  const platform::Vector3 look = Flat(toward);
  // A near-zero direction has no heading to look along, so the current rotation stays.
  if (look.sqrMagnitude() < 1e-10f) return;
  t.SetRotation(platform::Quaternion::Slerp(t.rotation(), platform::Quaternion::LookRotation(look), k));
}

void PlaceBody(EnemyBase& enemy, platform::Vector3 at) {
  if (enemy.rigidbody)
    enemy.rigidbody->MovePosition(at);
  else
    enemy.transform()->SetPosition(at);
}

}  // namespace

// --- the segments ---

void SnakeBody::OnInitialize() {
  // Not the enemy initialisation: a segment never lives, counts or is aimed at.
  if (gameController) levelController.Reset(gameController->levelController.Get());
  if (!overrideOnHitSettings)
    if (const EnemyArtSettings* art = Art()) onHitSettings = art->onHitSettings;
  oldMats.clear();
  // A null renderer still gets an empty entry, so indices in oldMats match those in
  // enemyRenderers.
  for (auto& r : enemyRenderers)
    oldMats.push_back(r ? r->sharedMaterials() : std::vector<std::shared_ptr<platform::Material>>{});
  SetCollisionDamage(Settings().snakeBossSettings.bodyCollisionDamage);
  if (shakeAnim) {
    const float delay = randomExtraDuration.GetRandom();
    // The lambda takes its values as parameters, not captures: parameters are copied into the
    // coroutine frame, while captures would die with the temporary lambda before the wait ends.
    // The Ref is tested again after the wait because the segment may have been dropped by then.
    StartCoroutine([](platform::Ref<SnakeBody> self, float delay) -> platform::Routine {
      co_await platform::Wait(delay);
      if (self && self->shakeAnim) self->shakeAnim->Restart();
    }(platform::Ref<SnakeBody>(this), delay));
  }
}

void SnakeBody::SetSnakeHead(SnakeBoss* head, float scale) {
  _snakeHead.Reset(head);
  transform()->SetLocalScale(platform::Vector3::one() * scale);
  // The hit volume answers for the head, which alone takes the hero's shots.
  if (auto* trigger = gameObject()->GetComponentInChildren<EnemyTrigger>()) trigger->enemy.Reset(head);
}

SnakeBoss* SnakeBody::head() const { return _snakeHead.get(); }

// A segment with no head, or whose head has died, does no harm by touch.
bool SnakeBody::HurtsOnContact() const { return _snakeHead && _snakeHead->IsAlive(); }

void SnakeBody::DoDamage(int damage, platform::GameObject* from, bool fromExplosion) {
  if (SnakeBoss* h = _snakeHead.get()) h->DoDamage(damage, from, fromExplosion);
}

void SnakeBody::DoDamage(const Projectile& projectile, platform::GameObject* from) {
  if (SnakeBoss* h = _snakeHead.get()) h->DoDamage(projectile, from);
}

void SnakeBody::LoseBody() {
  deathEffects.DoPizzazz(transform(), -1, true);
  EndHitFlash();
  StopAllCoroutines();
  gameObject()->scene()->Destroy(gameObject());
}

// --- the head ---

void SnakeBoss::OnInitialize() {
  // A gap below one step would stack every segment on the head.
  snakeGap = std::max(1, snakeGap);
  snakeInitialAmount = std::max(0, snakeInitialAmount);
  curveResolution = std::max(1, curveResolution);
  _currentSnakeIndex = 0;
  // One gap more than the chain needs: with gap 20 and 5 segments the ring has 120 slots and the
  // last segment reads 100 steps back, so no lookup wraps round to a newer position. The clamps
  // above must come first, as they keep this size positive.
  _snakePositions.assign(static_cast<size_t>(snakeGap * (snakeInitialAmount + 1)), platform::Vector3{});
  _curvePositions.assign(static_cast<size_t>(curveResolution), platform::Vector3{});
  _curveIndex = 0;

  const SnakeBossSettings& tuning = Settings().snakeBossSettings;
  health = tuning.health;
  Boss::OnInitialize();
  SetCollisionDamage(tuning.headCollisionDamage);
  AddToBossBar(GetBossHealth());

  // Clears a chain left from an earlier initialisation before a new one is built.
  LoseAllSegments();
  if (snakeBodyPrefab) {
    platform::Scene* scene = gameObject()->scene();
    for (int i = 0; i < snakeInitialAmount; ++i) {
      platform::GameObject* copy = scene->Instantiate(*snakeBodyPrefab->gameObject(), transform()->position(),
                                                      transform()->rotation(), transform()->parent());
      auto* segment = copy->GetComponent<SnakeBody>();
      if (!segment) continue;
      // Not registered, yet asking the head's registry what a touch costs:
      // without it the chain never hurts.
      segment->registry = registry;
      segment->Initialize(this);
      // Sizes shrink toward the tail without reaching the smallest scale: with 5 segments and 0.5
      // they are 1, 0.9, 0.8, 0.7 and 0.6.
      const float t = static_cast<float>(i) / static_cast<float>(snakeInitialAmount);
      segment->SetSnakeHead(this, platform::Mathf::Lerp(1.0f, snakeSmallestScale, t));
      _snakeBodyList.emplace_back(segment);
    }
  } else {
    DevLog::LogError(this, "[Snake] {0} has no segment template; it glides alone", gameObject()->name());
  }

  const int losable = snakeInitialAmount - snakeLowestCount;
  if (losable <= 0)
    DevLog::LogError(this, "[Snake] {0} keeps all its {1} segments: it never loses one",
                     gameObject()->name(), snakeInitialAmount);
  // At least one: the segment check divides by it.
  _healthPerSnake = std::max(1, health / std::max(1, losable));

  _moveDir = {-1, 0, 0};
  // With the whole ring at the head's position, the segments start stacked there and unfold one by
  // one: the first follows after one gap of steps, the second after two.
  std::fill(_snakePositions.begin(), _snakePositions.end(), transform()->position());
  _isMoving = !willIdle;
  _snakeTimer = _lickTimer = _stayCheckTimer = _immuneTimer = 0;
  _curVelocity = _snakeVelocityLerp = 0;
}

// The remainder of a negative number is negative in C++, hence the correction: at index 5 of 120
// slots, 20 steps back gives -15, which becomes 105.
int SnakeBoss::RingIndex(int stepsBack) const {
  const int size = static_cast<int>(_snakePositions.size());
  if (size == 0) return 0;
  const int i = (_currentSnakeIndex - stepsBack) % size;
  return i < 0 ? i + size : i;
}

// Builds a curve whose control point lies near the hero and whose end is found by a ray cast from
// there, at a right angle to the approach, left or right at random. All three points share the
// head's height, so the path stays level. Speed restarts from zero with each new curve.
void SnakeBoss::GetNewDestination() {
  _curveIndex = 0;
  _curVelocity = 0;
  _snakeVelocityLerp = 0;
  _startPos = transform()->position();
  const platform::Vector3 hero = target ? target->transform()->position() : _startPos;
  const platform::Vector2 c = platform::Random::insideUnitCircle() * snakeRangeAroundPlayer.GetRandom();
  _controlPos = {hero.x + c.x, _startPos.y, hero.z + c.y};
  const float turn = platform::Random::value() > 0.5f ? -90.0f : 90.0f;
  const platform::Vector3 d =
      platform::Quaternion::AngleAxis(turn, platform::Vector3::up()) * (_controlPos - _startPos);
  platform::RaycastHit hit;
  if (d.sqrMagnitude() > 0 &&
      platform::Physics::Raycast(_controlPos, d.normalized(), hit, platform::Physics::Infinity,
                                 platform::LayerMask::GetMask({kWallsLayer})))
    _endPos = {hit.point.x, _startPos.y, hit.point.z};
  _curvePositions = Trajectory::GetQuadraticBezierCurve(_startPos, _controlPos, _endPos, curveResolution);
  if (_curvePositions.empty()) _curvePositions.assign(1, _startPos);
  _moveDir = (_curvePositions[0] - transform()->position()).normalized();
}

void SnakeBoss::FollowPath(platform::Vector3 from) {
  if (_curvePositions.empty()) return;
  if ((_curvePositions[static_cast<size_t>(_curveIndex)] - from).sqrMagnitude() <= 1.0f) {
    // Running off the end replans, which resets the index to 0 and leaves at least one point, so
    // the lookup below stays in range.
    if (++_curveIndex >= static_cast<int>(_curvePositions.size())) GetNewDestination();
  }
  _moveDir = (_curvePositions[static_cast<size_t>(_curveIndex)] - from).normalized();
}

void SnakeBoss::HandleFixedUpdate() {
  const platform::Vector3 here = transform()->position();
  platform::Vector3 latest = here;
  if (_isMoving) {
    latest = latest + _moveDir * (platform::Time::fixedDeltaTime() * _curVelocity);
    FollowPath(here);
  }
  // Runs while resting too: the ring keeps filling with the same spot, so the segments close up on
  // the head.
  UpdateBody(latest);
}

void SnakeBoss::UpdateBody(platform::Vector3 latest) {
  if (_snakePositions.empty()) return;
  const float k = platform::Time::fixedDeltaTime() * rotationSpeed;
  _snakePositions[static_cast<size_t>(_currentSnakeIndex)] = latest;
  const platform::Vector3 here = transform()->position();
  if ((latest - here).sqrMagnitude() > 0) TurnToward(*transform(), latest - here, k);
  if (rigidbody && !rigidbody->isKinematic()) {
    // Driven by its velocity, so walls stop it; pushes do not carry over to the next step.
    const float dt = platform::Time::fixedDeltaTime();
    // Dividing the step by its duration gives back the speed: 0.2 units in 0.02 seconds is 10
    // units per second.
    rigidbody->SetVelocity(dt > 0 ? (latest - here) * (1.0f / dt) : platform::Vector3{});
  } else {
    PlaceBody(*this, latest);
  }
  for (size_t i = 0; i < _snakeBodyList.size(); ++i) {
    SnakeBody* segment = _snakeBodyList[i].get();
    if (!segment) continue;
    // Segment 0 reads one gap back, segment 1 two gaps, counted from the slot written above.
    const platform::Vector3 at =
        _snakePositions[static_cast<size_t>(RingIndex(static_cast<int>(i + 1) * snakeGap))];
    const platform::Vector3 was = segment->transform()->position();
    if ((at - was).sqrMagnitude() > 0) TurnToward(*segment->transform(), at - was, k);
    PlaceBody(*segment, at);
  }
  // Advanced only after the segments are placed, since their lookups count back from the slot just
  // written.
  if (++_currentSnakeIndex >= static_cast<int>(_snakePositions.size())) _currentSnakeIndex = 0;
}

void SnakeBoss::HandleAttack() {
  const float dt = platform::Time::deltaTime();
  _snakeTimer -= dt;
  _lickTimer -= dt;
  _stayCheckTimer -= dt;
  _immuneTimer -= dt;
  _snakeVelocityLerp += dt;
  // Speed climbs linearly over one second, so a maximum of 10 gives 5 after half a second. Past
  // that second it holds its value, and a changed maximum shows only from the next curve.
  if (_snakeVelocityLerp <= 1) _curVelocity = snakeMaxMoveSpeed * _snakeVelocityLerp;

  if (willIdle && _snakeTimer <= 0 && snakeIdleTime.GetRandom() > 0) {
    _isMoving = !_isMoving;
    if (!_isMoving) {
      const int whole = maxHealth > 0 ? health / maxHealth : 1;
      _snakeTimer = snakeIdleTime.GetRandom() * snakeIdleTimeMultiplier.Evaluate(static_cast<float>(whole));
      _moveDir = {};
    } else {
      _snakeTimer = snakeMoveTime.GetRandom();
      GetNewDestination();
    }
  }
  if (_isMoving) FollowPath(transform()->position());

  if (_lickTimer <= 0) {
    _lickTimer = lickInterval.GetRandom();
    if (AnimatorContains(lickAnimParameter)) animator->SetTrigger(lickAnimParameter);
  }
}

// The timer lets several contacts in quick succession cause a single replan. It is shared with the
// stay handler and counts down in HandleAttack.
void SnakeBoss::OnContact(const platform::Collision& contact) {
  platform::GameObject* other = contact.gameObject();
  if (!other) return;
  const int l = other->layer();
  if (l != kWallsLayer && l != kBossLayer && l != kDestructibleWallsLayer) return;
  if (_stayCheckTimer > 0 || !alive) return;
  _stayCheckTimer = snakeStayCheck;
  GetNewDestination();
  const bool touching = contact.contactCount() > 0;
  collisionEffects.DoPizzazz(transform(), l, true, touching ? contact.GetContact(0).point : platform::Vector3{},
                             touching ? contact.GetContact(0).normal : platform::Vector3{});
}

// Catches a head that keeps pressing on a wall, where no new contact begins to trigger OnContact.
void SnakeBoss::OnContactStay(const platform::Collision& contact) {
  platform::GameObject* other = contact.gameObject();
  if (!other || other->layer() != kWallsLayer || _stayCheckTimer > 0 || !alive) return;
  _stayCheckTimer = snakeStayCheck;
  GetNewDestination();
}

// Forwarded hits arrive here as well, so a blast that touches several segments at once costs
// health once per immune interval.
void SnakeBoss::DoDamage(int damage, platform::GameObject* from, bool fromExplosion) {
  if (_immuneTimer > 0) return;
  _immuneTimer = damageImmuneInterval;
  Boss::DoDamage(damage, from, fromExplosion);
  CheckSnakeBody();
}

void SnakeBoss::DoDamage(const Projectile& projectile, platform::GameObject* from) {
  Boss::DoDamage(projectile, from);
  CheckSnakeBody();
}

// Drops tail links until the chain matches the health left. With 100 health, 5 segments and 3 kept
// for good, each losable one stands for 50: at 100 nothing goes, at 99 keep is 1 and one link
// drops, below 50 another. On a chain already emptied by death it does nothing.
void SnakeBoss::CheckSnakeBody() {
  const int segments = static_cast<int>(_snakeBodyList.size());
  const int keep = health / _healthPerSnake;
  if (keep >= segments - snakeLowestCount) return;
  const int lose = std::min(segments - keep - snakeLowestCount, segments);
  for (int n = 0; n < lose && !_snakeBodyList.empty(); ++n) {
    platform::Ref<SnakeBody> last = _snakeBodyList.back();
    _snakeBodyList.pop_back();
    if (last) last->LoseBody();
    // The increase compounds per lost link: at 0.1, a speed of 10 becomes 11, then 12.1.
    snakeMaxMoveSpeed *= 1 + snakeSpeedIncreasePct;
    rotationSpeed *= 1 + snakeSpeedIncreasePct;
  }
}

void SnakeBoss::Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) {
  // A repeated death stops here, before the base class handles it again.
  if (!alive) return;
  Boss::Die(from, projectile, fromExplosion);
  LoseAllSegments();
}

void SnakeBoss::LoseAllSegments() {
  // Taken out first: losing a segment must not disturb the walk.
  std::vector<platform::Ref<SnakeBody>> gone;
  gone.swap(_snakeBodyList);
  for (auto& segment : gone)
    if (segment) segment->LoseBody();
}

}  // namespace qv
