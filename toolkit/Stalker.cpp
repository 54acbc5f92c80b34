#include "toolkit/Stalker.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace qv {

using platform::Vector3;

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTo = target;
  target = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * exp;
  Vector3 output = target + (change + temp) * exp;
  if (Vector3::Dot(originalTo - current, output - originalTo) > 0) {  // no overshoot
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : Vector3{};
  }
  return output;
}

Vector3 Stalker::position() const { return transform()->position(); }
void Stalker::SetPosition(Vector3 p) { transform()->SetPosition(p); }

Vector3 Stalker::targetPosition() const {
  platform::Transform* t = target.get();
  return t ? t->position() + offset : position();
}

Vector3 Stalker::HandleIgnore(Vector3 p, Vector3 m) const {
  Vector3 d;
  d.x = (ignore & X) ? p.x : m.x;
  d.z = (ignore & Z) ? p.z : m.z;
  if (ignore & Y) {
    d.y = p.y;
  } else if (ignore & BelowY0) {
    d.y = std::max(m.y, 0.0f);
  } else if ((ignore & LowerY) && m.y < p.y) {
    d.y = p.y;
  } else {
    d.y = m.y;
  }
  return d;
}

void Stalker::UpdateMovement() {
  if (!target) return;
  Vector3 p = position();
  Vector3 d = HandleIgnore(p, targetPosition());
  if (movementType == MovementType::Instant) {
    SetPosition(d);
    return;
  }
  if (Vector3::Distance(p, d) <= precision) {
    onDone.Invoke();
    return;
  }
  float dt = platform::Time::deltaTime();
  switch (movementType) {
    case MovementType::MoveTowards:
      SetPosition(Vector3::MoveTowards(p, d, speed * dt));
      break;
    case MovementType::SmoothDamp:
      SetPosition(SmoothDamp(p, d, velocity, speed != 0 ? 1.0f / speed : 1e6f, dt));
      break;
    default:
      break;
  }
}

void Stalker::Once() {
  MovementType kept = movementType;
  movementType = MovementType::Instant;
  UpdateMovement();
  movementType = kept;
}

void Stalker::StalkAtOnce(platform::Transform* t) {
  target = t;
  Once();
}

void Stalker::Destroy(platform::GameObject* t) {
  if (t && t->scene()) t->scene()->Destroy(t);
}

void Stalker::SendMessageToTarget(const std::string& message) {
  if (platform::Transform* t = target.get()) t->gameObject()->SendMessage(message);
}

Vector3 StalkerRigidbody::position() const {
  platform::Rigidbody* body = physicsBody.get();
  return body ? body->position() : Stalker::position();
}

void StalkerRigidbody::SetPosition(Vector3 p) {
  platform::Rigidbody* body = physicsBody.get();
  if (!body) {
    Stalker::SetPosition(p);
  } else if (movementType == MovementType::Instant) {
    body->SetPosition(p);
  } else {
    body->MovePosition(p);
  }
}

}  // namespace qv

namespace qv {

void StalkerScreen::Start() {
  if (!screenCamera) screenCamera = platform::Camera::main();
}

Vector3 StalkerScreen::targetPosition() const {
  platform::Transform* t = target.get();
  if (!t) return position();
  Vector3 p = t->position();
  switch (conversionType) {
    case ConversionType::WorldToScreen:
      if (screenCamera) return screenCamera->WorldToScreenPoint(p) + offset;
      break;
    case ConversionType::WorldToView:
      if (platform::Camera* cam = platform::Camera::main()) {
        Vector3 v = cam->WorldToViewportPoint(p);
        platform::UIRect r = rootCanvasRect ? rootCanvasRect->rect() : platform::UIRect{};
        return Vector3(v.x * r.width, v.y * r.height, v.z) + offset;
      }
      break;
    case ConversionType::ScreenToWorld:
      if (screenCamera) return screenCamera->ScreenToWorldPoint(p) + offset;
      break;
  }
  return position();
}

}  // namespace qv
