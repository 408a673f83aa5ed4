// Cover pictures of the music tracks: square PNGs drawn from a few shapes in the track's
// colours, the same bytes every time.
#pragma once

#include <cstdint>
#include <string>

namespace soundgen {

enum class CoverMotif { Sunset, Rings, Grid, Waves, Stars };

struct Rgb {
  double r, g, b;  // 0..1
};

struct CoverStyle {
  Rgb top, bottom, accent;
  CoverMotif motif;
  uint64_t seed;
};

bool writeCover(const std::string& path, const CoverStyle& c, int size = 256);

}  // namespace soundgen
