// Platform-internal: time per pass of the frame, for finding where a pixel's cost goes. Off
// unless asked for (--pass-times); every call is a no-op without GL.
#pragma once

namespace sk::render {

enum class TimedPass {
  Shadows,
  DepthPrepass,
  Sky,
  Opaque,
  Transparent,
  Particles,
  Taa,
  Bloom,
  Output,  // tone mapping, gamma and scaling to the screen
  Ui,
  Reflections,  // a mirror's or a cube probe face's whole camera
  Count
};
const char* timedPassName(TimedPass p);

void setPassTiming(bool on);
bool passTiming();
// Fragments that pass the depth test per pass (GL_SAMPLES_PASSED queries, desktop GL only), for
// the overdraw factor of each pass: a measurement mode (--pass-fragments) that waits for each
// pass's count, so its frame rate is not the game's.
void setPassFragments(bool on);
bool passFragments();
// One pass at a time: begin ends the pass still open.
void beginTimedPass(TimedPass p);
void endTimedPass();
// At the end of a frame: adds the frame's query results to the totals.
void collectPassTimes();
// The frame under way is not added (one that did not draw the scene).
void leaveOutFrame();

struct PassTimeTotals {
  double ms[static_cast<int>(TimedPass::Count)] = {};
  double fragments[static_cast<int>(TimedPass::Count)] = {};
  long frames = 0;
};
const PassTimeTotals& passTimeTotals();
void resetPassTimes();

// Parts of the frame left out (--leave-out), to see what each costs: the sky (the colour is
// cleared to black instead), the textures (surfaces take their material's colour alone).
struct LeftOut {
  bool sky = false;
  bool textures = false;
};
LeftOut& leftOut();

// A pass timed for the length of a scope.
struct ScopedPassTime {
  explicit ScopedPassTime(TimedPass p) { beginTimedPass(p); }
  ~ScopedPassTime() { endTimedPass(); }
  ScopedPassTime(const ScopedPassTime&) = delete;
  ScopedPassTime& operator=(const ScopedPassTime&) = delete;
};

}  // namespace sk::render
