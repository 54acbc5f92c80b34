#include "platform/debug/DebugConsole.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace platform {

DebugConsole& DebugConsole::Main() {
  static DebugConsole console;
  return console;
}

void DebugConsole::Add(Entry entry) {
  const std::string name = entry.name;
  if (Entry* existing = Find(name))
    *existing = std::move(entry);
  else
    entries_.push_back(std::move(entry));
  Refresh(name);
}

void DebugConsole::Clear() {
  entries_.clear();
  pending_.clear();
}

DebugConsole::Entry* DebugConsole::Find(const std::string& name) {
  for (Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::vector<std::string> DebugConsole::Categories() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (std::find(out.begin(), out.end(), e.category) == out.end()) out.push_back(e.category);
  return out;
}

void DebugConsole::Read(Entry& entry) {
  if (entry.kind == Kind::Number && entry.getNumber) entry.number = entry.getNumber();
  if (entry.kind == Kind::Text && entry.getText) entry.text = entry.getText();
}

void DebugConsole::Refresh(const std::string& name) {
  if (std::find(reading_.begin(), reading_.end(), name) != reading_.end()) return;
  Entry* entry = Find(name);
  if (!entry) return;
  reading_.push_back(name);
  // The getter may add entries, so the entry is looked up again afterwards.
  Entry copy = *entry;
  Read(copy);
  if (Entry* again = Find(name)) {
    again->number = copy.number;
    again->text = copy.text;
  }
  reading_.erase(std::find(reading_.begin(), reading_.end(), name));
}

void DebugConsole::RefreshLive() {
  std::vector<std::string> live;
  for (const Entry& e : entries_)
    if (e.live) live.push_back(e.name);
  for (const std::string& name : live) Refresh(name);
}

void DebugConsole::Press(const std::string& name) {
  const Entry* entry = Find(name);
  if (entry && entry->kind == Kind::Action && entry->action) pending_.push_back(name);
}

void DebugConsole::RunPending() {
  std::vector<std::string> now;
  now.swap(pending_);
  for (const std::string& name : now) {
    Entry* entry = Find(name);
    if (!entry || !entry->action) continue;
    // A copy: the action may replace the entries.
    const std::function<void()> action = entry->action;
    try {
      action();
    } catch (const std::exception& e) {
      log::Write(LogLevel::Error, "[Debug] " + name + " failed: " + e.what());
    }
  }
}

bool DebugConsole::SetNumber(const std::string& name, float value) {
  Entry* entry = Find(name);
  if (!entry || entry->kind != Kind::Number || entry->readOnly || !entry->setNumber) return false;
  if (entry->max > entry->min) value = std::clamp(value, entry->min, entry->max);
  const std::function<void(float)> set = entry->setNumber;
  set(value);
  Refresh(name);
  return true;
}

bool DebugConsole::SetText(const std::string& name, const std::string& value) {
  Entry* entry = Find(name);
  if (!entry || entry->kind != Kind::Text || entry->readOnly || !entry->setText) return false;
  const std::function<void(const std::string&)> set = entry->setText;
  set(value);
  Refresh(name);
  return true;
}

}  // namespace platform
