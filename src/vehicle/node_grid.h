// The nearest track node without measuring the distance to every node: the nodes sorted into a
// flat grid over x and z, searched ring by ring outwards from the car's cell until no node
// outside the rings searched can be nearer. The answer is the plain scan's, ties included.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "vehicle/cell_grid.h"

namespace game {

class NodeGrid {
 public:
  // Sorts the positions in; the same positions must be passed to nearest().
  void build(const std::vector<sk::Vec3>& positions);
  // Index of the strictly nearest position in 3D, ties to the lower index; -1 if none.
  int nearest(const std::vector<sk::Vec3>& positions, sk::Vec3 p) const;

 private:
  CellGrid grid_;
};

// The plain scan over every position (also what the grid falls back to far off the track).
int nearestByScan(const std::vector<sk::Vec3>& positions, sk::Vec3 p);

}  // namespace game
