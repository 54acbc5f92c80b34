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
  std::string why;
  if (OpenDatabase(&why) && LoadAll(&why)) return;
  // Whatever rows did read are carried into the fresh store.
  std::map<std::string, Value, std::less<>> carried = std::move(values_);
  values_.clear();
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  const std::filesystem::path aside = MoveAside();
  if (!OpenDatabase(&why)) {
    LogError("Could not create the preferences store " + file_.string() + ": " + why);
    return;
  }
  values_ = std::move(carried);
  for (const auto& [key, value] : values_) changed_.insert(key);
  const bool kept = Save();
  LogError("The preferences store " + file_.string() + " is damaged (" + why + "); it was moved to " +
           aside.string() + " (with its journal, if any) and a new store was started with the " +
           std::to_string(values_.size()) + " entries that could still be read" +
           (kept ? "" : ", which are not saved yet"));
}

std::filesystem::path Preferences::MoveAside() const {
  // Keep the damaged file for inspection instead of overwriting it; its
  // journal goes with it, as the two only make sense together.
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path aside = file_;
  aside += ".unreadable-" + std::to_string(stamp);
  for (int n = 2; std::filesystem::exists(aside); ++n) {
    aside = file_;
    aside += ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path from = file_;
    from += suffix;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::path to = aside;
    to += suffix;
    std::filesystem::rename(from, to, ec);
  }
  return aside;
}

Preferences::~Preferences() {
  if (db_) sqlite3_close(db_);
}

bool Preferences::OpenDatabase(std::string* why) {
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    *why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  const char* steps[] = {"PRAGMA synchronous=FULL",
                         "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                         "kind INTEGER NOT NULL, value)"};
  for (const char* sql : steps) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      *why = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
  }
  return true;
}

bool Preferences::LoadAll(std::string* why) {
  // Every page is checked, not only the rows a count would touch: a damaged
  // page found later would otherwise let the next save overwrite the rest.
  {
    Statement check(db_, "PRAGMA integrity_check");
    if (!check) {
      *why = sqlite3_errmsg(db_);
      return false;
    }
    std::string problems;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      const std::string line = text ? text : "";
      if (line != "ok" && problems.empty()) problems = line;
    }
    // The rows are read even so: what still reads is carried over.
    if (rc != SQLITE_DONE) {
      *why = sqlite3_errmsg(db_);
    } else if (!problems.empty()) {
      *why = "integrity check: " + problems;
    }
  }
  Statement select(db_, "SELECT key, kind, value FROM prefs");
  if (!select) {
    *why = sqlite3_errmsg(db_);
    return false;
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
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
  if (rc != SQLITE_DONE && why->empty()) *why = sqlite3_errmsg(db_);
  return why->empty();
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

bool Preferences::FlushDevice() {
  std::lock_guard lock(gDeviceMutex);
  return !gDevice || gDevice->Save();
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

Preferences::Kind Preferences::KindOf(std::string_view key) const {
  const Value* v = Find(key);
  if (!v) return Kind::None;
  if (std::holds_alternative<std::int64_t>(*v)) return Kind::Int;
  if (std::holds_alternative<double>(*v)) return Kind::Float;
  return Kind::Text;
}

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
