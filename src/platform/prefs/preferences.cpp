#include "platform/prefs/preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"

namespace sk {
namespace fs = std::filesystem;

namespace {

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

bool exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    logError("preferences: ", sql, ": ", err ? err : "unknown error");
    sqlite3_free(err);
    return false;
  }
  return true;
}

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

PreferencesStore::~PreferencesStore() {
  close();
}

bool PreferencesStore::open(const std::string& path) {
  close();
  path_ = path;
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    logError("preferences: cannot open '", path, "': ", db_ ? sqlite3_errmsg(db_) : "out of memory",
             "; settings will not be saved");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  if (load()) return true;
  moveAside("it is damaged");
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      !load()) {
    logError("preferences: cannot create '", path, "'; settings will not be saved");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool PreferencesStore::load() {
  values_.clear();
  dirtyKeys_.clear();
  clearAll_ = false;
  Statement check(db_, "PRAGMA quick_check");
  if (!check.s || sqlite3_step(check.s) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0))) != "ok")
    return false;
  if (!exec(db_,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
            "type INTEGER NOT NULL, value)"))
    return false;
  Statement q(db_, "SELECT key, type, value FROM prefs");
  if (!q.s) return false;
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(q.s, 0);
    if (!k) continue;
    std::string key(reinterpret_cast<const char*>(k));
    switch (sqlite3_column_int(q.s, 1)) {
      case kInt:
        values_[key] = static_cast<int32_t>(sqlite3_column_int(q.s, 2));
        break;
      case kFloat:
        values_[key] = static_cast<float>(sqlite3_column_double(q.s, 2));
        break;
      case kString: {
        const unsigned char* v = sqlite3_column_text(q.s, 2);
        values_[key] = std::string(v ? reinterpret_cast<const char*>(v) : "");
        break;
      }
      default:
        logWarning("preferences: key '", key, "' has an unknown type; ignored");
    }
  }
  return rc == SQLITE_DONE;
}

void PreferencesStore::moveAside(const std::string& why) {
  sqlite3_close(db_);
  db_ = nullptr;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string aside = path_ + ".damaged-" + std::to_string(stamp);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
  logError("preferences: '", path_, "' cannot be read because ", why, "; moved to '", aside,
           "' and starting with empty preferences");
}

void PreferencesStore::close() {
  if (!db_) return;
  flush();
  sqlite3_close(db_);
  db_ = nullptr;
}

int32_t PreferencesStore::getInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float PreferencesStore::getFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PreferencesStore::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void PreferencesStore::set(const std::string& key, Value v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == v) return;
  values_[key] = std::move(v);
  dirtyKeys_.insert(key);
  lastWrite_ = now_;
}

void PreferencesStore::deleteKey(const std::string& key) {
  if (values_.erase(key)) {
    dirtyKeys_.insert(key);
    lastWrite_ = now_;
  }
}

void PreferencesStore::deleteAll() {
  values_.clear();
  dirtyKeys_.clear();
  clearAll_ = true;
  lastWrite_ = now_;
}

bool PreferencesStore::flush() {
  lastWrite_ = -1;
  if (!dirty()) return true;
  if (!db_) return false;
  if (!exec(db_, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  if (clearAll_) ok = exec(db_, "DELETE FROM prefs");
  Statement put(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
  Statement del(db_, "DELETE FROM prefs WHERE key = ?1");
  ok = ok && put.s && del.s;
  for (auto it = dirtyKeys_.begin(); ok && it != dirtyKeys_.end(); ++it) {
    const std::string& key = *it;
    auto v = values_.find(key);
    sqlite3_stmt* s = v == values_.end() ? del.s : put.s;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (v != values_.end()) {
      const Value& val = v->second;
      if (auto* i = std::get_if<int32_t>(&val)) {
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int(s, 3, *i);
      } else if (auto* f = std::get_if<float>(&val)) {
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 3, *f);
      } else {
        const std::string& str = std::get<std::string>(val);
        sqlite3_bind_int(s, 2, kString);
        sqlite3_bind_text(s, 3, str.c_str(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
      }
    }
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  if (ok && exec(db_, "COMMIT")) {
    dirtyKeys_.clear();
    clearAll_ = false;
    return true;
  }
  logError("preferences: writing '", path_, "' failed: ", sqlite3_errmsg(db_),
           "; the changes stay in memory and are tried again");
  exec(db_, "ROLLBACK");
  lastWrite_ = now_;
  return false;
}

void PreferencesStore::tick(double now) {
  now_ = now;
  if (lastWrite_ >= 0 && now - lastWrite_ >= kFlushDelay) flush();
}

std::string defaultDataDir() {
  if (const char* d = std::getenv("SKIDLINE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/skidline";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/skidline";
  return ".skidline";
}

}  // namespace sk
