#include "music.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<int> intervals(Quality q) {
  switch (q) {
    case Quality::Major:
      return {0, 4, 7};
    case Quality::Minor:
      return {0, 3, 7};
    case Quality::Major7:
      return {0, 4, 7, 11};
    case Quality::Minor7:
      return {0, 3, 7, 10};
    case Quality::Sus2:
      return {0, 2, 7};
  }
  return {0, 4, 7};
}

// Chord tones folded into one octave from low: close voicings that move little between chords.
std::vector<int> voiced(const Chord& c, int low) {
  std::vector<int> notes;
  for (int iv : intervals(c.quality)) notes.push_back(low + ((c.root + iv - low) % 12 + 12) % 12);
  std::sort(notes.begin(), notes.end());
  return notes;
}

class Mixer {
 public:
  Mixer(size_t n, int rate) : rate_(rate) {
    out.left.assign(n, 0);
    out.right.assign(n, 0);
  }
  // Adds a mono voice at time t (seconds), panned -1 (left) .. 1 (right), equal power.
  void add(const Signal& v, double t, double pan, Stereo* into = nullptr) {
    Stereo& dst = into ? *into : out;
    double a = (pan + 1) * kPi / 4;
    double gl = std::cos(a), gr = std::sin(a);
    size_t start = static_cast<size_t>(std::lround(t * rate_));
    for (size_t i = 0; i < v.size() && start + i < dst.left.size(); ++i) {
      dst.left[start + i] += gl * v[i];
      dst.right[start + i] += gr * v[i];
    }
  }
  Stereo out;

 private:
  int rate_;
};

double envelope(double t, double length, double attack, double release) {
  double a = attack > 0 ? std::min(1.0, t / attack) : 1;
  double r = t > length ? std::max(0.0, 1 - (t - length) / release) : 1;
  return a * r;
}

Signal pad(double hz, double length, int rate) {
  const double attack = 0.35, release = 0.7;
  size_t n = static_cast<size_t>((length + release) * rate);
  Signal v(n);
  double p1 = 0, p2 = 0.37, p3 = 0.71;
  double cents = std::pow(2.0, 7 / 1200.0);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double s = sawStep(p1, hz / rate) + sawStep(p2, hz * cents / rate) +
               0.5 * sawStep(p3, hz / cents / 2 / rate);
    v[i] = s * envelope(t, length, attack, release);
  }
  Biquad lp = Biquad::lowpass(1500, 0.7, rate), lp2 = Biquad::lowpass(2200, 0.7, rate);
  for (double& s : v) s = lp2(lp(s)) * 0.12;
  return v;
}

// A soft bell-like pluck: a few harmonics, the upper ones dying first.
Signal pluck(double hz, int rate) {
  size_t n = static_cast<size_t>(0.9 * rate);
  Signal v(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double w = 2 * kPi * hz * t;
    double a = std::min(1.0, t / 0.003);
    v[i] = a * (std::sin(w) * std::exp(-t / 0.28) + 0.45 * std::sin(2 * w) * std::exp(-t / 0.12) +
                0.2 * std::sin(3 * w) * std::exp(-t / 0.06));
  }
  for (double& s : v) s *= 0.22;
  return v;
}

Signal bass(double hz, double length, int rate) {
  const double release = 0.06;
  size_t n = static_cast<size_t>((length + release) * rate);
  Signal v(n);
  double p = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double body = std::sin(2 * kPi * hz * t) + 0.35 * sawStep(p, hz / rate);
    double level = (0.75 + 0.25 * std::exp(-t / 0.08)) * envelope(t, length, 0.006, release);
    v[i] = body * level;
  }
  Biquad lp = Biquad::lowpass(700, 0.9, rate);
  for (double& s : v) s = lp(s) * 0.38;
  return v;
}

Signal kick(int rate) {
  size_t n = static_cast<size_t>(0.35 * rate);
  Signal v(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double hz = 48 + 110 * std::exp(-t / 0.03);
    phase += 2 * kPi * hz / rate;
    v[i] = std::sin(phase) * std::exp(-t / 0.16) * 0.8;
  }
  return v;
}

Signal snare(int rate, Rng& rng) {
  size_t n = static_cast<size_t>(0.25 * rate);
  Signal noise(n), v(n);
  for (double& s : noise) s = rng.bipolar();
  Biquad bp = Biquad::bandpass(1900, 0.6, rate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    v[i] = 0.5 * bp(noise[i]) * std::exp(-t / 0.07) +
           0.3 * std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.05);
  }
  return v;
}

Signal hat(int rate, Rng& rng, bool open) {
  size_t n = static_cast<size_t>((open ? 0.25 : 0.06) * rate);
  Signal v(n);
  Biquad hp = Biquad::highpass(7500, 0.7, rate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    v[i] = hp(rng.bipolar()) * std::exp(-t / (open ? 0.08 : 0.018)) * 0.18;
  }
  return v;
}

