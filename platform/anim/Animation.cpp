#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationEventRecord.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace platform {

int Animation::Find(std::string_view name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Animation::Play() {
  if (clips.empty()) return false;
  return Play(clip.empty() ? clips[0].name : clip);
}

bool Animation::Play(std::string_view clipName) {
  int i = Find(clipName);
  if (i < 0) {
    log::Write(LogLevel::Warning,
               "Animation: no clip '" + std::string(clipName) + "' on '" + objectName() + "'",
               this);
    return false;
  }
  if (run_->playing != i) {
    run_->time = 0;
    run_->fresh = true;
    ++run_->starts;
  }
  run_->playing = i;
  return true;
}

void Animation::Rewind() {
  run_->time = 0;
  run_->fresh = true;
  ++run_->starts;
}

void Animation::Rewind(std::string_view clipName) {
  if (run_->playing >= 0 && clips[static_cast<size_t>(run_->playing)].name == clipName) Rewind();
}

void Animation::Stop() {
  run_->playing = -1;
  run_->time = 0;
}

bool Animation::IsPlaying(std::string_view clipName) const {
  return run_->playing >= 0 && clips[static_cast<size_t>(run_->playing)].name == clipName;
}

const std::string& Animation::playingClip() const {
  static const std::string kNone;
  return run_->playing >= 0 ? clips[static_cast<size_t>(run_->playing)].name : kNone;
}

void Animation::Step(float dt) {
  if (run_->playing < 0 || run_->playing >= static_cast<int>(clips.size())) return;
  const AnimationClip c = clips[static_cast<size_t>(run_->playing)];  // handlers may edit the list
  float from = run_->time;
  float to = from + dt;
  bool fresh = run_->fresh;
  run_->fresh = false;
  run_->time = to;
  unsigned starts = run_->starts;
  Fire(c, from, to, fresh);
  if (starts != run_->starts || run_->playing < 0) return;
  float length = std::max(c.length, 1e-4f);
  if (run_->time >= length) {
    switch (c.wrapMode) {
      case WrapMode::Once:
        Stop();
        break;
      case WrapMode::ClampForever:
        break;
      case WrapMode::Loop:
      case WrapMode::PingPong:
        run_->time = std::fmod(run_->time, length);
        break;
    }
  }
}

void Animation::Fire(const AnimationClip& c, float from, float to, bool fresh) {
  float length = std::max(c.length, 1e-4f);
  bool loops = c.wrapMode == WrapMode::Loop || c.wrapMode == WrapMode::PingPong;
  struct Due {
    float at;
    size_t index;
  };
  std::vector<Due> due;
  float lo = fresh ? from - 1e-6f : from;
  for (size_t i = 0; i < c.events.size(); ++i) {
    float e = Mathf::Clamp(c.events[i].time, 0.0f, length);
    if (!loops) {
      if (lo < e && e <= to) due.push_back({e, i});
      continue;
    }
    for (float k = std::max(std::floor((lo - e) / length) + 1.0f, 0.0f); e + k * length <= to;
         k += 1.0f)
      due.push_back({e + k * length, i});
  }
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  unsigned starts = run_->starts;
  for (const Due& d : due) {
    const AnimationEventKey& key = c.events[d.index];
    AnimationEventRecord record{key.functionName,
                                key.stringParameter,
                                key.floatParameter,
                                key.intParameter,
                                key.time,
                                c.name,
                                0,
                                1.0f,
                                this};
    if (!gameObject() || !gameObject()->SendMessage(key.functionName, record))
      log::Write(LogLevel::Warning,
                 "AnimationEvent '" + key.functionName + "' on clip '" + c.name + "' of '" +
                     objectName() + "' has no receiver",
                 this);
    if (starts != run_->starts || run_->playing < 0 || !isActiveAndEnabled()) return;
  }
}

void Animation::OnEnable() {
  if (!run_->listed)
    if (Engine* e = engine())
      if (auto* animation = e->GetSystem<AnimationSystem>()) {
        animation->Add(this);
        run_->listed = true;
      }
  if (playAutomatically) Play();
}

void Animation::OnDisable() { Stop(); }

}  // namespace platform
