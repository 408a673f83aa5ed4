// Pass times as the wall-clock time between two glFinish calls around each pass. Timer queries
// would be cheaper, but Mesa's software rasteriser (the GPU that the benchmarks run on) draws a
// whole frame's bins at once when flushed, so its GL_TIME_ELAPSED puts the whole scene into the
// query open at that moment. Finishing each pass costs the overlap of CPU and GPU work, which
// only timing runs pay. The fragment counts of --pass-fragments are occlusion queries around the
// same passes.
#include <chrono>

#include "platform/gl/gl.h"
#include "platform/gl/pass_times.h"
#include "platform/render/gpu_resources.h"

namespace sk::render {
namespace {

using Clock = std::chrono::steady_clock;

struct Timers {
  bool on = false;
  bool fragments = false;
  GLuint query = 0;
  bool open = false;
  bool framed = false;
  TimedPass pass = TimedPass::Sky;
  Clock::time_point start;
  PassTimeTotals frame;  // this frame's, added to the totals at its end
  bool leftOut = false;  // this frame is not counted
  PassTimeTotals totals;
};

Timers& timers() {
  static Timers t;
  return t;
}

bool usable() {
  return (timers().on || timers().fragments) && gpu::contextAlive();
}

// GLES has no GL_SAMPLES_PASSED (only whether any sample passed).
bool countsFragments() {
  return timers().fragments && epoxy_is_desktop_gl();
}

}  // namespace

const char* timedPassName(TimedPass p) {
  static const char* const names[] = {"shadows",     "prepass",   "sky",        "opaque",
                                      "transparent", "particles", "taa",        "bloom",
                                      "output",      "ui",        "reflections"};
  return names[static_cast<int>(p)];
}

LeftOut& leftOut() {
  static LeftOut l;
  return l;
}

void setPassTiming(bool on) {
  timers().on = on;
}

bool passTiming() {
  return timers().on;
}

void setPassFragments(bool on) {
  timers().fragments = on;
}

bool passFragments() {
  return timers().fragments;
}

void beginTimedPass(TimedPass p) {
  if (!usable()) return;
  Timers& t = timers();
  if (t.open) endTimedPass();
  if (t.on) glFinish();
  if (countsFragments()) {
    if (!t.query) glGenQueries(1, &t.query);
    glBeginQuery(GL_SAMPLES_PASSED, t.query);
  }
  t.pass = p;
  t.start = Clock::now();
  t.open = true;
  t.framed = true;
}

void endTimedPass() {
  Timers& t = timers();
  if (!usable() || !t.open) return;
  if (t.on) {
    glFinish();
    t.frame.ms[static_cast<int>(t.pass)] +=
        std::chrono::duration<double, std::milli>(Clock::now() - t.start).count();
  }
  if (countsFragments()) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 n = 0;
    glGetQueryObjectui64v(t.query, GL_QUERY_RESULT, &n);
    t.frame.fragments[static_cast<int>(t.pass)] += static_cast<double>(n);
  }
  t.open = false;
}

void collectPassTimes() {
  Timers& t = timers();
  endTimedPass();
  if (t.framed && !t.leftOut) {
    for (int i = 0; i < static_cast<int>(TimedPass::Count); ++i) {
      t.totals.ms[i] += t.frame.ms[i];
      t.totals.fragments[i] += t.frame.fragments[i];
    }
    ++t.totals.frames;
  }
  t.frame = PassTimeTotals{};
  t.framed = t.leftOut = false;
}

void leaveOutFrame() {
  timers().leftOut = true;
}

const PassTimeTotals& passTimeTotals() {
  return timers().totals;
}

void resetPassTimes() {
  timers().totals = PassTimeTotals{};
  timers().frame = PassTimeTotals{};
}

}  // namespace sk::render
