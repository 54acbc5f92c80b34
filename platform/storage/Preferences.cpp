#include "platform/storage/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"

namespace platform {
namespace {

enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

void LogError(const std::string& message) { log::Write(LogLevel::Error, "[Storage] " + message); }

// Prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  LogError(std::string("SQLite: ") + (error ? error : "unknown error") + " in: " + sql);
  sqlite3_free(error);
  return false;
}

std::mutex gDeviceMutex;
std::unique_ptr<Preferences> gDevice;

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (!OpenDatabase()) {
    // Keep the damaged file for inspection instead of overwriting it.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::filesystem::path aside = file_;
    aside += ".unreadable-" + std::to_string(stamp);
    std::filesystem::rename(file_, aside, ec);
    LogError("Could not open the preferences store " + file_.string() + "; the file was moved to " +
             aside.string() + " and a new store started");
    if (!OpenDatabase()) LogError("Could not create the preferences store " + file_.string());
  }
  if (db_) LoadAll();
}

Preferences::~Preferences() {
  if (db_) sqlite3_close(db_);
}

bool Preferences::OpenDatabase() {
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // Probing the schema makes a non-database file fail here rather than later.
  const bool ok = Exec(db_, "PRAGMA synchronous=FULL") &&
                  Exec(db_,
                       "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                       "kind INTEGER NOT NULL, value)") &&
                  Exec(db_, "SELECT count(*) FROM prefs");
  if (!ok) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  return ok;
}

void Preferences::LoadAll() {
  Statement select(db_, "SELECT key, kind, value FROM prefs");
  if (!select) return;
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    if (!keyText) continue;
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
    switch (sqlite3_column_int(select.get(), 1)) {
      case kInt:
        values_[key] = static_cast<std::int64_t>(sqlite3_column_int64(select.get(), 2));
        break;
      case kFloat:
        // SQLite keeps NaN as NULL.
        values_[key] = sqlite3_column_type(select.get(), 2) == SQLITE_NULL
                           ? std::numeric_limits<double>::quiet_NaN()
                           : sqlite3_column_double(select.get(), 2);
        break;
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
        values_[key] = std::string(text ? text : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 2)));
      }
    }
  }
}

Preferences& Preferences::Device() {
  std::lock_guard lock(gDeviceMutex);
  if (!gDevice)
    gDevice = std::make_unique<Preferences>(storage::DataFolder() / "preferences.sqlite");
  return *gDevice;
}

void Preferences::ResetDevice() {
  std::lock_guard lock(gDeviceMutex);
  gDevice.reset();
}

const Preferences::Value* Preferences::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Preferences::Put(std::string_view key, Value value) {
  values_.insert_or_assign(std::string(key), std::move(value));
  changed_.emplace(key);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  if (!v || !std::holds_alternative<std::int64_t>(*v)) return defaultValue;
  const std::int64_t n = std::get<std::int64_t>(*v);
  // Rows written by other tools may hold wider numbers; clamp, never wrap.
  if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(n);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  if (!v || !std::holds_alternative<double>(*v)) return defaultValue;
  return static_cast<float>(std::get<double>(*v));
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  if (!v || !std::holds_alternative<std::string>(*v)) return std::string(defaultValue);
  return std::get<std::string>(*v);
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void Preferences::SetInt(std::string_view key, int value) {
  Put(key, static_cast<std::int64_t>(value));
}
void Preferences::SetFloat(std::string_view key, float value) {
  Put(key, static_cast<double>(value));
}
void Preferences::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

void Preferences::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changed_.emplace(key);
}

void Preferences::DeleteAll() {
  values_.clear();
  changed_.clear();
  clearAll_ = true;
}

bool Preferences::Save() {
  if (!clearAll_ && changed_.empty()) return true;
  if (!db_) {
    LogError("Preferences not saved: the store " + file_.string() + " is not open");
    return false;
  }
  if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
  bool ok = !clearAll_ || Exec(db_, "DELETE FROM prefs");
  {
    Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    ok = ok && upsert && remove;
    for (auto it = changed_.begin(); ok && it != changed_.end(); ++it) {
      const std::string& key = *it;
      const Value* v = Find(key);
      sqlite3_stmt* s = v ? upsert.get() : remove.get();
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (v) {
        if (const auto* n = std::get_if<std::int64_t>(v)) {
          sqlite3_bind_int(s, 2, kInt);
          sqlite3_bind_int64(s, 3, *n);
        } else if (const auto* d = std::get_if<double>(v)) {
          sqlite3_bind_int(s, 2, kFloat);
          sqlite3_bind_double(s, 3, *d);
        } else {
          const std::string& text = std::get<std::string>(*v);
          sqlite3_bind_int(s, 2, kText);
          sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
      ok = sqlite3_step(s) == SQLITE_DONE;
      if (!ok) LogError(std::string("SQLite: ") + sqlite3_errmsg(db_) + " while saving key " + key);
    }
  }
  if (!ok) {
    Exec(db_, "ROLLBACK");
    LogError("Preferences not saved to " + file_.string() + "; the changes stay pending");
    return false;
  }
  if (!Exec(db_, "COMMIT")) {
    Exec(db_, "ROLLBACK");
    return false;
  }
  changed_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace platform
