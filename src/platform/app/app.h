// The main loop: the engine, the saved preferences and the registered devices, run frame by
// frame until the game quits or the command line's limit is reached.
#pragma once

#include <memory>
#include <string>

#include "platform/host/app_config.h"

namespace sk {

// One run of the game, a frame at a time: the desktop loops over step(), a browser calls it
// from its animation frames (a page may not block).
class AppRun {
 public:
  // Opens the store and starts the devices and the first scene, or runs the command.
  AppRun(const AppConfig& cfg, const std::string& command = "");
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  // Plays one frame; false once the run is over (and shut down).
  bool step();
  int exitCode() const;
  bool headless() const;

 private:
  struct State;
  void startDevices();
  bool frameDue() const;
  void finish();
  std::unique_ptr<State> s_;
};

// Runs the game as configured; returns the process exit code.
int runApp(const AppConfig& cfg, const std::string& command = "");

}  // namespace sk
