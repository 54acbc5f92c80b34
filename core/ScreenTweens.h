#pragma once
// The open and close convention every screen follows: tweens are restarted by
// the screen's show or hide id on the screen's own object tree, and content
// calls reach a screen's public operations by name.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/GameObject.h"

namespace qv {

// Restarts (delays included) every authored tween with `id` on the object and
// its children; answers how many there were.
int RestartTweens(platform::GameObject* go, std::string_view id);
// Every authored tween on the object itself, whatever its id.
int RestartAllTweens(platform::GameObject* go);
// Brings them to their end (callbacks included).
int CompleteTweens(platform::GameObject* go, std::string_view id);
// Rewinds them to their start.
int RewindTweens(platform::GameObject* go, std::string_view id);
// The longest delay plus duration among every authored tween on the tree.
float LongestTween(platform::GameObject* go);
// Calls `done` once when the first tween with `id` on the tree completes,
// each time it completes; answers how many tweens carried the id.
int BindTweenEnd(platform::GameObject* go, std::string_view id, std::function<void()> done);

void SetActive(platform::GameObject* go, bool active);

// A table of named operations a screen answers for content calls
// ("onClick": {"calls": [{"target": ..., "method": "Show"}]}).
class ScreenMessages {
 public:
  using Handler = std::function<void(const std::any&)>;
  ScreenMessages& On(std::string name, std::function<void()> fn) {
    entries_.push_back({std::move(name), [fn = std::move(fn)](const std::any&) { fn(); }});
    return *this;
  }
  ScreenMessages& OnArg(std::string name, Handler fn) {
    entries_.push_back({std::move(name), std::move(fn)});
    return *this;
  }
  bool Answers(std::string_view name) const {
    for (const auto& e : entries_)
      if (e.first == name) return true;
    return false;
  }
  bool Dispatch(std::string_view name, const std::any& arg) const {
    for (const auto& e : entries_)
      if (e.first == name) {
        e.second(arg);
        return true;
      }
    return false;
  }

 private:
  std::vector<std::pair<std::string, Handler>> entries_;
};

// A number argument of a content call (numbers arrive as float).
inline int IntArg(const std::any& arg, int fallback = 0) {
  if (const float* f = std::any_cast<float>(&arg)) return static_cast<int>(*f);
  if (const int* i = std::any_cast<int>(&arg)) return *i;
  return fallback;
}

}  // namespace qv
