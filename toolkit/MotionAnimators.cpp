#include "toolkit/MotionAnimators.h"

#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"
#include "toolkit/UtilityExtensions.h"

namespace qv {

using platform::Vector3;

// --- AnimateRandomly ---

void AnimateRandomly::OnEnable() {
  if (autoStart) Animate();
}

void AnimateRandomly::OnDisable() {
  if (hideWhenDone && gameObject()->activeInHierarchy()) UtilityExtensions::Hide(this);
}

void AnimateRandomly::Animate() {
  if (!isActiveAndEnabled()) {
    UtilityExtensions::Show(this);
    SetEnabled(true);
  }
  spawnPosition = transform()->localPosition();
  spawnRotation = transform()->localEulerAngles();
  spawnScale = transform()->localScale();
  StartCoroutine(Motion());
}

void AnimateRandomly::Init(TimedObjectsManager* tom, Vector3 pos, Vector3 rot, Vector3 scale) {
  myManager = tom;
  spawnPosition = pos;
  spawnRotation = rot;
  spawnScale = scale;
  StartCoroutine(Motion());
}

platform::Routine AnimateRandomly::Motion() {
  float timer = 0;
  Vector3 endScale = Vector3::one() * scaling.GetRandom();
  Vector3 endRotation = spawnRotation;
  if (doRotations) {
    float turn = rotation.GetRandom();
    endRotation += Vector3(turn, turn, turn);
  }
  Vector3 endPosition = spawnPosition;
  if (doPositions) {
    float dx = distanceX.GetRandom();
    float dy = distanceY.GetRandom();
    float dz = distanceZ.GetRandom();
    endPosition += Vector3(dx, dy, dz);
  }
  while (timer <= 1) {
    timer += platform::Time::deltaTime() * speed;
    float a = curve.Evaluate(timer);
    if (doPositions) {
      Vector3 p = Vector3::Lerp(spawnPosition, endPosition, a);
      if (useLocalPosition) {
        transform()->SetLocalPosition(p);
      } else {
        transform()->SetPosition(p);
      }
    }
    if (doRotations) transform()->SetLocalEulerAngles(Vector3::Lerp(spawnRotation, endRotation, a));
    if (doScaling) transform()->SetLocalScale(Vector3::Lerp(spawnScale, endScale, a));
    co_await platform::NextFrame();
  }
  if (myManager || hideWhenDone) UtilityExtensions::Hide(this);
}

// --- TimedObjectsManager ---

void TimedObjectsManager::OnEnable() {
  for (auto& a : animatedObjects)
    if (a) UtilityExtensions::Hide(a.get());
  lastActive = 0;
}

void TimedObjectsManager::NewTimedObject() {
  if (animatedObjects.empty()) {
    DevLog::LogError(this, "TimedObjectsManager has no animated objects");
    return;
  }
  lastActive = (lastActive + 1) % static_cast<int>(animatedObjects.size());
  AnimateRandomly* next = animatedObjects[static_cast<size_t>(lastActive)].get();
  if (!next) return;
  UtilityExtensions::Hide(next);
  UtilityExtensions::Show(next);
  Vector3 from = spawnPos ? spawnPos->position() : transform()->position();
  next->Init(this, from, Vector3::zero(), Vector3::one());
}

void TimedObjectsManager::Done(AnimateRandomly* completedAnim) {
  if (completedAnim) UtilityExtensions::Hide(completedAnim);
}

// --- PulseEffect ---

void PulseEffect::Pulse() {
  if (!gameObject()->activeInHierarchy() || isPulsing) return;
  StartCoroutine(PulseRoutine());
}

platform::Routine PulseEffect::PulseRoutine() {
  do {
    isPulsing = true;
    float timer = 0;
    while (true) {
      timer += platform::Time::deltaTime() * animationSpeed;
      transform()->SetLocalScale(Vector3::one() *
                                 (pulseCurve.Evaluate(timer) * animationScale + 1));
      co_await platform::NextFrame();
      if (timer >= 1) break;
    }
    isPulsing = false;
  } while (loop);
}

// --- SlideAlongCollider ---

void SlideAlongCollider::Slide(platform::Collider* collider) {
  if (!collider) return;
  platform::Rigidbody* body = collider->attachedRigidbody();
  if (!body) return;
  StartCoroutine(SlideRoutine(body));
}

platform::Routine SlideAlongCollider::SlideRoutine(platform::Ref<platform::Rigidbody> body) {
  if (!body) co_return;
  body->SetIsKinematic(true);
  Vector3 pos = body->position();
  Vector3 fall = transform()->TransformDirection(gravity);
  float lowest = boxCollider ? boxCollider->bounds().min().y : pos.y;
  float t = 0;
  while (body && body->isKinematic()) {
    float dt = platform::Time::deltaTime();
    pos += fall * (dt * slideSpeedOverTime.Evaluate(t));
    t += dt;
    body->transform()->SetPosition(pos);
    if (pos.y < lowest) break;
    co_await platform::NextFrame();
  }
  if (!body) co_return;
  body->SetIsKinematic(false);
  body->SetUseGravity(true);
}

// --- setters ---

void RotateMe::Awake() {
  if (!rotate) rotate = transform();
}

void RotateMe::SetAngle(float angle) {
  if (rotate) rotate->SetLocalRotation(platform::Quaternion::AngleAxis(angle, axis));
}

void RotateMe::SetLookdir(Vector3 look) {
  if (rotate && look.sqrMagnitude() > 0)
    rotate->SetRotation(platform::Quaternion::LookRotation(look, Vector3::up()));
}

void RandomRotation::RotateNow() { transform()->SetRotation(platform::Random::rotationUniform()); }

void Scaler::SetScale(float scale) {
  UtilityExtensions::Hide(this);
  UtilityExtensions::Show(this);
  SetScaleNoVis(scale);
}

void Scaler::SetScaleNoVis(float scale) { transform()->SetLocalScale(offset + baseScale * scale); }

void SetParent::OnEnable() {
  if (parent) transform()->SetParent(parent.get(), true);
}

void TransformCopy::CopyLocalPosition(const platform::Transform* from) {
  if (from) transform()->SetLocalPosition(from->localPosition());
}
void TransformCopy::CopyLocalRotation(const platform::Transform* from) {
  if (from) transform()->SetLocalRotation(from->localRotation());
}
void TransformCopy::CopyLocalScale(const platform::Transform* from) {
  if (from) transform()->SetLocalScale(from->localScale());
}
void TransformCopy::CopyLocalRotationScale(const platform::Transform* from) {
  CopyLocalRotation(from);
  CopyLocalScale(from);
}
void TransformCopy::CopyLocal(const platform::Transform* from) {
  CopyLocalPosition(from);
  CopyLocalRotation(from);
  CopyLocalScale(from);
}

}  // namespace qv
