// The car body meshes: a side profile extruded across the car with rounded shoulders. Mesh
// asset "carBody" is the generic coupe; the others are the catalogue's shapes (carShapes).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/mesh_data.h"

namespace game {

// Points (z forward, y up) around the outline, in order. Submesh 0 the paint, 1 the glass (the
// part of the outline above beltline), 2 the dark trim below sill.
struct CarProfile {
  std::vector<sk::Vec2> outline;  // (z, y) pairs, metres; empty: a generic coupe
  float width = 1.8f;             // metres
  float beltline = 0.95f;         // metres; glass above this height
  float sill = 0.32f;             // metres; trim below this height
  float shoulder = 0.18f;         // metres the roof narrows in from the sides
};
std::shared_ptr<sk::MeshData> makeCarBody(const CarProfile& p = {});

// A registered body shape: its mesh asset name and profile.
struct CarShape {
  const char* mesh;
  CarProfile profile;
};
const std::vector<CarShape>& carShapes();

}  // namespace game
