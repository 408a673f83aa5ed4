// Writes the game's sounds into a folder (assets/sounds): four engine loops, the skid loop and
// three music tracks, and prints measures of each so that they can be checked without ears.
//   scripts/make-sounds        (builds this tool and runs it on assets/sounds)
#include <cstdio>
#include <string>

#include "effects.h"
#include "music.h"

using namespace soundgen;

namespace {

constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;

void report(const std::string& file, const Signal& x, int rate, bool loop) {
  Measures m = measure(x, rate);
  std::printf("%-24s %6.2f s  peak %6.1f dB  rms %6.1f dB  strongest %5.0f Hz", file.c_str(),
              m.seconds, m.peakDb, m.rmsDb, m.strongestHz);
  if (loop) std::printf("  loop step at percentile %.1f", m.seamRank);
  std::printf("\n");
}

bool effect(const std::string& dir, const std::string& name, const Signal& x) {
  std::string file = name + ".wav";
  if (!writeWav(dir + "/" + file, x, 1, kEffectRate)) {
    std::fprintf(stderr, "soundgen: cannot write %s/%s\n", dir.c_str(), file.c_str());
    return false;
  }
  report(file, x, kEffectRate, true);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skidline_soundgen OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;

  struct {
    const char* name;
    EngineSpec params;
  } engines[] = {
      {"engine_low_on", {1000, true, 1.5, 11}},
      {"engine_low_off", {1000, false, 1.5, 12}},
      {"engine_high_on", {4000, true, 1.5, 13}},
      {"engine_high_off", {4000, false, 1.5, 14}},
  };
  for (auto& e : engines) ok &= effect(dir, e.name, engineLoop(e.params, kEffectRate));
  ok &= effect(dir, "skid", skidLoop(2.0, kEffectRate, 21));

  const Track tracks[] = {
      {"Garage Groove",
       112,
       {{0, Quality::Major7}, {9, Quality::Minor7}, {5, Quality::Major7}, {7, Quality::Sus2}},
       12,
       2,
       false,
       0.0,
       31},
      {"Race Day",
       128,
       {{9, Quality::Minor}, {5, Quality::Major}, {0, Quality::Major}, {7, Quality::Major}},
       12,
       4,
       true,
       0.0,
       32},
      {"Cruise Control",
       92,
       {{2, Quality::Major7}, {11, Quality::Minor7}, {7, Quality::Major7}, {9, Quality::Sus2}},
       8,
       2,
       false,
       0.12,
       33},
  };
  int serial = 0x5EED0001;
  int index = 1;
  for (auto& t : tracks) {
    Stereo s = renderTrack(t, kMusicRate);
    std::string file = "music_" + std::to_string(index++) + ".ogg";
    if (!writeOgg(dir + "/" + file, s.left, s.right, kMusicRate, 0.3f, serial++, t.title)) {
      std::fprintf(stderr, "soundgen: cannot write %s/%s\n", dir.c_str(), file.c_str());
      ok = false;
      continue;
    }
    report(file + " (L)", s.left, kMusicRate, false);
  }
  return ok ? 0 : 1;
}
