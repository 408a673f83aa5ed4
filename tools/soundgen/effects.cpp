#include "effects.h"

#include <cmath>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds a pulse that starts at pos (in samples, fractional) to a loop, wrapping at its end.
void addPulse(Signal& x, double pos, double amp, double rise, double decay, double noise,
              Rng& rng) {
  const size_t n = x.size();
  size_t start = static_cast<size_t>(std::floor(pos));
  double frac = pos - std::floor(pos);
  size_t len = static_cast<size_t>(decay * 6);
  for (size_t j = 0; j < len; ++j) {
    double t = double(j) - frac;
    if (t < 0) continue;
    double shape = std::exp(-t / decay) * (1 - std::exp(-t / rise));
    x[(start + j) % n] += amp * shape * (1 + noise * rng.bipolar());
  }
}

Signal mix(const Signal& a, double ga, const Signal& b, double gb) {
  Signal y(a.size());
  for (size_t i = 0; i < a.size(); ++i) y[i] = ga * a[i] + gb * b[i];
  return y;
}

void saturate(Signal& x, double drive) {
  scaleToPeak(x, 1);
  for (double& v : x) v = std::tanh(drive * v) / std::tanh(drive);
}

}  // namespace

Signal engineLoop(const EngineVoice& e, int rate) {
  const bool on = e.onThrottle;
  // A four-cylinder four-stroke fires twice per turn of the crank.
  const double firePerSecond = e.rpm / 60.0 * 2;
  // A whole number of firings, so that the pulse train repeats exactly at the loop point.
  const int firings = static_cast<int>(std::lround(e.seconds * firePerSecond));
  const size_t n = static_cast<size_t>(std::lround(firings / firePerSecond * rate));
  const double period = double(n) / firings;

  Rng rng(e.seed);
  Signal excite(n, 0.0);
  // Cylinders never match exactly: the unevenness gives the rumble under the firing note.
  const double cylinder[4] = {1.0, 0.9, 1.06, 0.95};
  const double rise = (on ? 0.00015 : 0.0004) * rate;
  const double decay = (on ? 0.0011 : 0.0022) * rate;
  for (int k = 0; k < firings; ++k) {
    double amp = cylinder[k % 4] * (1 + 0.1 * rng.bipolar()) * (on ? 1.0 : 0.35);
    addPulse(excite, k * period, amp, rise, decay, on ? 0.5 : 0.25, rng);
    // Off throttle the unburnt mixture pops now and then in the exhaust.
    if (!on && rng.uniform() < 0.04)
      addPulse(excite, k * period + period * 0.4, 0.6 + 0.3 * rng.uniform(), rise, decay * 0.7, 0.9,
               rng);
  }

  // The exhaust: a body below the firing note's harmonics and a few pipe resonances.
  Signal body = loopFiltered(excite, Biquad::lowpass(on ? 900 : 420, 0.8, rate));
  struct Resonance {
    double hz, q, gainOn, gainOff;
  } pipes[] = {{110, 2, 1.0, 0.9}, {320, 3, 0.7, 0.3}, {1150, 4, 0.3, 0.05}, {2600, 5, 0.12, 0.0}};
  Signal y = body;
  for (auto& p : pipes) {
    double g = on ? p.gainOn : p.gainOff;
    if (g <= 0) continue;
    y = mix(y, 1, loopFiltered(excite, Biquad::bandpass(p.hz, p.q, rate)), g * 3);
  }

  // Intake roar on throttle, breathing with the firings (a whole number of cycles per loop).
  Signal hiss(n);
  for (double& v : hiss) v = rng.bipolar();
  hiss = loopFiltered(hiss, Biquad::bandpass(on ? 750 : 500, 0.9, rate));
  for (size_t i = 0; i < n; ++i) {
    double breathe = 0.6 + 0.4 * std::cos(2 * kPi * firings * double(i) / double(n));
    hiss[i] *= breathe;
  }
  scaleToPeak(y, 1);
  scaleToPeak(hiss, 1);
  y = mix(y, 1, hiss, on ? 0.12 : 0.05);

  y = loopFiltered(y, Biquad::highpass(25, 0.7, rate));
  saturate(y, on ? 2.2 : 1.3);
  // Well under full scale: up to eight cars idle side by side on the grid, and the event
  // sounds must stand above the engines.
  scaleToPeak(y, on ? 0.22 : 0.14);
  return y;
}

