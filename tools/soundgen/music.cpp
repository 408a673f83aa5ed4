/*
 * Renders a whole song offline into two sample buffers, bar by bar. Small functions each
 * synthesise one note or drum hit as a mono signal, and Mixer places it in time and between the
 * speakers. Arpeggio and lead notes go to a separate bus that is echoed once all bars are done and
 * then added to the mix, which is finally saturated, scaled and faded. One random generator,
 * seeded from the track, serves the motif, the arpeggio accents and the drum noise in turn, so an
 * added, removed or moved draw changes what is random after it.
 */
#include "music.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Semitones above the root. Each set contains 7, the fifth, which the bass line counts on when it
// plays root + 7.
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
  // % keeps the sign of its left side, hence the second + 12. C major from 55: C gives -55 % 12 =
  // -7, then 5, so 60; E gives 64 and G 55.
  for (int iv : intervals(c.quality)) notes.push_back(low + ((c.root + iv - low) % 12 + 12) % 12);
  // Folding breaks the order of the tones; the pad's panning, the arpeggio and chordTone need them
  // ascending.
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
    // Both channels of the target must be equally long, since only the left one bounds the loop.
    // What runs past the end is cut off.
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

// Ramps up linearly, holds at 1 until length, then falls to 0 at length + release, which is why
// the held voices size their buffers to that sum. With length 1 and release 0.12, t = 1.06 gives
// 0.5.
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
    // Three saws, the second 7 cents sharp and the third an octave and 7 cents down, beat slowly
    // against each other. sawStep advances the phase it is given, so each needs its own and one
    // call per sample.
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
    // The pitch drops from 158 towards 48 Hz. Because it changes, the phase is summed step by
    // step; sin(2 * kPi * hz * t) would sweep through other frequencies.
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

// A wooden mallet: the note and a short, high overtone.
Signal marimba(double hz, int rate) {
  size_t n = static_cast<size_t>(0.7 * rate);
  Signal v(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate, w = 2 * kPi * hz * t;
    double a = std::min(1.0, t / 0.002);
    v[i] = a * (std::sin(w) * std::exp(-t / 0.2) + 0.3 * std::sin(4 * w) * std::exp(-t / 0.025));
  }
  for (double& x : v) x *= 0.26;
  return v;
}

// The lead voices: length is the held part in seconds; each has a short release after it.
Signal leadNote(Lead kind, double hz, double length, int rate) {
  const double release = kind == Lead::Bell ? 0.9 : 0.12;
  size_t n = static_cast<size_t>((length + release) * rate);
  Signal v(n);
  double p1 = 0, p2 = 0.5, p3 = 0.23;
  // A private xorshift state, restarted for each note, so that the flute's breath takes nothing
  // from the track's generator. It must not be zero, or the shifts would yield zero for ever.
  uint64_t noise = 0x2545F4914F6CDD1Dull;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    // A gentle vibrato that comes in once the note has settled.
    double vib =
        1 + 0.003 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2)) * std::sin(2 * kPi * 5.2 * t);
    double f = hz * vib / rate, x = 0;
    switch (kind) {
      case Lead::Square:
        // Two equal saws half a cycle apart, subtracted, make a square: at phase 0.2 they are -0.6
        // and 0.4, giving -0.5, and at 0.7 the signs swap. Both must advance by the same f to stay
        // apart.
        x = 0.5 * (sawStep(p1, f) - sawStep(p2, f)) * envelope(t, length, 0.01, release);
        break;
      case Lead::Saw:
        x = 0.5 * (sawStep(p1, f * 1.004) + sawStep(p3, f / 1.004)) *
            envelope(t, length, 0.02, release);
        break;
      case Lead::Bell: {
        // Computed from hz and not from f, so the bell has no vibrato.
        double w = 2 * kPi * hz * t;
        x = std::sin(w + 2.2 * std::exp(-t / 0.3) * std::sin(3.5 * w)) * std::exp(-t / 0.7) *
            std::min(1.0, t / 0.003) * (t > length ? std::max(0.0, 1 - (t - length) / release) : 1);
        break;
      }
      case Lead::Flute: {
        noise ^= noise << 13, noise ^= noise >> 7, noise ^= noise << 17;
        // The top 53 bits divided by 2^52 lie in 0..2, so minus 1 gives -1..1.
        double breath = (static_cast<double>(noise >> 11) / 4503599627370496.0 - 1) * 0.06;
        p1 += f;
        p1 -= std::floor(p1);
        x = (std::sin(2 * kPi * p1) + 0.12 * std::sin(4 * kPi * p1) + breath) *
            envelope(t, length, 0.06, release);
        break;
      }
      case Lead::None:
        break;
    }
    v[i] = x;
  }
  Biquad lp = Biquad::lowpass(kind == Lead::Saw ? 2200 : 3200, 0.7, rate);
  const double level = kind == Lead::Bell ? 0.2 : kind == Lead::Flute ? 0.2 : 0.13;
  for (double& x : v) x = lp(x) * level;
  return v;
}

