#include "cues.h"

#include <cmath>
#include <initializer_list>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

Signal silence(double seconds, int rate) {
  return Signal(static_cast<size_t>(std::lround(seconds * rate)), 0.0);
}

// A tone with a few harmonics, a short attack and an exponential decay.
void addTone(Signal& x, double at, double hz, double decay, double amp, int rate,
             const double (&harmonics)[3] = {1, 0.3, 0.1}) {
  size_t start = static_cast<size_t>(std::lround(at * rate));
  for (size_t i = start; i < x.size(); ++i) {
    double t = double(i - start) / rate;
    double env = std::min(1.0, t / 0.004) * std::exp(-t / decay);
    if (env < 1e-5 && t > 0.01) break;
    double v = 0;
    for (int h = 0; h < 3; ++h) v += harmonics[h] * std::sin(2 * kPi * hz * (h + 1) * t);
    x[i] += amp * env * v;
  }
}

// Filtered noise under an envelope: attack a, then decay d (seconds).
Signal noiseBurst(double seconds, double a, double d, Biquad f, int rate, Rng& rng) {
  Signal y = silence(seconds, rate);
  for (size_t i = 0; i < y.size(); ++i) {
    double t = double(i) / rate;
    double env = std::min(1.0, t / a) * std::exp(-t / d);
    y[i] = f(rng.bipolar()) * env;
  }
  return y;
}

void addInto(Signal& x, const Signal& y, double gain) {
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) x[i] += gain * y[i];
}

// The last few milliseconds fade out, so that every cue ends on silence.
void finish(Signal& x, double peak, int rate) {
  size_t tail = std::min(x.size(), static_cast<size_t>(0.01 * rate));
  fade(x, x.size() - tail, x.size(), false);
  scaleToPeak(x, peak);
}

}  // namespace

Signal gearShift(int rate, uint64_t seed) {
  Rng rng(seed);
  Signal x = silence(0.16, rate);
  // The dog rings meeting: a short knock low down, and a click of the lever on top.
  addTone(x, 0, 95, 0.035, 1.0, rate, {1, 0.5, 0.2});
  addInto(x, noiseBurst(0.16, 0.0005, 0.012, Biquad::bandpass(2400, 1.5, rate), rate, rng), 0.6);
  addTone(x, 0.05, 180, 0.02, 0.5, rate);
  finish(x, 0.7, rate);
  return x;
}

Signal impact(bool heavy, int rate, uint64_t seed) {
  Rng rng(seed);
  const double seconds = heavy ? 0.7 : 0.55;
  Signal x = silence(seconds, rate);
  // The body of the blow: a low thump that falls in pitch as the panels give.
  size_t n = x.size();
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double hz = (heavy ? 70 : 120) * (1 + 0.8 * std::exp(-t / 0.03));
    phase += 2 * kPi * hz / rate;
    x[i] = std::sin(phase) * std::min(1.0, t / 0.002) * std::exp(-t / (heavy ? 0.09 : 0.06));
  }
  // Crunch: broad noise at the moment of contact.
  addInto(x,
          noiseBurst(seconds, 0.001, heavy ? 0.05 : 0.035,
                     Biquad::bandpass(heavy ? 900 : 1600, 0.8, rate), rate, rng),
          heavy ? 0.9 : 0.7);
  if (heavy) {
    // Grit and plastic scraping along the barrier after the blow.
    addInto(x, noiseBurst(seconds, 0.02, 0.18, Biquad::bandpass(3200, 1.2, rate), rate, rng), 0.25);
  } else {
    // Sheet metal ringing: a few inharmonic partials.
    for (double hz : {410.0, 1130.0, 1870.0, 2730.0})
      addTone(x, 0.002, hz * (1 + 0.02 * rng.bipolar()), 0.08 + 0.04 * rng.uniform(),
              0.12 + 0.08 * rng.uniform(), rate, {1, 0, 0});
  }
  finish(x, 0.9, rate);
  return x;
}

Signal beep(double hz, double seconds, int rate) {
  Signal x = silence(seconds, rate);
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / rate;
    double env = std::min(1.0, t / 0.005) * std::min(1.0, (seconds - t) / 0.04);
    // A square-ish tone (odd harmonics) cuts through engines better than a sine.
    double v = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(6 * kPi * hz * t) +
               0.12 * std::sin(10 * kPi * hz * t);
    x[i] = env * v;
  }
  finish(x, 0.8, rate);
  return x;
}

Signal finishJingle(bool win, int rate) {
  const double seconds = win ? 2.6 : 1.8;
  Signal x = silence(seconds, rate);
  // C major rising; a win climbs on to the octave and holds the chord.
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  const double step = 0.12;
  const int count = win ? 4 : 3;
  for (int k = 0; k < count; ++k) addTone(x, k * step, notes[k], 0.25, 0.6, rate, {1, 0.4, 0.15});
  const double held = count * step;
  const double decay = win ? 0.9 : 0.5;
  for (int k = 0; k < 3; ++k)
    addTone(x, held, notes[k] * (win ? 2 : 1), decay, 0.4, rate, {1, 0.35, 0.1});
  finish(x, 0.8, rate);
  return x;
}

namespace {

// Bell-like notes of a few harmonics, each {start s, Hz, decay s}, to one peak.
struct Note {
  double at, hz, decay;
};
Signal chime(double seconds, std::initializer_list<Note> notes, double peak, int rate) {
  Signal x = silence(seconds, rate);
  for (const Note& n : notes) addTone(x, n.at, n.hz, n.decay, 0.6, rate, {1, 0.2, 0.15});
  finish(x, peak, rate);
  return x;
}

}  // namespace

Signal adChime(int rate) {
  // Two soft notes a fifth apart.
  return chime(0.9, {{0, 880, 0.3}, {0.14, 1318.5, 0.35}}, 0.6, rate);
}

Signal coin(int rate) {
  return chime(0.6, {{0, 1975.5, 0.06}, {0.08, 2637.0, 0.22}}, 0.75, rate);
}

}  // namespace soundgen