Signal skidLoop(double seconds, int rate, uint64_t seed) {
  // Every wobble has a whole number of cycles in the loop, so the squeal repeats seamlessly.
  const double loopHz = 1.0 / seconds;
  const size_t n = static_cast<size_t>(std::lround(seconds * rate));
  Rng rng(seed);
  Signal squeal(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double hz = 980 + 70 * std::sin(2 * kPi * 3 * loopHz * t) +
                30 * std::sin(2 * kPi * 8 * loopHz * t + 1.3) +
                12 * std::sin(2 * kPi * 23 * loopHz * t + 0.4);
    phase += 2 * kPi * hz / rate;
    double level = 0.75 + 0.2 * std::sin(2 * kPi * 5 * loopHz * t + 0.7) +
                   0.05 * std::sin(2 * kPi * 17 * loopHz * t);
    squeal[i] = level * (std::sin(phase) + 0.35 * std::sin(2 * phase + 0.5) +
                         0.12 * std::sin(3 * phase + 1.1));
  }
  // Rubber scrubbing on tarmac: broad noise under the squeal.
  Signal scrub(n), rumble(n);
  for (size_t i = 0; i < n; ++i) {
    scrub[i] = rng.bipolar();
    rumble[i] = rng.bipolar();
  }
  scrub = loopFiltered(scrub, Biquad::bandpass(2800, 0.7, rate));
  rumble = loopFiltered(rumble, Biquad::bandpass(260, 1.2, rate));
  scaleToPeak(squeal, 1);
  scaleToPeak(scrub, 1);
  scaleToPeak(rumble, 1);
  Signal y = mix(mix(squeal, 1, scrub, 0.35), 1, rumble, 0.3);
  saturate(y, 1.5);
  scaleToPeak(y, 0.7);
  return y;
}

Signal squealLoop(double seconds, int rate, uint64_t seed) {
  // A tyre sliding sideways sings higher and cleaner than the handbrake's skid, with a wavering
  // pitch. The carrier and every wobble have whole numbers of cycles in the loop (the wobbles
  // add nothing to the phase over one loop), so the end runs on into the start.
  const double loopHz = 1.0 / seconds;
  const size_t n = static_cast<size_t>(std::lround(seconds * rate));
  Rng rng(seed);
  Signal tone(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double hz = std::round(1450 * seconds) * loopHz +
                90 * std::sin(2 * kPi * 4 * loopHz * t + 0.3) +
                40 * std::sin(2 * kPi * 11 * loopHz * t + 2.1);
    phase += 2 * kPi * hz / rate;
    double level = 0.8 + 0.2 * std::sin(2 * kPi * 7 * loopHz * t + 1.7);
    tone[i] = level * (std::sin(phase) + 0.25 * std::sin(2 * phase + 0.9));
  }
  Signal hiss(n);
  for (double& v : hiss) v = rng.bipolar();
  hiss = loopFiltered(hiss, Biquad::bandpass(3500, 0.9, rate));
  scaleToPeak(tone, 1);
  scaleToPeak(hiss, 1);
  Signal y = mix(tone, 1, hiss, 0.25);
  saturate(y, 1.3);
  scaleToPeak(y, 0.6);
  return y;
}

Signal nitrousLoop(double seconds, int rate, uint64_t seed) {
  // Gas rushing through the jet (a bright hiss) over the burn's low roar.
  const size_t n = static_cast<size_t>(std::lround(seconds * rate));
  Rng rng(seed);
  Signal hiss(n), roar(n);
  for (size_t i = 0; i < n; ++i) {
    hiss[i] = rng.bipolar();
    roar[i] = rng.bipolar();
  }
  hiss = loopFiltered(loopFiltered(hiss, Biquad::highpass(2500, 0.7, rate)),
                      Biquad::lowpass(9000, 0.7, rate));
  roar = loopFiltered(loopFiltered(roar, Biquad::lowpass(220, 0.9, rate)),
                      Biquad::highpass(40, 0.7, rate));
  // The flame flutters a little: a whole number of flutters per loop.
  const int flutters = static_cast<int>(std::lround(seconds * 9));
  for (size_t i = 0; i < n; ++i)
    roar[i] *= 0.8 + 0.2 * std::sin(2 * kPi * flutters * double(i) / double(n));
  scaleToPeak(hiss, 1);
  scaleToPeak(roar, 1);
  Signal y = mix(hiss, 0.55, roar, 1);
  saturate(y, 1.2);
  scaleToPeak(y, 0.6);
  return y;
}

}  // namespace soundgen
