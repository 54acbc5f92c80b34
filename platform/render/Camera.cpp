#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Camera-to-world without scale: cameras ignore the scale of their object.
Matrix4x4 CameraToWorld(const Transform& t) {
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
}

}  // namespace

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

int Camera::pixelWidth() const {
  return std::max(1, static_cast<int>(std::lround(Screen::width() * Mathf::Clamp01(rect.width))));
}

int Camera::pixelHeight() const {
  return std::max(1, static_cast<int>(std::lround(Screen::height() * Mathf::Clamp01(rect.height))));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Matrix4x4 flip;
  flip(2, 2) = -1;
  return flip * CameraToWorld(*transform()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  Matrix4x4 p;
  float n = nearClipPlane, f = farClipPlane, a = aspect();
  if (orthographic) {
    float h = orthographicSize, w = h * a;
    p(0, 0) = 1 / w;
    p(1, 1) = 1 / h;
    p(2, 2) = -2 / (f - n);
    p(2, 3) = -(f + n) / (f - n);
  } else {
    float t = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    p(0, 0) = t / a;
    p(1, 1) = t;
    p(2, 2) = -(f + n) / (f - n);
    p(2, 3) = -2 * f * n / (f - n);
    p(3, 2) = -1;
    p(3, 3) = 0;
  }
  return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(world);
  float dist = -eye.z;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return {(eye.x / w + 1) * 0.5f, (eye.y / h + 1) * 0.5f, dist};
  }
  float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  // A point in the camera plane has no projection; the engine answers its
  // direction pushed far out, which keeps the sign of the side it is on.
  float d = std::fabs(dist) < 1e-7f ? 1e-7f : dist;
  float x = eye.x / (d * t * aspect());
  float y = eye.y / (d * t);
  return {(x + 1) * 0.5f, (y + 1) * 0.5f, dist};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, dist = vp.z;
  // In the camera's own space (forward is +z), then out to the world.
  Vector3 local;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    local = {nx * w, ny * h, dist};
  } else {
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    local = {nx * dist * t * aspect(), ny * dist * t, dist};
  }
  return CameraToWorld(*transform()).MultiplyPoint3x4(local);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
  float ox = rect.x * Screen::width(), oy = rect.y * Screen::height();
  return {ox + vp.x * pixelWidth(), oy + vp.y * pixelHeight(), vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  float ox = rect.x * Screen::width(), oy = rect.y * Screen::height();
  return {(s.x - ox) / pixelWidth(), (s.y - oy) / pixelHeight(), s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
  Vector3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform()->forward());
  Vector3 farPoint = ViewportToWorldPoint({vp.x, vp.y, farClipPlane});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::OnEnable() {
  if (Engine* e = engine()) e->Active<Camera>().Add(this);
}

void Camera::OnDisable() {
  if (Engine* e = engine()) e->Active<Camera>().Remove(this);
}

std::vector<Camera*> Camera::allCameras() {
  Engine* engine = Engine::Current();
  if (!engine) return {};
  std::vector<Camera*> out = engine->Active<Camera>().Items();
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace platform
