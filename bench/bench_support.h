// What the stand-alone benches share: the process's processor time, the median of a round's
// figures, and the check that a GL bench has a display to open its window on.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace bench {

// Every thread's processor time (Mesa's rasteriser threads too), in seconds: unlike the wall
// clock it does not count the time spent waiting for a core on a busy machine.
inline double processorSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// False, with a line saying how to run it, when there is no display for the bench's window.
inline bool haveDisplay(const char* bench) {
  if (std::getenv("DISPLAY")) return true;
  std::fprintf(stderr, "%s: no display; run it under xvfb-run -a -s \"-screen 0 1280x720x24\"\n",
               bench);
  return false;
}

}  // namespace bench
