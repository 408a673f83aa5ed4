// A line through points given as fractions of the object's rectangle (0,0 its lower left,
// 1,1 its upper right), closed into a loop when asked, over a wider outline: a track's shape,
// a graph. Points outside 0..1 are drawn where they fall.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace sk {

class Polyline : public Component {
 public:
  static constexpr const char* kTypeName = "Polyline";

  std::vector<Vec2> points;
  bool closed = true;
  float thickness = 6;  // canvas units
  float outline = 4;    // canvas units on each side; 0: none
  Color color{1, 1, 1, 0.9f};
  Color outlineColor{0, 0, 0, 0.5f};

  static void describe(ComponentBuilder<Polyline>& b) {
    b.field("points", &Polyline::points)
        .field("closed", &Polyline::closed)
        .field("thickness", &Polyline::thickness)
        .field("outline", &Polyline::outline)
        .field("color", &Polyline::color)
        .field("outlineColor", &Polyline::outlineColor);
  }
};

}  // namespace sk
