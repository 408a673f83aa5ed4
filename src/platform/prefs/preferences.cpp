/*
 * Keeps typed preferences in a map that answers reads and takes changes at once, and copies
 * changed keys to an SQLite table in single transactions. Opening a file sorts it into readable,
 * busy, damaged or foreign, and that result decides whether the store writes, retries, starts
 * afresh or stays in memory. Changes record which keys are dirty and when; tick() turns those
 * times into writes or retries, using the clock value it was last given. The central rule is
 * order: nothing is written until the file's saved values have been read, and the dirty state is
 * cleared only after a commit or a successful read.
 */
#include "platform/prefs/preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/core/log.h"
#include "platform/prefs/browser_storage.h"

namespace sk {
namespace fs = std::filesystem;

namespace {

// These numbers are stored in the file's type column, so changing one would make existing rows
// read as another type.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// Marks a file as ours, so that a database of another program is told apart from it.
constexpr int kApplicationId = 0x534b4c44;  // "SKLD"
// How long opening and closing wait for a file another program is writing.
constexpr int kPatientWaitMs = 2000;

// SQLite's extended result codes keep the basic code in the low byte: 267 (SQLITE_CORRUPT_VTAB) &
// 0xff gives 11, SQLITE_CORRUPT.
int primary(int rc) {
  return rc & 0xff;
}

bool isDamage(int rc) {
  return primary(rc) == SQLITE_CORRUPT || primary(rc) == SQLITE_NOTADB;
}

// Runs sql; on failure returns SQLite's code and leaves the message in *why.
int run(sqlite3* db, const char* sql, std::string* why = nullptr) {
  // SQLite allocates the message, so it is copied into *why before being freed; freeing null does
  // nothing.
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK && why) *why = std::string(sql) + ": " + (err ? err : sqlite3_errstr(rc));
  sqlite3_free(err);
  return rc;
}

// Owns one prepared statement for its scope. When preparation fails, s is null and rc keeps the
// reason, so callers test s before stepping. The statement must be finalized before its connection
// can close, which is why the functions here keep it local.
struct Statement {
  sqlite3_stmt* s = nullptr;
  int rc = SQLITE_OK;
  Statement(sqlite3* db, const char* sql) {
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) s = nullptr;
  }
  ~Statement() { sqlite3_finalize(s); }
};

// The columns of our prefs table, joined by ", " ("" when there is no such table).
std::string prefsColumns(sqlite3* db) {
  Statement info(db, "PRAGMA table_info(prefs)");
  std::string columns;
  while (info.s && sqlite3_step(info.s) == SQLITE_ROW) {
    const unsigned char* n = sqlite3_column_text(info.s, 1);
    if (!columns.empty()) columns += ", ";
    columns += n ? reinterpret_cast<const char*>(n) : "?";
  }
  return columns;
}

// What makes the file some other program's database and not ours, empty if it is ours (or
// new): another program's id, only other programs' tables, or a prefs table of another layout.
std::string foreignReason(sqlite3* db) {
  // A file without an id reports 0, so 0 proves nothing and the tables decide. An empty database
  // passes as new, and a file with our id passes even without a prefs table.
  Statement id(db, "PRAGMA application_id");
  int app = 0;
  if (id.s && sqlite3_step(id.s) == SQLITE_ROW) app = sqlite3_column_int(id.s, 0);
  if (app != 0 && app != kApplicationId)
    return "a database of another program (its id is not ours)";
  Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  bool any = false, ours = false;
  while (tables.s && sqlite3_step(tables.s) == SQLITE_ROW) {
    any = true;
    const unsigned char* n = sqlite3_column_text(tables.s, 0);
    if (n && std::string(reinterpret_cast<const char*>(n)) == "prefs") ours = true;
  }
  if (!ours) return any && app == 0 ? "a database of another program (no prefs table)" : "";
  const std::string columns = prefsColumns(db);
  // The comparison covers names and order exactly, so a column added to the CREATE TABLE in
  // write() must be added here too, or the store would refuse its own files.
  if (columns != "key, type, value")
    return "a database whose prefs table is of another layout (columns " + columns +
           "; the game's are key, type, value)";
  return "";
}

// Whether the stored value has the storage class its type word promises. Another program (or
// a NaN, which SQLite keeps as NULL) can leave NULL, text or a blob under a number: read as a
// number that is 0, which passes range checks and means something else (a silent volume).
bool storedAs(sqlite3_stmt* s, int col, int type) {
  // The storage class has to be asked for before the column is read as another type, because
  // SQLite leaves it undefined after a conversion.
  int storage = sqlite3_column_type(s, col);
  switch (type) {
    case kInt:
      return storage == SQLITE_INTEGER;
    case kFloat:
      // An integer is accepted for a float, since SQLite converts it without changing its meaning:
      // 1 reads as 1.0.
      return storage == SQLITE_FLOAT || storage == SQLITE_INTEGER;
    case kString:
      return storage == SQLITE_TEXT;
    default:
      return false;
  }
}

