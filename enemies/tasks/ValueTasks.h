/*
 * Declares tasks whose public variables are their authored inputs and outputs; one task's output
 * reaches the next by both being bound to the same tree variable. The Fields template passes the
 * authored members to a visitor, each under a text name, while working state such as the animation
 * mark and the times of Wait is left out. OnUpdate does the work, and Wait also relies on OnStart
 * having run first. Tasks that reach the game controller derive from GameAction.
 */
#pragma once
// The small glue of the authored trees: arithmetic on tree variables, vector
// edits, curves, list picks, switching listed objects, the feedback of an
// attack (haptics, particles, sounds, shakes) and waiting.
#include "enemies/tasks/GameAction.h"
#include "enemies/tasks/TaskMath.h"
#include "platform/bt/Task.h"
#include "platform/bt/Variable.h"

namespace platform::bt {
// Declared only, since registration takes it by reference; the full type is needed just where
// tasks are added.
class TaskRegistry;
}

namespace qv {

namespace bt = platform::bt;

// --- arithmetic and values ---

class Add : public bt::Action {
 public:
  // Both inputs are read before the store, so storeResult may be bound to the same variable as
  // int1 to keep a running count.
  bt::Var<bt::SharedInt> int1, int2, storeResult;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    // The visitor knows the member by this text, so a new authored variable needs its own line
    // here.
    v("int1", int1);
    v("int2", int2);
    v("storeResult", storeResult);
  }
};

// A plain single-precision product with no limits applied; a result too large for a float becomes
// infinity.
class Multiply : public bt::Action {
 public:
  bt::Var<bt::SharedFloat> float1, float2, storeResult;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("float1", float1);
    v("float2", float2);
    v("storeResult", storeResult);
  }
};

// Spares a separate IntToFloat step: 1.5 times 3 stores 4.5.
class MultiplyFloatInt : public bt::Action {
 public:
  bt::Var<bt::SharedFloat> inFloat;
  bt::Var<bt::SharedInt> inInt;
  bt::Var<bt::SharedFloat> storeResultFloat;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("inFloat", inFloat);
    v("inInt", inInt);
    v("storeResultFloat", storeResultFloat);
  }
};

// A divisor of 0 gives an infinite or not-a-number result, not a failure.
class Divide : public bt::Action {
 public:
  bt::Var<bt::SharedFloat> dividend, divisor, storeResult;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("dividend", dividend);
    v("divisor", divisor);
    v("storeResult", storeResult);
  }
};

// Exact for whole numbers up to 16777216 in size; beyond that a float cannot hold each one, and
// 16777217 is stored as 16777216.
class IntToFloat : public bt::Action {
 public:
  // The number to convert, not an object to act on.
  bt::Var<bt::SharedInt> target;
  bt::Var<bt::SharedFloat> result;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("result", result);
  }
};

// Rounds down, not toward zero: -0.5 gives -1, where a plain cast would give 0.
class FloorToInt : public bt::Action {
 public:
  bt::Var<bt::SharedFloat> inFloat;
  bt::Var<bt::SharedInt> outInt;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("inFloat", inFloat);
    v("outInt", outInt);
  }
};

class ModifyVector3 : public bt::Action {
 public:
  bt::Var<bt::SharedVector3> inVector3;
  // Each flag goes with the new value of the same letter; a new value whose flag is off is
  // ignored.
  bt::Var<bt::SharedBool> modifyX, modifyY, modifyZ;
  bt::Var<bt::SharedFloat> newX, newY, newZ;
  bt::Var<bt::SharedVector3> storeVector3;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("inVector3", inVector3);
    v("modifyX", modifyX);
    v("modifyY", modifyY);
    v("modifyZ", modifyZ);
    v("newX", newX);
    v("newY", newY);
    v("newZ", newZ);
    v("storeVector3", storeVector3);
  }
};

// A further operation needs its own case in OnUpdate, which adds for whatever is not Subtract.
enum class Vector3OperationType : int { Add = 0, Subtract = 1 };

class Vector3Operation : public bt::Action {
 public:
  // A plain member, so the operation belongs to the task itself and cannot be bound to a tree
  // variable as the operands can.
  Vector3OperationType operation = Vector3OperationType::Add;
  // The order matters when subtracting: modifier is taken from input.
  bt::Var<bt::SharedVector3> input, modifier, output;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("operation", operation);
    v("input", input);
    v("modifier", modifier);
    v("output", output);
  }
};

class Evaluate : public GameAction {
 public:
  // Sampled at the time exactly as given; the task neither scales nor wraps it first.
  bt::Var<bt::SharedAnimationCurve> curve;
  bt::Var<bt::SharedFloat> time, result;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("curve", curve);
    v("time", time);
    v("result", result);
  }
};

// Binding both variables to the same one makes this a toggle, since the input is read before the
// store.
class FlipBool : public bt::Action {
 public:
  bt::Var<bt::SharedBool> input, storeFlippedResult;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("input", input);
    v("storeFlippedResult", storeFlippedResult);
  }
};

// An index outside the list (the default -1 included) or an empty list is a
// failure that leaves `output` as it was.
class GetVector3FromList : public bt::Action {
 public:
  bt::Var<SharedVector3List> vector3List;
  bt::Var<bt::SharedBool> random;
  // With this default, a task given neither an index nor random fails instead of taking the first
  // entry.
  bt::Var<bt::SharedInt> index{-1};
  bt::Var<bt::SharedVector3> output;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("vector3List", vector3List);
    v("random", random);
    v("index", index);
    v("output", output);
  }
};