// A ping-pong echo, for space around the arpeggio.
void echo(Stereo& s, double delay, double feedback, int rate) {
  size_t d = static_cast<size_t>(delay * rate);
  for (size_t i = d; i < s.left.size(); ++i) {
    s.left[i] += feedback * s.right[i - d];
    s.right[i] += feedback * s.left[i - d];
  }
}

}  // namespace

Stereo renderTrack(const Track& tr, int rate) {
  const double beat = 60.0 / tr.bpm, bar = 4 * beat;
  const int totalBars = tr.bars + 1;
  const double tail = 2.0;  // the last chord rings out
  size_t n = static_cast<size_t>((totalBars * bar + tail) * rate);
  Mixer mix(n, rate);
  Stereo arpBus{Signal(n, 0), Signal(n, 0)};
  Rng rng(tr.seed);
  Signal kickV = kick(rate);

  for (int b = 0; b < totalBars; ++b) {
    const bool last = b == tr.bars;
    const Chord& c = last ? tr.progression.front()
                          : tr.progression[static_cast<size_t>(b) % tr.progression.size()];
    const double t0 = b * bar;
    const bool intro = b < 2, drums = !intro && b < tr.bars - 1 && !last;

    // Pad: the chord, held for the bar (the last one longer).
    std::vector<int> padNotes = voiced(c, 55);
    for (size_t i = 0; i < padNotes.size(); ++i)
      mix.add(pad(midiHz(padNotes[i]), last ? bar + 0.5 : bar, rate), t0,
              -0.4 + 0.8 * double(i) / double(std::max<size_t>(1, padNotes.size() - 1)));
    if (last) continue;

    // Arpeggio: up then down through the chord an octave above the pad.
    std::vector<int> arp = voiced(c, 67);
    arp.push_back(arp.front() + 12);
    std::vector<int> order;
    for (size_t i = 0; i < arp.size(); ++i) order.push_back(static_cast<int>(i));
    for (size_t i = arp.size() - 2; i >= 1; --i) order.push_back(static_cast<int>(i));
    const int steps = 4 * tr.arpSteps;
    const double step = beat / tr.arpSteps;
    for (int s = 0; s < steps; ++s) {
      double t = t0 + s * step + (s % 2 ? tr.swing * step : 0);
      int note = arp[static_cast<size_t>(order[static_cast<size_t>(s) % order.size()])];
      double accent = (s % tr.arpSteps == 0 ? 1.0 : 0.7) * (0.9 + 0.1 * rng.uniform());
      Signal v = pluck(midiHz(note), rate);
      for (double& x : v) x *= accent;
      mix.add(v, t, (s % 2 ? 0.5 : -0.5), &arpBus);
    }

    if (intro) continue;
    // Bass: root on the beats, the fifth on the last one.
    int root = 36 + ((c.root % 12) + 12) % 12;
    for (int q = 0; q < 4; ++q) {
      int note = q == 3 ? root + 7 : root;
      mix.add(bass(midiHz(note), beat * 0.85, rate), t0 + q * beat, 0);
    }

    if (!drums) continue;
    for (int q = 0; q < 4; ++q) {
      double t = t0 + q * beat;
      if (tr.fourOnTheFloor || q % 2 == 0) mix.add(kickV, t, 0);
      if (q % 2 == 1) mix.add(snare(rate, rng), t, 0.1);
      mix.add(hat(rate, rng, false), t + beat / 2, 0.3);
      if (tr.fourOnTheFloor) mix.add(hat(rate, rng, q == 3), t + beat * 0.75, -0.3);
    }
  }

  echo(arpBus, beat * 0.75, 0.35, rate);
  for (size_t i = 0; i < n; ++i) {
    mix.out.left[i] += arpBus.left[i];
    mix.out.right[i] += arpBus.right[i];
  }
  // Master: gentle saturation, -1 dB peak, short fade in and a fade out over the tail.
  Stereo& out = mix.out;
  double peak = 0;
  for (size_t i = 0; i < n; ++i)
    peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
  for (size_t i = 0; i < n; ++i) {
    out.left[i] = std::tanh(1.2 * out.left[i] / peak);
    out.right[i] = std::tanh(1.2 * out.right[i] / peak);
  }
  double m = 0;
  for (size_t i = 0; i < n; ++i) m = std::max({m, std::fabs(out.left[i]), std::fabs(out.right[i])});
  for (size_t i = 0; i < n; ++i) {
    out.left[i] *= 0.89 / m;
    out.right[i] *= 0.89 / m;
  }
  size_t fadeIn = static_cast<size_t>(0.01 * rate);
  size_t fadeFrom = n - static_cast<size_t>(tail * rate);
  for (Signal* ch : {&out.left, &out.right}) {
    fade(*ch, 0, fadeIn, true);
    fade(*ch, fadeFrom, n, false);
  }
  return out;
}

}  // namespace soundgen