const char* storageName(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a float";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "NULL";
  }
}

// Reads 64 bits first so that an oversized value is seen, not cut: 3000000000 becomes 2147483647.
// Only memory gets the clamped value; the key is not marked dirty, so the row stays as it is.
int32_t clampedInt(sqlite3_stmt* s, int col, const std::string& key) {
  sqlite3_int64 v = sqlite3_column_int64(s, col);
  constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min();
  constexpr sqlite3_int64 hi = std::numeric_limits<int32_t>::max();
  if (v >= lo && v <= hi) return static_cast<int32_t>(v);
  int32_t c = static_cast<int32_t>(v < lo ? lo : hi);
  logWarning("preferences: key '", key, "' holds ", v,
             ", outside the range of a 32-bit integer; read as ", c);
  return c;
}

}  // namespace

PreferencesStore::~PreferencesStore() {
  close();
}

bool PreferencesStore::openDb() {
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
      SQLITE_OK)
    return true;
  logError("preferences: cannot open '", path_, "': ", db_ ? sqlite3_errmsg(db_) : "out of memory",
           "; progress will not be saved");
  // SQLite usually hands back a connection even when opening fails, and it must be closed; the
  // message above is taken from it first.
  sqlite3_close(db_);
  db_ = nullptr;
  return false;
}

bool PreferencesStore::open(const std::string& path) {
  // Closing comes before path_ and the dirty state are reset, so that pending changes of the
  // previous file are still written to that file.
  close();
  path_ = path;
  values_.clear();
  dirtyKeys_.clear();
  clearAll_ = false;
  fileRead_ = walMode_ = marked_ = stopped_ = false;
  retryAt_ = lastWrite_ = failureLoggedAt_ = -1;
  failing_ = false;
  std::error_code ec;
  fs::path p(path);
  // An error here is not reported on its own: if the folder is really unusable, opening the
  // database fails next and logs it.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (!openDb()) return false;
  sqlite3_busy_timeout(db_, kPatientWaitMs);
  switch (readFile()) {
    case ReadResult::Ok:
      return true;
    case ReadResult::Busy:
      logWarning("preferences: '", path_, "' is in use by another program; waiting for it (the ",
                 "saved progress is never written before it has been read)");
      // Busy still counts as opened. tick() tries again once the clock reaches this time, for
      // example at 103 when now_ is 100.
      retryAt_ = now_ + kRetryDelay;
      return true;
    case ReadResult::Foreign:
      logError("preferences: '", path_, "' is ", foreignWhy_, "; it is left untouched and ",
               "progress will not be saved (move it away to save again)");
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    case ReadResult::Damaged:
      break;
  }
  // Only damage found while opening gets here. The second attempt must read as Ok, which a new,
  // empty file does.
  moveAside("SQLite reports it as damaged");
  if (!openDb() || readFile() != ReadResult::Ok) {
    logError("preferences: cannot create '", path_, "'; progress will not be saved");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

// Reads every saved value. Values changed in memory before the file could be read (it was
// busy) are dropped: they were made on an empty profile, and written over the saved ones they
// would lose the player's progress ($0 plus one prize in place of the money saved).
PreferencesStore::ReadResult PreferencesStore::readFile() {
  // Any error that is not damage counts as busy, so a passing lock or disk error leads to a retry
  // and never to moving the file aside.
  auto failure = [](int rc) { return isDamage(rc) ? ReadResult::Damaged : ReadResult::Busy; };
  Statement check(db_, "PRAGMA quick_check");
  if (!check.s) return failure(check.rc);
  int rc = sqlite3_step(check.s);
  if (rc != SQLITE_ROW) return failure(rc);
  // quick_check gives a single row "ok" for a sound file and descriptions of the problems
  // otherwise.
  if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0))) != "ok")
    return ReadResult::Damaged;
  foreignWhy_ = foreignReason(db_);
  if (!foreignWhy_.empty()) return ReadResult::Foreign;
  Statement q(db_, "SELECT key, type, value FROM prefs");
  // Rows are gathered apart from values_, so a read that fails halfway leaves the values in memory
  // unchanged.
  std::map<std::string, Value> saved;
  if (q.s) {
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(q.s, 0);
      if (!k) continue;
      std::string key(reinterpret_cast<const char*>(k));
      const int type = sqlite3_column_int(q.s, 1);
      // Type words outside 0 to 2 skip this test and are reported by the default case below. In
      // both cases the key stays out of memory and its row is not touched.
      if (type >= kInt && type <= kString && !storedAs(q.s, 2, type)) {
        logWarning("preferences: key '", key, "' holds ", storageName(sqlite3_column_type(q.s, 2)),
                   " where its type says ", type == kString ? "text" : "a number",
                   "; it reads as its default");
        continue;
      }
      switch (type) {
        case kInt:
          saved[key] = clampedInt(q.s, 2, key);
          break;
        case kFloat:
          saved[key] = static_cast<float>(sqlite3_column_double(q.s, 2));
          break;
        case kString: {
          const unsigned char* v = sqlite3_column_text(q.s, 2);
          saved[key] = std::string(v ? reinterpret_cast<const char*>(v) : "");
          break;
        }
        default:
          logWarning("preferences: key '", key, "' has an unknown type; ignored");
      }
    }
    // The loop also ends on errors; only SQLITE_DONE proves that every row was seen. Accepting a
    // partial read would make the missing keys look unset.
    if (rc != SQLITE_DONE) return failure(rc);
  } else if (!std::string(sqlite3_errmsg(db_)).starts_with("no such table")) {
    return failure(q.rc);
  }
  // A new file gets its table on the first write; reading needs no write lock.
  if (dirty())
    logWarning("preferences: ", dirtyKeys_.size(), " change(s) made before '", path_,
               "' could be read are dropped; the saved values stand");
  values_ = std::move(saved);
  dirtyKeys_.clear();
  clearAll_ = false;
  fileRead_ = true;
  return ReadResult::Ok;
}

