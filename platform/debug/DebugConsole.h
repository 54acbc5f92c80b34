#pragma once
// The debug console's entries: actions, ranged numbers and texts grouped by
// category, each read through its getter and cached for drawing. The window
// draws them (platform/render/DebugConsoleView); this half needs no window, so
// headless runs and tests hold the same entries.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class DebugConsole {
 public:
  enum class Kind { Action, Number, Text };

  struct Entry {
    std::string category;
    std::string name;
    Kind kind = Kind::Action;
    bool readOnly = false;
    // Re-read on every drawn frame instead of only when told it changed.
    bool live = false;
    float min = 0;
    float max = 0;
    std::function<void()> action;
    std::function<float()> getNumber;
    std::function<void(float)> setNumber;
    std::function<std::string()> getText;
    std::function<void(const std::string&)> setText;

    // What the console shows, as last read.
    float number = 0;
    std::string text;
  };

  // The process's console.
  static DebugConsole& Main();

  // Adds (or replaces, by name) an entry and reads its value.
  void Add(Entry entry);
  void Clear();
  const std::vector<Entry>& entries() const { return entries_; }
  Entry* Find(const std::string& name);
  // Categories in the order their first entry was added.
  std::vector<std::string> Categories() const;

  // Re-reads one entry's value. A refresh asked for while that entry's getter
  // runs (a getter that announces its own change) is ignored, so a getter
  // can never loop through the console.
  void Refresh(const std::string& name);
  // Re-reads every live entry.
  void RefreshLive();

  // An action runs at the next RunPending, between frames, so an action that
  // replaces the scene never does it under the drawing that pressed it.
  void Press(const std::string& name);
  void RunPending();
  size_t pending() const { return pending_.size(); }
  // Clamped to the entry's range; read-only entries refuse.
  bool SetNumber(const std::string& name, float value);
  bool SetText(const std::string& name, const std::string& value);

  bool visible() const { return visible_; }
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  void Toggle() { visible_ = !visible_; }

 private:
  void Read(Entry& entry);

  std::vector<Entry> entries_;
  std::vector<std::string> pending_;
  std::vector<std::string> reading_;
  bool visible_ = false;
};

}  // namespace platform
