/*
 * Paints a square cover picture pixel by pixel and saves it as a PNG. writeCover first draws a
 * list of random stars from the style's seed, then asks shade for the colour at the centre of each
 * pixel, in coordinates from 0 to 1 with y growing downwards. shade lays one motif over a vertical
 * gradient and darkens the outer parts last. The pixel width px goes along with each call, so that
 * edges stay about one pixel soft at any picture size.
 */
#include "cover.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "synth.h"

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Coverage of a soft edge: 1 inside (d < 0), 0 outside, over about a pixel.
double edge(double d, double px) {
  // A point exactly on the edge is half covered; full coverage starts at d = -px / 2.
  return std::clamp(0.5 - d / px, 0.0, 1.0);
}

Rgb shade(const CoverStyle& c, double x, double y, const std::vector<double>& stars, double px) {
  Rgb col = mix(c.top, c.bottom, y);
  switch (c.motif) {
    case CoverMotif::Sunset: {
      // A sun cut by bars over a road running to the horizon.
      double d = std::hypot(x - 0.5, y - 0.48) - 0.24;
      // Bars repeat every 0.075 in y and thicken downwards: they cut 0.9 of every 3 units at y =
      // 0.5 and 1.8 of 3 at y = 0.6.
      double bars = y > 0.4 && std::fmod(y * 40, 3) < 0.9 * (y - 0.4) * 10 ? 1 : 0;
      col = mix(col, c.accent, edge(d, px) * (1 - bars));
      if (y > 0.62) {
        double half = 0.02 + (y - 0.62) * 1.2;
        col = mix(col, {0.08, 0.08, 0.1}, 0.85);
        col = mix(col, c.accent,
                  edge(std::fabs(x - 0.5) - half * 0.06, px) * (std::fmod(y * 30, 2) < 1 ? 1 : 0));
        col = mix(col, {0.9, 0.9, 0.9}, edge(std::fabs(std::fabs(x - 0.5) - half) - 0.006, px));
      }
      break;
    }
    case CoverMotif::Rings: {
      double r = std::hypot(x - 0.5, y - 0.5);
      double ring = std::fabs(std::fmod(r * 9, 1.0) - 0.5) - 0.18;
      // Dividing by 9 turns ring spacings back into picture units, which edge needs to compare
      // with px.
      col = mix(col, c.accent, edge(ring / 9, px) * std::clamp(1.2 - r * 1.6, 0.0, 1.0));
      break;
    }
    case CoverMotif::Grid: {
      // A perspective grid under a glowing horizon.
      if (y > 0.55) {
        double depth = (y - 0.55) / 0.45;
        // Dividing by depth makes the lines meet at the horizon; the floor of 0.02 keeps the
        // quotient bounded there.
        double gx = (x - 0.5) / std::max(depth, 0.02);
        double lineX = std::fabs(gx * 4 - std::round(gx * 4)) * depth / 4;
        double gz = std::log(std::max(depth, 1e-3)) * 3;
        double lineZ = std::fabs(gz - std::round(gz)) * depth * 0.3;
        double on = std::max(edge(lineX - 0.002, px), edge(lineZ - 0.004, px));
        col = mix(mix(c.bottom, {0.02, 0.02, 0.05}, 0.6), c.accent, on);
      } else {
        col = mix(col, c.accent, std::exp(-std::fabs(y - 0.55) * 18) * 0.8);
      }
      break;
    }
    case CoverMotif::Waves: {
      for (int k = 0; k < 5; ++k) {
        // Waves start 0.13 apart and swing 0.04 each way, so neighbours never cross.
        double base = 0.35 + k * 0.13;
        double wave = base + 0.04 * std::sin(x * 2 * kPi * (1.5 + k * 0.4) + k * 1.7);
        if (y > wave) col = mix(col, mix(c.accent, c.bottom, k / 5.0), 0.55 * edge(wave - y, px));
      }
      break;
    }
    case CoverMotif::Stars: {
      for (size_t i = 0; i + 2 < stars.size(); i += 3) {
        double d = std::hypot(x - stars[i], y - stars[i + 1]) - stars[i + 2];
        col = mix(col, {1, 1, 0.95}, edge(d, px));
      }
      // A big four-pointed star.
      double dx = std::fabs(x - 0.62), dy = std::fabs(y - 0.4);
      // The square roots pull the sides inwards: the points reach 0.42 squared, about 0.176, along
      // the axes, but only 0.044 in x and y on the diagonal.
      double star = std::pow(dx, 0.5) + std::pow(dy, 0.5) - 0.42;
      col = mix(col, c.accent, edge(star * 0.3, px));
      break;
    }
  }
  // A soft vignette.
  double v = std::hypot(x - 0.5, y - 0.5);
  return mix(col, {0, 0, 0}, std::clamp((v - 0.45) * 1.2, 0.0, 0.5));
}

}  // namespace

bool writeCover(const std::string& path, const CoverStyle& c, int size) {
  Rng rng(c.seed);
  std::vector<double> stars;
  for (int i = 0; i < 40; ++i) {
    // Three entries per star, in the order shade reads them: x, y, radius.
    stars.push_back(rng.uniform());
    stars.push_back(rng.uniform() * 0.75);
    stars.push_back(0.002 + 0.006 * rng.uniform());
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  const double px = 1.0 / size;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      Rgb col = shade(c, (i + 0.5) / size, (j + 0.5) / size, stars, px);
      uint8_t* p = &rgba[(static_cast<size_t>(j) * size + i) * 4];
      // Clamping comes before the cast, since a value above 255 would wrap round to a dark one.
      p[0] = static_cast<uint8_t>(std::lround(std::clamp(col.r, 0.0, 1.0) * 255));
      p[1] = static_cast<uint8_t>(std::lround(std::clamp(col.g, 0.0, 1.0) * 255));
      p[2] = static_cast<uint8_t>(std::lround(std::clamp(col.b, 0.0, 1.0) * 255));
      p[3] = 255;
    }
  return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

}  // namespace soundgen
