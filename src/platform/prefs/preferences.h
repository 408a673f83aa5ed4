// The preferences store: typed values under string keys, kept in memory and written to an
// SQLite file in one transaction per flush.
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

  PreferencesStore() = default;
  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  // Opens (or creates) the file. A damaged file is moved aside and the store starts empty.
  // False only when no file can be used at all; the store then works in memory alone.
  bool open(const std::string& path);
  void close();
  const std::string& path() const { return path_; }
  bool isOpen() const { return db_ != nullptr; }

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

  // Writes every change since the last flush in one transaction; true if all reached the file.
  bool flush();
  bool dirty() const { return !dirtyKeys_.empty() || clearAll_; }
  // Called every frame with the real clock: flushes a few seconds after the last write.
  void tick(double now);

 private:
  void set(const std::string& key, Value v);
  bool load();
  void moveAside(const std::string& why);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<std::string, Value> values_;
  std::set<std::string> dirtyKeys_;
  bool clearAll_ = false;
  double now_ = 0;
  double lastWrite_ = -1;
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
  void shutdown(Engine&) override { store_.flush(); }

 private:
  PreferencesStore& store_;
};

}  // namespace sk
