// Loopable effect recordings: the engine at low and high revs, on and off throttle, the tyre
// skid and squeal, and the nitrous.
#pragma once

#include "synth.h"

namespace soundgen {

struct EngineVoice {
  double rpm;
  bool onThrottle;
  double seconds;  // about; the loop holds a whole number of firings
  uint64_t seed;
};

Signal engineLoop(const EngineVoice& e, int rate);
Signal skidLoop(double seconds, int rate, uint64_t seed);
// A tyre sliding through a corner, and the nitrous' rush and burn.
Signal squealLoop(double seconds, int rate, uint64_t seed);
Signal nitrousLoop(double seconds, int rate, uint64_t seed);

}  // namespace soundgen
