#pragma once
// The legacy clip player: named clips with lengths, wrap modes and key-time
// events; play by name, rewind, stop. Events reach the object's components
// the same way as the animator's.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"

namespace platform {

enum class WrapMode { Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationClip {
  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationEventKey> events;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("length", length);
    v("wrapMode", wrapMode);
    v("events", events);
  }
};

class Animation : public Component {
  PLATFORM_COMPONENT(Animation)
 public:
  Animation() = default;

  std::vector<AnimationClip> clips;
  std::string clip;  // the default clip
  bool playAutomatically = true;

  // Plays the default clip, or the named one; false when there is no such clip.
  bool Play();
  bool Play(std::string_view clipName);
  // Back to the start of the playing clip (or of the named one), playing or not.
  void Rewind();
  void Rewind(std::string_view clipName);
  void Stop();
  bool isPlaying() const { return run_->playing >= 0; }
  bool IsPlaying(std::string_view clipName) const;
  const std::string& playingClip() const;
  // Seconds into the playing clip.
  float time() const { return run_->time; }

  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

  template <class V>
  void Fields(V& v) {
    v("clips", clips);
    v("clip", clip);
    v("playAutomatically", playAutomatically);
  }

 private:
  friend class AnimationSystem;
  int Find(std::string_view name) const;
  void Fire(const AnimationClip& c, float from, float to, bool fresh);

  // Run-time state: a copy starts stopped.
  struct Run {
    int playing = -1;
    float time = 0;
    bool fresh = false;
    unsigned starts = 0;
    bool listed = false;  // in the animation system's list
  };
  Fresh<Run> run_;
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::WrapMode, {Once, "Once"}, {Loop, "Loop"}, {PingPong, "PingPong"},
                   {ClampForever, "ClampForever"});
