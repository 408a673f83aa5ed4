// The main loop in a browser page, which may not block: the frames come from the page's
// animation frames (headless runs as fast as the page lets them), and the page hears of the end.
#pragma once

#include <string>

#include "platform/host/app_config.h"

namespace sk {

// Starts the run and returns at once; Module.onGameExit(code) is called when it is over.
void runAppInBrowser(const AppConfig& cfg, const std::string& command);

}  // namespace sk
