#pragma once
// The device's key-value preferences: typed entries (int, float, text) per
// key, held in memory and written to an SQLite file by Save, which is one
// transaction, so a crash leaves either the previous or the new state.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace platform {

class Preferences {
 public:
  // Opens (or creates) the store file and reads every entry. A file that
  // cannot be opened or fails its integrity check is moved aside with its
  // journal (one error line names both files) and a fresh store is started
  // holding the entries that could still be read.
  explicit Preferences(std::filesystem::path file);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The process-wide store in DataFolder()/preferences.sqlite, opened on first use.
  static Preferences& Device();
  // Closes the device store so the next Device() reopens it (after --save-dir, in tests).
  static void ResetDevice();
  // Saves the device store's pending changes, if it was opened (at exit).
  static bool FlushDevice();

  // Mismatched types answer the default, as the engine's store does.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  // What an entry holds, for readers that must tell a wrong-typed entry from an absent one.
  enum class Kind { None, Int, Float, Text };
  Kind KindOf(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last Save in one transaction; false (and
  // logged) when the file could not be written; the changes stay pending.
  bool Save();

  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<std::int64_t, double, std::string>;
  bool OpenDatabase(std::string* why);
  bool LoadAll(std::string* why);
  std::filesystem::path MoveAside() const;
  const Value* Find(std::string_view key) const;
  void Put(std::string_view key, Value value);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> changed_;  // keys to upsert or delete
  bool clearAll_ = false;
};

}  // namespace platform
