// The preferences store: typed values under string keys, kept in memory and written to an
// SQLite file in one short transaction per flush.
//
// Reading rules, which callers may rely on:
//  - a missing key gives the caller's default;
//  - a key holding another type (an int read as a float or a string, ...) gives the caller's
//    default too, logs nothing and leaves the stored value as it is;
//  - an integer stored outside the 32-bit range (by another program) reads clamped to it, with
//    a log line;
//  - a value stored as something its type is not (NULL, which is how SQLite keeps a NaN, or
//    text under a number) reads as the caller's default, with a log line.
//
// Writing: every set goes to memory at once. flush() is the immediate write (a purchase, a
// prize, a one-time button): one short transaction, cheap enough to run inside a frame. The
// rest reaches the file a few seconds after the last write, on a scene change, when the
// application goes to the background or loses focus, and on quit. A write that fails (the
// file busy in another program, a read-only or full disk) keeps the changes in memory and is
// tried again every few seconds, with one log line at the first failure and then at most one
// a minute.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "platform/core/engine.h"

struct sqlite3;

namespace sk {

class PreferencesStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // Seconds after the last write when the store writes itself out.
  static constexpr double kFlushDelay = 3.0;
  // Seconds between tries of a write that failed, or of reading a file that was busy.
  static constexpr double kRetryDelay = 3.0;
  // Seconds between two log lines about the same lasting failure to write.
  static constexpr double kFailureLogInterval = 60.0;

  PreferencesStore() = default;
  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  // Opens (or creates) the file. Only a file that SQLite reports as corrupt or not a
  // database is moved aside (the store then starts empty). A file busy in another program is
  // waited for a moment; if it stays busy the store is waitingForFile(): the read is tried
  // again, nothing is written before it succeeds, and what was set meanwhile is dropped then
  // (the saved values win). A database of another program is left untouched and the store
  // works in memory. False only when no file can be used at all; the store then works in
  // memory alone.
  bool open(const std::string& path);
  void close();
  const std::string& path() const { return path_; }
  bool isOpen() const { return db_ != nullptr; }
  // True once the saved values have been read (false while the file was busy since open).
  bool fileRead() const { return fileRead_; }
  // The file is open but still busy in another program: the saved values are not known yet.
  bool waitingForFile() const { return db_ && !fileRead_; }
  // Tries the busy file's read now; true once it has been read.
  bool retryRead();
  // Plays on without the file (the player chose to while it stayed busy): nothing is read or
  // written for the rest of the run, so the saved progress stays as it is.
  void stopSaving();
  bool savingStopped() const { return stopped_; }

  // A missing key, or a key holding another type, gives def.
  int32_t getInt(const std::string& key, int32_t def = 0) const;
  float getFloat(const std::string& key, float def = 0.0f) const;
  std::string getString(const std::string& key, const std::string& def = "") const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }

  void setInt(const std::string& key, int32_t v) { set(key, v); }
  void setFloat(const std::string& key, float v) { set(key, v); }
  void setString(const std::string& key, const std::string& v) { set(key, v); }
  void deleteKey(const std::string& key);
  void deleteAll();

  // Writes every change since the last flush now, in one transaction; true if all reached
  // the file. On failure the changes stay in memory and a retry is scheduled.
  bool flush();
  bool dirty() const { return !dirtyKeys_.empty() || clearAll_; }
  // Called every frame with the real clock: flushes a few seconds after the last write, and
  // retries a failed write or a busy file's read.
  void tick(double now);

 private:
  enum class ReadResult { Ok, Busy, Damaged, Foreign };

  void set(const std::string& key, Value v);
  void changed();
  ReadResult readFile();
  bool readBusyFile(int busyWaitMs);
  bool openDb();
  bool write(int busyWaitMs);
  void writeFailed(const std::string& why);
  void moveAside(const std::string& why);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<std::string, Value> values_;
  std::set<std::string> dirtyKeys_;
  bool clearAll_ = false;
  bool fileRead_ = false;
  bool walMode_ = false;
  bool marked_ = false;  // our application id is in the file
  double now_ = 0;
  double lastWrite_ = -1;  // when the latest change was made; -1: nothing waits for the delay
  double retryAt_ = -1;    // when to try a failed write or a busy read again; -1: none due
  double failureLoggedAt_ = -1;
  bool failing_ = false;
  bool stopped_ = false;
  std::string foreignWhy_;  // what makes the file another program's, from the last read
};

// The folder for saved data: --data-dir, else $SKIDLINE_DATA_DIR, else
// $XDG_DATA_HOME/skidline, else ~/.local/share/skidline.
std::string defaultDataDir();

// Hooks the store into the engine's frame: the delayed flush, and a flush on a scene change,
// when the application goes to the background and at shutdown.
class PreferencesModule : public EngineModule {
 public:
  explicit PreferencesModule(PreferencesStore& store) : store_(store) {}
  void endFrame(Engine& e) override { store_.tick(e.time().unscaledTime); }
  void sceneChanging(Engine&) override { store_.flush(); }
  void applicationPause(bool paused) override {
    if (paused) store_.flush();
  }
  void shutdown(Engine&) override { store_.close(); }

 private:
  PreferencesStore& store_;
};

}  // namespace sk
