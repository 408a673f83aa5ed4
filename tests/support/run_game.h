// Runs the built game as a player's shell would and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/game_binary.h"

namespace sk::test {

struct GameRun {
  int exitCode = -1;   // -1: it did not exit normally
  std::string output;  // stdout and stderr together
};

// args are appended to the executable's quoted path; env (e.g. "SKIDLINE_ASSETS='/x'")
// is put in front of it.
inline GameRun runGame(const std::string& args, const std::string& env = "") {
  std::string cmd = env + (env.empty() ? "" : " ") + gameShellCommand() + " " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace sk::test
