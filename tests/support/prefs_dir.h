// The real preferences store in a throw-away folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/prefs/preferences.h"

namespace sk::test {

class PrefsDir {
 public:
  PrefsDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "skidline-prefs-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    store.open(file());
  }
  ~PrefsDir() {
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  PrefsDir(const PrefsDir&) = delete;
  PrefsDir& operator=(const PrefsDir&) = delete;

  std::string file() const { return dir + "/preferences.sqlite"; }
  // Closes the store and opens the file again, as a new run of the game would.
  void reopen() {
    store.close();
    store.open(file());
  }

  std::string dir;
  PreferencesStore store;
};

}  // namespace sk::test
