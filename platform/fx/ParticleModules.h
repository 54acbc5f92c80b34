#pragma once
// The authored settings of a particle system, grouped as the modules an
// effect artist knows: main, emission, shape, colour and size over lifetime,
// collision and sub-emitters.
#include <cstdint>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Gradient.h"
#include "platform/assets/RefJson.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"

namespace platform {

class ParticleSystem;
class Transform;

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
enum class ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10 };
enum class ParticleSystemSubEmitterType { Birth = 0, Collision = 1, Death = 2 };

// A number that is a constant, a random pick between two constants, or a curve
// (times a multiplier) over the normalized time, or a pick between two curves.
struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constantMin = 0;
  float constantMax = 0;  // the constant in Constant mode
  AnimationCurve curveMin;
  AnimationCurve curve;
  float curveMultiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float c) : constantMin(c), constantMax(c) {}
  MinMaxCurve(float lo, float hi)
      : mode(ParticleSystemCurveMode::TwoConstants), constantMin(lo), constantMax(hi) {}
  MinMaxCurve(float multiplier, AnimationCurve c)
      : mode(ParticleSystemCurveMode::Curve), curve(std::move(c)), curveMultiplier(multiplier) {}

  float constant() const { return constantMax; }
  void SetConstant(float c) {
    mode = ParticleSystemCurveMode::Constant;
    constantMin = constantMax = c;
  }
  // t: normalized time 0..1; lerp: the particle's random pick 0..1.
  float Evaluate(float t, float lerp = 0.5f) const;

  template <class V>
  void Fields(V& v) {
    v("mode", mode);
    v("constantMin", constantMin);
    v("constantMax", constantMax);
    v("curveMin", curveMin);
    v("curve", curve);
    v("curveMultiplier", curveMultiplier);
  }
};

struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Color colorMin = Color::white();
  Color colorMax = Color::white();  // the colour in Color mode
  Gradient gradientMin;
  Gradient gradientMax;  // the gradient in Gradient mode

  MinMaxGradient() = default;
  MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
  MinMaxGradient(Color lo, Color hi)
      : mode(ParticleSystemGradientMode::TwoColors), colorMin(lo), colorMax(hi) {}
  MinMaxGradient(Gradient g)
      : mode(ParticleSystemGradientMode::Gradient), gradientMax(std::move(g)) {}

  Color color() const { return colorMax; }
  const Gradient& gradient() const { return gradientMax; }
  Color Evaluate(float t, float lerp = 0.5f) const;

  template <class V>
  void Fields(V& v) {
    v("mode", mode);
    v("colorMin", colorMin);
    v("colorMax", colorMax);
    v("gradientMin", gradientMin);
    v("gradientMax", gradientMax);
  }
};

struct MainModule {
  float duration = 5;
  bool loop = true;
  float startDelay = 0;
  MinMaxCurve startLifetime = 5;
  MinMaxCurve startSpeed = 5;
  MinMaxCurve startSize = 1;
  MinMaxGradient startColor;
  float gravityModifier = 0;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  Ref<Transform> customSimulationSpace;
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  bool playOnAwake = true;
  int maxParticles = 1000;
  ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

  template <class V>
  void Fields(V& v) {
    v("duration", duration);
    v("loop", loop);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("customSimulationSpace", customSimulationSpace);
    v("simulationSpeed", simulationSpeed);
    v("useUnscaledTime", useUnscaledTime);
    v("playOnAwake", playOnAwake);
    v("maxParticles", maxParticles);
    v("stopAction", stopAction);
  }
};

struct Burst {
  float time = 0;
  int count = 30;
  int cycleCount = 1;  // 0: every interval for as long as the system emits
  float repeatInterval = 0.01f;
  float probability = 1;
  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("count", count);
    v("cycleCount", cycleCount);
    v("repeatInterval", repeatInterval);
    v("probability", probability);
  }
};

struct EmissionModule {
  bool enabled = true;
  MinMaxCurve rateOverTime = 10;  // particles per second, over the system's duration
  std::vector<Burst> bursts;
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
  }
};

struct ShapeModule {
  bool enabled = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 1;
  float radiusThickness = 1;  // 1: from the whole volume, 0: from the surface
  float angle = 25;           // cone opening, degrees
  float arc = 360;            // circle and cone, degrees
  Vector3 position;
  Vector3 rotation;  // Euler degrees
  Vector3 scale = Vector3::one();
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("shapeType", shapeType);
    v("radius", radius);
    v("radiusThickness", radiusThickness);
    v("angle", angle);
    v("arc", arc);
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
  }
};

struct ColorOverLifetimeModule {
  bool enabled = false;
  MinMaxGradient color;
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("color", color);
  }
};

struct SizeOverLifetimeModule {
  bool enabled = false;
  MinMaxCurve size = 1;
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("size", size);
  }
};

struct CollisionModule {
  bool enabled = false;
  int collidesWith = -1;   // layer mask
  float dampen = 0;        // share of speed lost on a hit
  float bounce = 1;        // share of the normal speed kept on a hit
  float lifetimeLoss = 0;  // share of the start lifetime lost on a hit
  float radiusScale = 1;
  bool sendCollisionMessages = true;
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("collidesWith", collidesWith);
    v("dampen", dampen);
    v("bounce", bounce);
    v("lifetimeLoss", lifetimeLoss);
    v("radiusScale", radiusScale);
    v("sendCollisionMessages", sendCollisionMessages);
  }
};

struct SubEmitter {
  Ref<ParticleSystem> system;
  ParticleSystemSubEmitterType type = ParticleSystemSubEmitterType::Birth;
  float emitProbability = 1;
  template <class V>
  void Fields(V& v) {
    v("system", system);
    v("type", type);
    v("emitProbability", emitProbability);
  }
};

struct SubEmittersModule {
  bool enabled = false;
  std::vector<SubEmitter> subEmitters;
  int subEmittersCount() const { return static_cast<int>(subEmitters.size()); }
  ParticleSystem* GetSubEmitterSystem(int index) const;
  void AddSubEmitter(ParticleSystem* system, ParticleSystemSubEmitterType type);
  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("subEmitters", subEmitters);
  }
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::ParticleSystemCurveMode, {Constant, "Constant"}, {Curve, "Curve"},
                   {TwoCurves, "TwoCurves"}, {TwoConstants, "TwoConstants"});
GATERUN_ENUM_NAMES(platform::ParticleSystemGradientMode, {Color, "Color"}, {Gradient, "Gradient"},
                   {TwoColors, "TwoColors"}, {TwoGradients, "TwoGradients"});
GATERUN_ENUM_NAMES(platform::ParticleSystemSimulationSpace, {Local, "Local"}, {World, "World"},
                   {Custom, "Custom"});
GATERUN_ENUM_NAMES(platform::ParticleSystemStopBehavior,
                   {StopEmittingAndClear, "StopEmittingAndClear"}, {StopEmitting, "StopEmitting"});
GATERUN_ENUM_NAMES(platform::ParticleSystemStopAction, {None, "None"}, {Disable, "Disable"},
                   {Destroy, "Destroy"}, {Callback, "Callback"});
GATERUN_ENUM_NAMES(platform::ParticleSystemShapeType, {Sphere, "Sphere"},
                   {Hemisphere, "Hemisphere"}, {Cone, "Cone"}, {Box, "Box"}, {Circle, "Circle"});
GATERUN_ENUM_NAMES(platform::ParticleSystemSubEmitterType, {Birth, "Birth"},
                   {Collision, "Collision"}, {Death, "Death"});
