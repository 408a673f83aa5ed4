// The main loop: the engine, the saved preferences and the registered devices, run frame by
// frame until the game quits or the command line's limit is reached.
#pragma once

#include <string>

#include "platform/host/app_config.h"

namespace sk {

// Runs the game as configured; returns the process exit code.
int runApp(const AppConfig& cfg, const std::string& command = "");

}  // namespace sk