// One note of the melody's motif, in eighths of a two-bar phrase; degree counts chord tones
// upwards from the chord's lowest tone in the lead's octave.
struct MotifNote {
  int start, length, degree;
};

std::vector<MotifNote> makeMotif(Rng& rng) {
  // Pairs of start and length. Each rhythm fills all 16 eighths, and no note crosses eighth 8,
  // where the bar and so the chord changes.
  static const std::vector<std::vector<std::pair<int, int>>> rhythms = {
      {{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
      {{0, 2}, {2, 2}, {4, 1}, {5, 3}, {8, 2}, {10, 2}, {12, 4}},
      {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 1}, {9, 1}, {10, 2}, {12, 2}, {14, 2}},
      {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
  };
  const auto& rhythm = rhythms[static_cast<size_t>(rng.next() % rhythms.size())];
  std::vector<MotifNote> motif;
  int degree = 2;
  for (auto [start, length] : rhythm) {
    motif.push_back({start, length, degree});
    double r = rng.uniform();
    degree += r < 0.35 ? 1 : r < 0.7 ? -1 : r < 0.85 ? 2 : -2;
    degree = std::clamp(degree, 0, 6);
  }
  return motif;
}

int chordTone(const Chord& c, int degree) {
  std::vector<int> tones = voiced(c, 69);
  const int k = static_cast<int>(tones.size());
  // Degrees beyond the chord continue an octave higher, so they must not be negative. Degree 5 on
  // C major (72, 76, 79) is 79 + 12 = 91, on C major 7 (71, 72, 76, 79) it is 72 + 12 = 84.
  return tones[static_cast<size_t>(degree % k)] + 12 * (degree / k);
}

// A ping-pong echo, for space around the arpeggio.
void echo(Stereo& s, double delay, double feedback, int rate) {
  size_t d = static_cast<size_t>(delay * rate);
  // Reads samples that already hold earlier echoes, so the loop must run forwards; with feedback
  // 0.35 the repeats change sides at 0.35, then 0.12 of the level. Starting at d keeps i - d from
  // going below zero.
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
  const std::vector<MotifNote> motif = makeMotif(rng);
  const bool long_ = tr.bars >= 24;
  const int introBars = long_ ? 4 : 2;

  for (int b = 0; b < totalBars; ++b) {
    const bool last = b == tr.bars;
    // The progression must not be empty: front() and the remainder both need a chord.
    const Chord& c = last ? tr.progression.front()
                          : tr.progression[static_cast<size_t>(b) % tr.progression.size()];
    const double t0 = b * bar;
    const bool intro = b < introBars;
    // A two-bar break halfway, where only the pad, arpeggio and bass go on.
    const bool halfwayBreak = long_ && (b == tr.bars / 2 || b == tr.bars / 2 + 1);
    const bool drums = !intro && b < tr.bars - 1 && !last && !halfwayBreak;
    const int section = (b - introBars) / 8;
    // Odd eight-bar sections after the intro carry the lead, and so does the end. With 32 bars it
    // plays in bars 12 to 15, 18 to 19 and 23 to 30, counted from 0.
    const bool leadOn = tr.lead != Lead::None && !intro && b < tr.bars - 1 && !halfwayBreak &&
                        (section % 2 == 1 || b >= tr.bars - 9);
    if (leadOn) {
      const int half = (b - introBars) % 2;  // first or second bar of the phrase
      const int phrase = (b - introBars) / 2;
      for (size_t k = 0; k < motif.size(); ++k) {
        const MotifNote& m = motif[k];
        if ((m.start >= 8) != (half == 1)) continue;
        int degree = m.degree;
        if (phrase % 2 == 1 && k + 1 == motif.size()) degree += 1;  // the answer ends higher
        // In the second bar the eighths are counted from 8: start 12 falls two beats after the bar
        // line.
        double t = t0 + (m.start - 8 * half) * beat / 2;
        double len = m.length * beat / 2 * 0.92;
        mix.add(leadNote(tr.lead, midiHz(chordTone(c, degree)), len, rate), t, 0.15, &arpBus);
      }
    }

    // Pad: the chord, held for the bar (the last one longer).
    std::vector<int> padNotes = voiced(c, 55);
    for (size_t i = 0; i < padNotes.size(); ++i)
      mix.add(pad(midiHz(padNotes[i]), last ? bar + 0.5 : bar, rate), t0,
              -0.4 + 0.8 * double(i) / double(std::max<size_t>(1, padNotes.size() - 1)));
    // The closing bar is just the chord: held 0.5 s beyond the bar plus 0.7 s of release, it dies
    // within the 2 s tail.
    if (last) continue;

    // Arpeggio: up then down through the chord an octave above the pad.
    std::vector<int> arp = voiced(c, 67);
    arp.push_back(arp.front() + 12);
    std::vector<int> order;
    for (size_t i = 0; i < arp.size(); ++i) order.push_back(static_cast<int>(i));
    // Leaves out the top and bottom notes on the way down so that they do not sound twice: a triad
    // gives 0 1 2 3 2 1. Stopping at 1 also keeps the unsigned i from wrapping.
    for (size_t i = arp.size() - 2; i >= 1; --i) order.push_back(static_cast<int>(i));
    const int steps = 4 * tr.arpSteps;
    const double step = beat / tr.arpSteps;
    for (int s = 0; s < steps; ++s) {
      double t = t0 + s * step + (s % 2 ? tr.swing * step : 0);
      int note = arp[static_cast<size_t>(order[static_cast<size_t>(s) % order.size()])];
      double accent = (s % tr.arpSteps == 0 ? 1.0 : 0.7) * (0.9 + 0.1 * rng.uniform());
      Signal v = tr.arpVoice == ArpVoice::Marimba ? marimba(midiHz(note), rate)
                                                  : pluck(midiHz(note), rate);
      for (double& x : v) x *= accent;
      mix.add(v, t, (s % 2 ? 0.5 : -0.5), &arpBus);
    }

    if (intro) continue;
    // Bass: root on the beats, the fifth on the last one.
    int root = 36 + ((c.root % 12) + 12) % 12;
    for (int q = 0; q < 4; ++q) {
      int note = q == 3 ? root + 7 : root;
      // Held 0.85 of a beat plus 0.06 s of release, a note ends before the next one at tempi below
      // 150 bpm.
      mix.add(bass(midiHz(note), beat * 0.85, rate), t0 + q * beat, 0);
    }

    if (!drums) continue;
    for (int q = 0; q < 4; ++q) {
      double t = t0 + q * beat;
      if (tr.kit == Kit::Brush) {
        // Brushes: a soft kick on one, a swish on every beat, a closed hat between.
        if (q == 0) mix.add(kickV, t, 0);
        Signal swish = snare(rate, rng);
        for (double& x : swish) x *= q % 2 ? 0.55 : 0.3;
        mix.add(swish, t, 0.2);
        mix.add(hat(rate, rng, false), t + beat * (0.5 + tr.swing), -0.3);
        continue;
      }
      // Rock without fourOnTheFloor kicks on beats 0 and 2, against the snare on 1 and 3.
      if (tr.fourOnTheFloor || tr.kit == Kit::Electro || q % 2 == 0) mix.add(kickV, t, 0);
      if (q % 2 == 1) mix.add(snare(rate, rng), t, 0.1);
      mix.add(hat(rate, rng, false), t + beat / 2, 0.3);
      if (tr.fourOnTheFloor || tr.kit == Kit::Electro)
        mix.add(hat(rate, rng, q == 3), t + beat * 0.75, -0.3);
      if (tr.kit == Kit::Rock && q == 3 && b % 4 == 3)
        mix.add(snare(rate, rng), t + beat / 2, -0.1);
    }
  }

  // Has to wait until all notes are in the bus, and comes before the bus joins the mix so that
  // pad, bass and drums stay dry.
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
    // tanh lifts quiet parts against loud ones: a sample at half the peak goes to 0.537 while the
    // peak goes to 0.834, a ratio of 0.64. The peak has moved, so it is measured again below.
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
