// SIGTERM and SIGINT end the game as a quit does: what is pending reaches the store's file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/preferences.h"
#include "race/controls_hint.h"
#include "support/game_binary.h"

namespace sk {
namespace {
namespace fs = std::filesystem;

// Whether the process has its own handler for sig (the SigCgt mask in /proc).
bool catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// Under an emulator (qemu-user) the emulator has a handler for every signal from its start,
// so /proc tells nothing of the game's own: its syscall trace (QEMU_STRACE, on the game's
// error output) shows the game installing them instead. SIGINT's comes after SIGTERM's.
bool traceShowsHandlers(FILE* trace) {
  char* line = nullptr;
  size_t size = 0;
  bool installed = false;
  while (!installed && getline(&line, &size, trace) >= 0)
    installed = std::strstr(line, "rt_sigaction(SIGINT,0x") != nullptr;
  std::free(line);
  return installed;
}

void drain(FILE* trace) {
  char buffer[4096];
  while (std::fread(buffer, 1, sizeof buffer, trace) > 0) {
  }
}

TEST(StopSignals, EndTheGameAndSaveWhatIsPending) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  if (test::emulated()) env.push_back("QEMU_STRACE=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    std::string tmpl = (fs::temp_directory_path() / "skidline-signal-XXXXXX").string();
    std::string dir = mkdtemp(tmpl.data());
    int errPipe[2] = {-1, -1};
    if (test::emulated()) {
      ASSERT_EQ(pipe(errPipe), 0);
    }
    // The race marks its controls hint as seen when it starts; frames so short that the
    // store's own delay never comes round before the last frame.
    auto argv =
        test::gameArgv({"--headless", "--no-sound", "--scene", "superMarioMap", "--frame-time",
                        "0.000001", "--frames", "2000000", "--data-dir", dir.c_str()});
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      if (errPipe[1] >= 0) {
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        close(errPipe[1]);
      }
      execvpe(argv[0], const_cast<char* const*>(argv.data()), envp.data());
      _exit(127);
    }
    FILE* trace = nullptr;
    if (test::emulated()) {
      close(errPipe[1]);
      trace = fdopen(errPipe[0], "r");
      ASSERT_TRUE(traceShowsHandlers(trace)) << "the game ended before it caught the signals";
    } else {
      while (!catches(pid, sig)) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended before the signal";
        usleep(10000);
      }
    }
    kill(pid, sig);
    if (trace) {
      drain(trace);
      std::fclose(trace);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    PreferencesStore store;
    ASSERT_TRUE(store.open(dir + "/preferences.sqlite"));
    EXPECT_EQ(store.getInt(game::controlsHint::kShownKey), 1);
    store.close();
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace sk
