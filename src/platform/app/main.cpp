/*
 * Parses the command line, then reports its error, prints the help or starts the run.
 */
#include <cstdio>

#include "platform/app/app.h"
#include "platform/app/browser_loop.h"

int main(int argc, char** argv) {
  sk::AppConfig cfg;
  sk::ParseResult r = sk::parseCommandLine(argc, argv, cfg);
  if (!r.ok) {
    std::fprintf(stderr, "skidline: %s\n", r.error.c_str());
    return 2;
  }
  if (r.wantHelp) {
    std::fputs(sk::usageText().c_str(), stdout);
    return 0;
  }
#if defined(__EMSCRIPTEN__)
  sk::runAppInBrowser(cfg, r.command);
  // The run is still going here; its own code goes to Module.onGameExit.
  return 0;
#else
  return sk::runApp(cfg, r.command);
#endif
}
