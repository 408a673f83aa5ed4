// Another program holding the store's file, for the tests of what the game does meanwhile.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace sk::test {

// Another program holding the file: a child process that runs sql, says so on a pipe and
// keeps its transaction until told to let go.
class StoreHolder {
 public:
  StoreHolder(const std::string& file, const std::string& sql) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      char ok = rc == SQLITE_OK ? 'y' : 'n';
      (void)!write(up[1], &ok, 1);
      char c;
      (void)!read(down[0], &c, 1);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    release_ = down[1];
    char ok = 0;
    held_ = read(up[0], &ok, 1) == 1 && ok == 'y';
    close(up[0]);
  }
  ~StoreHolder() { letGo(); }
  bool held() const { return held_; }
  void letGo() {
    if (pid_ <= 0) return;
    char c = 'x';
    (void)!write(release_, &c, 1);
    close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace sk::test
