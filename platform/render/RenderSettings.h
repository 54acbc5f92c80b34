#pragma once
// Scene-wide look: fog, ambient light and the one directional light the toon
// shader is lit by.
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  static inline bool fog = false;
  static inline Color fogColor = Color(0.5f, 0.5f, 0.5f, 1);
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static inline Color ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
  // Direction the light travels in (down and forward, slightly from the left).
  static inline Vector3 lightDirection = Vector3(0.3f, -1.0f, 0.45f);
  static inline Color lightColor = Color::white();
};

// The frame rate the window loop aims for; -1 means as fast as the display allows.
struct FrameRate {
  static inline int target = -1;
};

}  // namespace platform