// Does not wait for a lock, so it can run inside a frame. Without a connection it just reports
// whether the file was read earlier.
bool PreferencesStore::retryRead() {
  if (!db_ || fileRead_) return fileRead_;
  if (!readBusyFile(0)) return false;
  retryAt_ = -1;
  return true;
}

void PreferencesStore::stopSaving() {
  if (db_) logWarning("preferences: '", path_, "' is left alone; this session is not saved");
  // Closes directly instead of through close(), which would write pending changes. With db_ null,
  // later ticks and flushes leave the file alone while the values in memory remain usable.
  sqlite3_close(db_);
  db_ = nullptr;
  stopped_ = true;
  retryAt_ = lastWrite_ = -1;
}

// A false result has two meanings, told apart by db_: still set means busy with a retry scheduled,
// null means the file was given up for good.
bool PreferencesStore::readBusyFile(int busyWaitMs) {
  sqlite3_busy_timeout(db_, busyWaitMs);
  ReadResult r = readFile();
  if (r == ReadResult::Ok) {
    logInfo("preferences: '", path_, "' is free again and has been read");
    return true;
  }
  if (r == ReadResult::Foreign || r == ReadResult::Damaged) {
    // Not ours to change or move now that the game runs on it: keep playing from memory.
    logError("preferences: '", path_, "' cannot be used (",
             r == ReadResult::Foreign ? foreignWhy_ : std::string("damaged"),
             "); progress will not be saved this run");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  retryAt_ = now_ + kRetryDelay;
  return false;
}

void PreferencesStore::moveAside(const std::string& why) {
  // The connection goes first, so that SQLite no longer holds the file while it is renamed.
  sqlite3_close(db_);
  db_ = nullptr;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string base = path_ + ".damaged-" + std::to_string(stamp);
  std::string aside = base;
  // Two moves within the same second would share a name; the later one gets "-2", then "-3", so an
  // earlier copy is not overwritten.
  for (int n = 2; fs::exists(aside); ++n) aside = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  // The side files must follow the database under the matching name. Left behind, an old journal
  // could be applied to the new file created at the same path.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (fs::exists(path_ + suffix)) fs::rename(path_ + suffix, aside + suffix, ec);
  }
  logError("preferences: '", path_, "' cannot be read because ", why, "; moved to '", aside,
           "' and starting with empty preferences");
}

void PreferencesStore::close() {
  if (!db_) return;
  // A file never read has nothing of this run's to take: what was set is dropped on reading.
  if (fileRead_ && (dirty() || retryAt_ >= 0)) write(kPatientWaitMs);
  sqlite3_close(db_);
  db_ = nullptr;
}

int32_t PreferencesStore::getInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // get_if gives null when the variant holds another type, so a mismatch falls back to def without
  // converting.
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

void PreferencesStore::changed() {
  lastWrite_ = now_;
}

void PreferencesStore::set(const std::string& key, Value v) {
  auto it = values_.find(key);
  // Setting an equal value costs no write. The type is part of the comparison: int 1 and float 1.0
  // differ, so changing only the type is saved.
  if (it != values_.end() && it->second == v) return;
  values_[key] = std::move(v);
  dirtyKeys_.insert(key);
  changed();
}

void PreferencesStore::deleteKey(const std::string& key) {
  if (values_.erase(key)) {
    // A key that is dirty but absent from values_ is how write() knows to delete its row.
    dirtyKeys_.insert(key);
    changed();
  }
}

