// One-shot sounds of the game's events: the gear change, knocks against walls and cars, the
// start lights' beeps, the finish jingles and the ad's chimes. Each is short, starts at once
// (no silence before the attack) and ends in silence.
#pragma once

#include "synth.h"

namespace soundgen {

Signal gearShift(int rate, uint64_t seed);
// A hit against something solid: heavy gives a wall (a dull body and a scrape of grit), else
// another car (a brighter sheet-metal clang).
Signal impact(bool heavy, int rate, uint64_t seed);
Signal beep(double hz, double seconds, int rate);
// A rising arpeggio: winning ends on a held major chord, other places on a shorter one.
Signal finishJingle(bool win, int rate);
// The ad's opening swell and the reward's coin.
Signal adChime(int rate);
Signal coin(int rate);

}  // namespace soundgen