// --- objects ---

// Without a list: failure. Missing entries are skipped.
class EnableGameObjects : public bt::Action {
 public:
  bt::Var<bt::SharedGameObjectList> objects;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("objects", objects);
  }
};

// The counterpart of EnableGameObjects, under the same rules; a list that is set but empty is a
// success that switches nothing.
class DisableGameObjects : public bt::Action {
 public:
  bt::Var<bt::SharedGameObjectList> objects;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("objects", objects);
  }
};

// Takes the state from a variable, so one task can switch the list either way as the tree runs.
class GameObjectListSetActive : public bt::Action {
 public:
  bt::Var<bt::SharedGameObjectList> targetObjects;
  bt::Var<bt::SharedBool> enabled;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targetObjects", targetObjects);
    v("enabled", enabled);
  }
};

// --- feedback ---

class PlayHaptic : public GameAction {
 public:
  // Looked up in the art settings to find the vibration to play.
  bt::Var<SharedHapticID> hapticID;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("hapticID", hapticID);
  }
};

// Keeps no handle to the effect, so a tree cannot stop it through this task once it is fired.
class PlayParticles : public GameAction {
 public:
  bt::Var<SharedParticleID> particleID;
  // Picks which of the vectors below counts: selfOffset when on, position when off.
  bool emitFromSelf = true;
  // The rotation is passed on as authored; the holder's heading turns the offset but not the
  // effect.
  bt::Var<bt::SharedVector3> selfOffset, position, rotation;
  bt::Var<bt::SharedFloat> scale{1.0f};
  bt::TaskStatus OnUpdate() override;
  // Where the effect plays: with emitFromSelf the holder's position plus the
  // offset turned by the holder's heading, else `position`.
  platform::Vector3 EffectPosition() const;
  template <class V>
  void Fields(V& v) {
    v("particleID", particleID);
    v("emitFromSelf", emitFromSelf);
    v("selfOffset", selfOffset);
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
  }
};

// The sound is tied to the holder's transform, so without a holder nothing plays.
class PlaySFX : public bt::Action {
 public:
  // Shares its name with the enum, so inside this class a bare SFXID means the variable; the enum
  // has to be written qv::SFXID.
  bt::Var<SharedSFXID> SFXID;
  // Optional. Bind it when a later StopAudio or SetPitch has to reach this sound.
  bt::Var<SharedAudioObject> storeAudioObject;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("SFXID", SFXID);
    v("storeAudioObject", storeAudioObject);
  }
};

// Success says nothing about whether the camera shook, so a tree cannot branch on it.
class PlayScreenShake : public GameAction {
 public:
  bt::Var<SharedShakeID> shakeID;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("shakeID", shakeID);
  }
};

// No sound to stop: failure.
class StopAudio : public bt::Action {
 public:
  bt::Var<SharedAudioObject> audioObject;
  // Above zero the sound fades out over this length; at zero or below it is stopped at once.
  bt::Var<bt::SharedFloat> fadeOutLength;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("audioObject", audioObject);
    v("fadeOutLength", fadeOutLength);
  }
};

// Needs all three variables set and a sound in the handle; otherwise it fails and leaves the pitch
// alone.
class SetPitch : public bt::Action {
 public:
  bt::Var<SharedAudioObject> audioObject;
  bt::Var<bt::SharedFloat> pitch;
  bt::Var<SharedMinMaxFloat> pitchLimits;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("audioObject", audioObject);
    v("pitch", pitch);
    v("pitchLimits", pitchLimits);
  }
};

// --- waiting ---

// Success once per loop of the animation, on the second tick at or past the
// mark. No animator: failure.
class WaitForAnimation : public bt::Action {
 public:
  bt::Var<SharedAnimator> animator;
  // A fraction of one loop, not a number out of 100: 0.5 is halfway. The loop's fraction stays
  // below 1, so a mark of 1 or more is not reached and the task keeps running.
  bt::Var<bt::SharedFloat> animationPercentage;
  tasks::AnimationMark mark;  // lives as long as the task
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("animator", animator);
    v("animationPercentage", animationPercentage);
  }
};

// Waits on the engine's scaled clock; a paused tree's pause is not counted.
class Wait : public bt::Action {
 public:
  bt::Var<bt::SharedFloat> waitTime{1.0f};
  bt::Var<bt::SharedBool> randomWait{false};
  // Read only with randomWait on, in which case waitTime is ignored.
  bt::Var<SharedMinMaxFloat> randomWaitTime{MinMaxFloat(1, 2)};
  // Working state, not authored: OnStart sets the duration and the start, and pauseTime has
  // meaning only between a pause and its resume.
  float waitDuration = 0;
  float startTime = 0;
  float pauseTime = 0;
  void OnStart() override;
  bt::TaskStatus OnUpdate() override;
  void OnPause(bool paused) override;
  template <class V>
  void Fields(V& v) {
    v("waitTime", waitTime);
    v("randomWait", randomWait);
    v("randomWaitTime", randomWaitTime);
  }
};

// RegisterTaskLibrary calls this through a second declaration in TaskLibrary.h, so the two
// signatures must stay the same.
void RegisterValueTasks(bt::TaskRegistry& tasks);

}  // namespace qv

// Placed outside the namespace, with the enum named in full. A new operation needs its text here
// as well.
GATERUN_ENUM_NAMES(qv::Vector3OperationType, {Add, "Add"}, {Subtract, "Subtract"});
