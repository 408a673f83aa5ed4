// Building blocks of the sound synthesiser: a seeded random source, filters, oscillators,
// measures and file writers. Everything is plain double-precision arithmetic on vectors, so
// the same program writes the same files every time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

using Signal = std::vector<double>;

struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double bipolar() { return uniform() * 2 - 1; }
};

// A second-order section (RBJ cookbook forms).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  static Biquad lowpass(double hz, double q, double rate);
  static Biquad highpass(double hz, double q, double rate);
  static Biquad bandpass(double hz, double q, double rate);  // 0 dB at the centre
  double operator()(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// Filters a loop as if it had been playing for ever: one pass to settle the filter on the
// loop's own end, then the pass that is kept, so the end runs on into the start without a
// click.
Signal loopFiltered(const Signal& x, Biquad f);

// A saw from -1 to 1 with its step smoothed (PolyBLEP), so high notes do not alias.
double sawStep(double& phase, double inc);

double midiHz(double note);
void scaleToPeak(Signal& x, double peak);
void fade(Signal& x, size_t from, size_t to, bool in);

struct Measures {
  double seconds = 0;
  double peakDb = 0;
  double rmsDb = 0;
  double strongestHz = 0;  // the strongest component between 20 Hz and 4 kHz
  double seamRank = 0;     // percentile of the loop point's step among all steps
};
Measures measure(const Signal& x, int rate);

// 16-bit PCM; stereo signals are interleaved.
bool writeWav(const std::string& path, const Signal& x, int channels, int rate);
// Ogg Vorbis, quality 0..1, with a fixed stream serial so the file comes out the same.
bool writeOgg(const std::string& path, const Signal& left, const Signal& right, int rate,
              float quality, int serial, const std::string& title);

}  // namespace soundgen
