// Writes the game's sounds into a folder (assets/sounds): four engine loops, the skid, squeal and
// nitrous loops, the one-shot cues of the race, the ads and the gear box, and five music tracks
// with their covers, and prints measures of each so that they can be checked
// without ears.
//   scripts/make-sounds        (builds this tool and runs it on assets/sounds)
#include <cstdio>
#include <string>

#include "cover.h"
#include "cues.h"
#include "effects.h"
#include "music.h"

using namespace soundgen;

namespace {

// Half this rate, 11025 Hz, is the highest pitch an effect can hold. The brightest parts stay
// below it: the fifth harmonic of the 1760 Hz beep is 8800 Hz, and the nitrous hiss is cut from
// 9000 Hz.
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 32000;  // background music: enough air, a third less to decode and hold

// Measures the samples in memory, not the written file.
void report(const std::string& file, const Signal& x, int rate, bool loop) {
  Measures m = measure(x, rate);
  std::printf("%-24s %6.2f s  peak %6.1f dB  rms %6.1f dB  strongest %5.0f Hz", file.c_str(),
              m.seconds, m.peakDb, m.rmsDb, m.strongestHz);
  // The closer to 100, the larger the jump from the last sample to the first compared with the
  // other steps, and the likelier a click at each repeat.
  if (loop) std::printf("  loop step at percentile %.1f", m.seamRank);
  std::printf("\n");
}

// The loop flag changes only the printed line; the WAV is written the same way. A failed write
// returns false and prints no measures.
bool effect(const std::string& dir, const std::string& name, const Signal& x, bool loop = true) {
  std::string file = name + ".wav";
  if (!writeWav(dir + "/" + file, x, 1, kEffectRate)) {
    std::fprintf(stderr, "soundgen: cannot write %s/%s\n", dir.c_str(), file.c_str());
    return false;
  }
  report(file, x, kEffectRate, loop);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: skidline_soundgen OUTDIR [COVERDIR]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string coverDir = argc == 3 ? argv[2] : "";
  // Gathered with &=, which still runs its right side after a failure, so one unwritable file does
  // not stop the others; && would skip them.
  bool ok = true;

  // At 1000 rpm the engine fires 33.3 times a second, so 1.5 s holds exactly 50 firings; at 4000
  // rpm it holds 200. Other lengths are rounded to whole firings.
  struct {
    const char* name;
    EngineVoice params;
  } engines[] = {
      {"engine_low_on", {1000, true, 1.5, 11}},
      {"engine_low_off", {1000, false, 1.5, 12}},
      {"engine_high_on", {4000, true, 1.5, 13}},
      {"engine_high_off", {4000, false, 1.5, 14}},
  };
  for (auto& e : engines) ok &= effect(dir, e.name, engineLoop(e.params, kEffectRate));
  // skidLoop does not round its 980 Hz carrier to the loop as squealLoop does its own, so the
  // length must hold whole cycles: 2.0 s gives 1960.
  ok &= effect(dir, "skid", skidLoop(2.0, kEffectRate, 21));
  ok &= effect(dir, "tyre_squeal", squealLoop(2.0, kEffectRate, 22));
  ok &= effect(dir, "nitrous", nitrousLoop(1.5, kEffectRate, 23));

  // Every cue is rendered while this array is initialised, before the first is written.
  const struct {
    const char* name;
    Signal x;
  } cues[] = {
      {"gear_shift", gearShift(kEffectRate, 51)},
      {"impact_wall", impact(true, kEffectRate, 52)},
      {"impact_car", impact(false, kEffectRate, 53)},
      {"countdown_beep", beep(880, 0.22, kEffectRate)},
      {"countdown_go", beep(1760, 0.6, kEffectRate)},
      {"finish_win", finishJingle(true, kEffectRate)},
      {"finish_placed", finishJingle(false, kEffectRate)},
      {"ad_open", adChime(kEffectRate)},
      {"ad_reward", coin(kEffectRate)},
  };
  for (auto& c : cues) ok &= effect(dir, c.name, c.x, false);

  struct Song {
    Track track;
    CoverStyle cover;
  };
  using Q = Quality;
  // Values are matched to fields by position, so a field added in the middle of Track or
  // CoverStyle must be added here too. Neighbouring numbers such as bars and arpSteps would swap
  // without a compile error.
  const Song songs[] = {
      {{"Garage Groove",
        112,
        {{0, Q::Major7}, {9, Q::Minor7}, {5, Q::Major7}, {7, Q::Sus2}},
        32,
        2,
        false,
        0.0,
        31,
        Lead::Square,
        ArpVoice::Pluck,
        Kit::Rock,
        false,
        0},
       {{0.16, 0.2, 0.32}, {0.45, 0.3, 0.25}, {1.0, 0.62, 0.2}, CoverMotif::Sunset, 41}},
      {{"Race Day",
        128,
        {{9, Q::Minor}, {5, Q::Major}, {0, Q::Major}, {7, Q::Major}},
        36,
        4,
        true,
        0.0,
        32,
        Lead::Saw,
        ArpVoice::Pluck,
        Kit::Electro,
        true,
        9},
       {{0.05, 0.02, 0.12}, {0.3, 0.05, 0.3}, {0.2, 0.95, 1.0}, CoverMotif::Grid, 42}},
      {{"Cruise Control",
        92,
        {{2, Q::Major7}, {11, Q::Minor7}, {7, Q::Major7}, {9, Q::Sus2}},
        24,
        2,
        false,
        0.12,
        33,
        Lead::Flute,
        ArpVoice::Marimba,
        Kit::Brush,
        false,
        2},
       {{0.55, 0.8, 0.85}, {0.1, 0.35, 0.45}, {0.95, 0.98, 1.0}, CoverMotif::Waves, 43}},
      {{"Neon Overtake",
        140,
        {{4, Q::Minor}, {0, Q::Major}, {7, Q::Major}, {2, Q::Major}},
        40,
        4,
        true,
        0.0,
        34,
        Lead::Square,
        ArpVoice::Pluck,
        Kit::Electro,
        true,
        4},
       {{0.08, 0.0, 0.1}, {0.02, 0.06, 0.2}, {1.0, 0.2, 0.7}, CoverMotif::Rings, 44}},
      {{"Sunset Lap",
        100,
        {{5, Q::Major}, {2, Q::Minor7}, {10, Q::Major7}, {0, Q::Sus2}},
        28,
        2,
        false,
        0.08,
        35,
        Lead::Bell,
        ArpVoice::Marimba,
        Kit::Rock,
        false,
        5},
       {{0.02, 0.03, 0.1}, {0.12, 0.1, 0.3}, {1.0, 0.85, 0.4}, CoverMotif::Stars, 45}},
  };
  // Both counters advance even when a write fails, so the other tracks keep their names and
  // serials. Reordering the songs changes both: the third is always music_3, with serial
  // 0x5EED0003.
  int serial = 0x5EED0001;
  int index = 1;
  for (auto& song : songs) {
    const Track& t = song.track;
    Stereo s = renderTrack(t, kMusicRate);
    std::string name = "music_" + std::to_string(index++);
    std::string file = name + ".ogg";
    // A modest bitrate: the songs are background music and ship with the game.
    if (!writeOgg(dir + "/" + file, s.left, s.right, kMusicRate, 0.0f, serial++, t.title)) {
      std::fprintf(stderr, "soundgen: cannot write %s/%s\n", dir.c_str(), file.c_str());
      ok = false;
      // Skips the measures and the cover of this track only.
      continue;
    }
    report(file + " (L)", s.left, kMusicRate, false);
    // Covers are drawn only when COVERDIR is given, and share the track's number: music_1.ogg goes
    // with music_1_cover.png.
    if (!coverDir.empty() && !writeCover(coverDir + "/" + name + "_cover.png", song.cover)) {
      std::fprintf(stderr, "soundgen: cannot write %s/%s_cover.png\n", coverDir.c_str(),
                   name.c_str());
      ok = false;
    }
  }
  // 1 means at least one file could not be written; wrong arguments give 2.
  return ok ? 0 : 1;
}
