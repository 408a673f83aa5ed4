// Music tracks: a chord progression played by a pad, an arpeggio, a bass line, drums and a lead
// melody built from a repeated two-bar motif, in sections (intro, verses with and without the
// lead, a break before the end).
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace soundgen {

enum class Quality { Major, Minor, Major7, Minor7, Sus2 };
enum class Lead { None, Square, Bell, Saw, Flute };
enum class ArpVoice { Pluck, Marimba };
enum class Kit { Rock, Electro, Brush };

struct Chord {
  int root;  // semitone of the scale, 0 = C
  Quality quality;
};

struct Track {
  std::string title;
  double bpm;
  std::vector<Chord> progression;  // one chord a bar, repeated
  int bars;                        // played bars; one more bar ends on the first chord
  int arpSteps;                    // arpeggio notes per beat
  bool fourOnTheFloor;             // kick on every beat, else on 1 and 3
  double swing;                    // 0: straight; delays every second arpeggio note
  uint64_t seed;
  Lead lead = Lead::None;
  ArpVoice arpVoice = ArpVoice::Pluck;
  Kit kit = Kit::Rock;
  bool minorScale = false;  // the scale the melody's passing notes come from
  int keyRoot = 0;          // semitone of the key, 0 = C
};

struct Stereo {
  Signal left, right;
};

Stereo renderTrack(const Track& t, int rate);

}  // namespace soundgen