void PreferencesStore::deleteAll() {
  values_.clear();
  // Earlier key changes are covered by emptying the table. Keys set after this become dirty again
  // and are written after the DELETE in the same transaction.
  dirtyKeys_.clear();
  clearAll_ = true;
  changed();
}

bool PreferencesStore::flush() {
  return write(0);
}

bool PreferencesStore::write(int busyWaitMs) {
  // Cleared even if the write fails, so that the delay does not fire again on every frame; from
  // then on retryAt_ governs.
  lastWrite_ = -1;
  // Without a file, success is reported only when there was nothing to save.
  if (!db_) return !dirty();
  sqlite3_busy_timeout(db_, busyWaitMs);
  if (!fileRead_ && !readBusyFile(busyWaitMs)) {
    if (db_) writeFailed("not read yet: it is still in use by another program");
    return false;
  }
  if (!dirty()) {
    retryAt_ = -1;
    return true;
  }
  if (!walMode_) {
    // Commits that do not wait for the disk: once a commit has returned, a killed process
    // loses nothing (only a power cut might). Fails harmlessly while another program writes.
    Statement mode(db_, "PRAGMA journal_mode = WAL");
    walMode_ = mode.s && sqlite3_step(mode.s) == SQLITE_ROW &&
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode.s, 0))) == "wal";
    run(db_, "PRAGMA synchronous = NORMAL");
  }
  std::string why;
  // IMMEDIATE takes the write lock at the start, so another writer is noticed before any row is
  // changed.
  if (run(db_, "BEGIN IMMEDIATE", &why) != SQLITE_OK) {
    writeFailed(why);
    return false;
  }
  bool ok = run(db_,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                "type INTEGER NOT NULL, value)",
                &why) == SQLITE_OK;
  if (ok && clearAll_) ok = run(db_, "DELETE FROM prefs", &why) == SQLITE_OK;
  // Prepared only after CREATE TABLE, since preparing fails on a table that does not exist.
  Statement put(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
  Statement del(db_, "DELETE FROM prefs WHERE key = ?1");
  ok = ok && put.s && del.s;
  for (auto it = dirtyKeys_.begin(); ok && it != dirtyKeys_.end(); ++it) {
    const std::string& key = *it;
    auto v = values_.find(key);
    sqlite3_stmt* s = v == values_.end() ? del.s : put.s;
    // A statement that has been stepped must be reset before it accepts new bindings for the next
    // key.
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
  // The id is set inside the transaction, so a rollback takes it back along with the rows.
  if (ok && !marked_) {
    std::string mark = "PRAGMA application_id = " + std::to_string(kApplicationId);
    ok = run(db_, mark.c_str(), &why) == SQLITE_OK;
  }
  if (ok) ok = run(db_, "COMMIT", &why) == SQLITE_OK;
  if (!ok) {
    // Only run() fills in why; a failed prepare or step is described by the connection, whose
    // message must be read before ROLLBACK replaces it.
    if (why.empty()) why = sqlite3_errmsg(db_);
    // A failed statement may already have ended the transaction.
    if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
    writeFailed(why);
    return false;
  }
  // Reached only after the commit, so any earlier failure keeps every key dirty for the next try.
  dirtyKeys_.clear();
  clearAll_ = false;
  marked_ = true;
  retryAt_ = -1;
  if (failing_) logInfo("preferences: '", path_, "' written again");
  failing_ = false;
  failureLoggedAt_ = -1;
  persistToBrowser();
  return true;
}

void PreferencesStore::writeFailed(const std::string& why) {
  retryAt_ = now_ + kRetryDelay;
  failing_ = true;
  // With a failure logged at 10 s, later ones stay silent until 70 s. A successful write resets
  // this, so a new failure is logged at once.
  if (failureLoggedAt_ >= 0 && now_ - failureLoggedAt_ < kFailureLogInterval) return;
  failureLoggedAt_ = now_;
  logError("preferences: writing '", path_, "' failed (", why,
           "); the changes stay in memory and are tried again every ", kRetryDelay, " s");
}

void PreferencesStore::tick(double now) {
  now_ = now;
  // Each change restarts the delay: changes at 10 s and 12 s are written at about 15 s. A
  // scheduled retry comes due independently of it.
  bool due =
      (lastWrite_ >= 0 && now - lastWrite_ >= kFlushDelay) || (retryAt_ >= 0 && now >= retryAt_);
  if (!due || !db_) return;
  if (!fileRead_) {
    retryRead();
    return;
  }
  write(0);
}

// An empty variable counts as unset. The first variable is used exactly as given, while
// XDG_DATA_HOME=/data gives /data/skidline; with none set, the folder is relative to the working
// directory.
std::string defaultDataDir() {
  if (const char* d = std::getenv("SKIDLINE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/skidline";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/skidline";
  return ".skidline";
}

}  // namespace sk
