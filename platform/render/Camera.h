#pragma once
// A view into the scene. Cameras draw in order of `depth`; each clears to its
// background colour (or keeps what earlier cameras drew) and draws the layers
// of its culling mask. Conversions work with or without a window.
//
// Spaces: viewport (0,0)-(1,1) bottom-left to top-right of the camera's rect;
// screen pixels with the origin bottom-left; z of a viewport or screen point is
// the distance in world units in front of the camera.
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Plane.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/scene/Component.h"
#include "platform/serial/Fields.h"

namespace platform {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Rect {
  float x = 0, y = 0, width = 1, height = 1;
  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
  }
};

class Camera : public Component {
  PLATFORM_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  Color backgroundColor = Color(0.19215687f, 0.3019608f, 0.4745098f, 0);
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0;
  int cullingMask = -1;
  Rect rect;

  // Width over height of the camera's pixel rect, unless set explicitly.
  float aspect() const;
  void SetAspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0; }

  // Pixel size of the camera's rect on the screen.
  int pixelWidth() const;
  int pixelHeight() const;

  Matrix4x4 worldToCameraMatrix() const;  // right-handed camera space, looking down -z
  Matrix4x4 projectionMatrix() const;     // OpenGL clip space

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the point, direction of unit length.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  // The first enabled camera tagged "MainCamera", else none.
  static Camera* main();
  // Enabled cameras of the current engine, by depth (ties: the order they were enabled).
  static std::vector<Camera*> allCameras();

  template <class V>
  void Fields(V& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
    v("clearFlags", clearFlags);
    v("depth", depth);
    v("cullingMask", cullingMask);
    v("rect", rect);
  }

 private:
  float aspectOverride_ = 0;
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::CameraClearFlags, {Skybox, "Skybox"}, {SolidColor, "SolidColor"},
                   {Depth, "Depth"}, {Nothing, "Nothing"});
