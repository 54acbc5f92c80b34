#pragma once
// The authored side of an animator: parameters, layers, states with lengths,
// loop flags and key-time events, and the transitions between states. Read
// from content JSON through the field descriptions; shared by every copy.
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/serial/Fields.h"

namespace platform {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("defaultFloat", defaultFloat);
    v("defaultInt", defaultInt);
    v("defaultBool", defaultBool);
  }
};

enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
  template <class V>
  void Fields(V& v) {
    v("mode", mode);
    v("parameter", parameter);
    v("threshold", threshold);
  }
};

struct AnimatorStateTransition {
  std::string destination;
  std::vector<AnimatorCondition> conditions;
  // With an exit time the transition also waits for the state's normalized time.
  bool hasExitTime = false;
  float exitTime = 1;
  // Any-state transitions only: may re-enter the state that is playing.
  bool canTransitionToSelf = true;
  template <class V>
  void Fields(V& v) {
    v("destination", destination);
    v("conditions", conditions);
    v("hasExitTime", hasExitTime);
    v("exitTime", exitTime);
    v("canTransitionToSelf", canTransitionToSelf);
  }
};

// A named callback at a key time of a state (seconds from the state's start).
struct AnimationEventKey {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("functionName", functionName);
    v("stringParameter", stringParameter);
    v("floatParameter", floatParameter);
    v("intParameter", intParameter);
  }
};

// What a keyed track moves on its object.
enum class AnimatedProperty { Position, Rotation, Scale, Color, Active };

// Keyed values of one property of a named child over a state's time (seconds).
// Position and scale are local x, y, z; rotation is local Euler angles in
// degrees; colour is r, g, b, a of the object's renderer or UI graphic (x, y, z, w); active
// is x above 0.5. A component without keys keeps the object's own value.
struct AnimationTrack {
  std::string path;  // from the animator's object ("Door/Lid"); empty: the object itself
  AnimatedProperty property = AnimatedProperty::Position;
  AnimationCurve x, y, z, w;
  template <class V>
  void Fields(V& v) {
    v("path", path);
    v("property", property);
    v("x", x);
    v("y", y);
    v("z", z);
    v("w", w);
  }
};

struct AnimatorState {
  std::string name;
  std::string tag;
  float length = 1;  // seconds at speed 1
  bool loop = false;
  float speed = 1;
  // Float parameter multiplying the speed ("SpawnRate", "HurrySpeed"); empty for none.
  std::string speedParameter;
  std::vector<AnimationEventKey> events;
  std::vector<AnimatorStateTransition> transitions;
  // Keyed tracks; a state without them is a timeline only.
  std::vector<AnimationTrack> tracks;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("tag", tag);
    v("length", length);
    v("loop", loop);
    v("speed", speed);
    v("speedParameter", speedParameter);
    v("events", events);
    v("transitions", transitions);
    v("tracks", tracks);
  }
};

struct AnimatorControllerLayer {
  std::string name = "Base Layer";
  float defaultWeight = 1;   // layer 0 always weighs 1
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("defaultWeight", defaultWeight);
    v("defaultState", defaultState);
    v("states", states);
    v("anyStateTransitions", anyStateTransitions);
  }
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("parameters", parameters);
    v("layers", layers);
  }
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::AnimatorControllerParameterType, {Float, "Float"}, {Int, "Int"},
                   {Bool, "Bool"}, {Trigger, "Trigger"});
GATERUN_ENUM_NAMES(platform::AnimatedProperty, {Position, "Position"}, {Rotation, "Rotation"},
                   {Scale, "Scale"}, {Color, "Color"}, {Active, "Active"});
GATERUN_ENUM_NAMES(platform::AnimatorConditionMode, {If, "If"}, {IfNot, "IfNot"},
                   {Greater, "Greater"}, {Less, "Less"}, {Equals, "Equals"},
                   {NotEqual, "NotEqual"});
