// Procedural meshes and mesh files. Asset kind "mesh": the built-in names "box", "cylinder",
// "wheel", "sphere", "plane", "quad", "carBody" and "terrain", otherwise assets/meshes/NAME.obj.
// A missing or broken file gives a box placeholder and a log line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/mesh_data.h"

namespace sk {

// Centred at the origin.
std::shared_ptr<MeshData> makeBox(Vec3 size = Vec3(1));
// Along y, centred; segments around.
std::shared_ptr<MeshData> makeCylinder(float radius = 0.5f, float height = 1, int segments = 24);
std::shared_ptr<MeshData> makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Flat on y = 0, facing up.
std::shared_ptr<MeshData> makePlane(Vec2 size = Vec2(10), int divisions = 1);

// A wheel rolling about x: submesh 0 the tyre, submesh 1 the rim (and its spokes).
struct WheelShape {
  float radius = 0.34f;
  float width = 0.24f;
  float rimRadius = 0.23f;
  int spokes = 5;
  int segments = 32;
};
std::shared_ptr<MeshData> makeWheel(const WheelShape& s = {});

// A car body from a side profile: points (z forward, y up) around the outline, in order,
// extruded across x with rounded shoulders. Submesh 0 the paint, 1 the glass (the part of the
// outline above beltline), 2 the dark trim below sill.
struct CarProfile {
  std::vector<Vec2> outline;  // (z, y) pairs; empty: a generic coupe
  float width = 1.8f;
  float beltline = 0.95f;  // glass above this height
  float sill = 0.32f;      // trim below this height
  float shoulder = 0.18f;  // how far the roof narrows in from the sides
};
std::shared_ptr<MeshData> makeCarBody(const CarProfile& p = {});

// A road along nodes (centre line, world space) with a width; the surface faces up, uvs run
// along the road (v in metres / width). Submesh 0 the surface, 1 the kerbs on both sides.
struct RoadNode {
  Vec3 position;
  float width = 8;
  float bank = 0;  // degrees of roll
};
std::shared_ptr<MeshData> makeRoad(const std::vector<RoadNode>& nodes, bool closed = false,
                                   float kerbWidth = 0.6f);

// A square tile of size x size metres with cells x cells quads; heights from a smooth noise of
// amplitude at this seed (0 amplitude: flat).
std::shared_ptr<MeshData> makeTerrainTile(float size = 100, int cells = 32, float amplitude = 4,
                                          uint32_t seed = 1);

// Wavefront OBJ (v, vt, vn, f, usemtl / g start new submeshes); nullptr with err.
std::shared_ptr<MeshData> parseObj(const std::string& text, std::string& err);

// The mesh asset loader (registered at start-up); exposed for tests.
std::shared_ptr<MeshData> loadMeshAsset(const std::string& name, std::string& err);

}  // namespace sk
