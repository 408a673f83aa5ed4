// SIGTERM and SIGINT end the game as a quit does: what is pending reaches the store's file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

TEST(StopSignals, EndTheGameAndSaveWhatIsPending) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    std::string tmpl = (fs::temp_directory_path() / "skidline-signal-XXXXXX").string();
    std::string dir = mkdtemp(tmpl.data());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The race marks its controls hint as seen when it starts; frames so short that the
      // store's own delay never comes round before the last frame.
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      auto argv =
          test::gameArgv({"--headless", "--no-sound", "--scene", "superMarioMap", "--frame-time",
                          "0.000001", "--frames", "2000000", "--data-dir", dir.c_str()});
      execv(argv[0], const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    while (!catches(pid, sig)) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended before the signal";
      usleep(10000);
    }
    kill(pid, sig);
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
