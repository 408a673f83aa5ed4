// The built game, and the emulator that runs it when the build is for another processor
// (qemu-user for arm64 on an x86-64 machine): tests that start the game go through these.
#pragma once

#include <string>
#include <vector>

namespace sk::test {

// Whether the tests run under an emulator (qemu-user for a cross build).
inline bool emulated() {
  return *SKIDLINE_EMULATOR != '\0';
}

inline const char* gameBinary() {
  return SKIDLINE_BINARY;
}

// The shell words that start the game: "'qemu-aarch64-static' '/x/skidline'" or "'/x/skidline'".
inline std::string gameShellCommand() {
  std::string emulator = SKIDLINE_EMULATOR;
  return (emulator.empty() ? "" : "'" + emulator + "' ") + "'" + gameBinary() + "'";
}

// argv for execvp (the emulator is named, not a path): the emulator if any, the game, then args;
// ends with nullptr.
inline std::vector<const char*> gameArgv(std::vector<const char*> args) {
  std::vector<const char*> argv;
  if (*SKIDLINE_EMULATOR) argv.push_back(SKIDLINE_EMULATOR);
  argv.push_back(gameBinary());
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace sk::test
