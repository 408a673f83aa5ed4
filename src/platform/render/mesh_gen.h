// Procedural meshes and mesh files. Asset kind "mesh": the built-in names "box", "cylinder",
// "wheel", "sphere", "plane", "quad" and "terrain", those the game registers, otherwise
// assets/meshes/NAME.obj (or NAME.objz).
// A missing or broken file gives a box placeholder and a log line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/mesh_data.h"

namespace sk {

// Builds a mesh vertex by vertex; triangles face the side their cross product points to (the
// renderer's front faces).
struct MeshBuilder {
  std::shared_ptr<MeshData> m = std::make_shared<MeshData>();
  explicit MeshBuilder(size_t submeshes = 1) { m->submeshes.resize(submeshes); }
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv, Color c = {}) {
    m->positions.push_back(p);
    m->normals.push_back(n);
    m->uvs.push_back(uv);
    m->colors.push_back(c);
    return static_cast<uint32_t>(m->positions.size() - 1);
  }
  void tri(size_t sub, uint32_t a, uint32_t b, uint32_t c) {
    m->submeshes[sub].insert(m->submeshes[sub].end(), {a, b, c});
  }
  void quad(size_t sub, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(sub, a, b, c);
    tri(sub, a, c, d);
  }
  std::shared_ptr<MeshData> done() {
    ++m->version;
    return m;
  }
};

// Turns every triangle to face the way its first corner's normal points, so that generators
// can list corners in either order; only triangles of submesh `only` from index `from` on,
// when given.
void alignToNormals(MeshData& m, int only = -1, size_t from = 0);

// A mesh asset name the game makes in code (registered at start-up, before scenes load).
void registerBuiltinMesh(const std::string& name, std::function<std::shared_ptr<MeshData>()> make);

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

// A wheel's outer face facing +x: a dark well behind bright spokes, a lip and a hub, coloured in
// the vertices (the material's colour tints the metal). "rimFace" is one on its own, 0.21 m in
// radius with 6 spokes: the upgrade rims put over a wheel.
struct RimFace {
  float x = 0;           // metres along the axle
  float radius = 0.21f;  // metres
  int spokes = 5;
  int segments = 32;
};
void addRimFace(MeshBuilder& b, size_t sub, const RimFace& f);
std::shared_ptr<MeshData> makeRimFace(int spokes = 6);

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

// Generated scenery ships its OBJ text zlib-compressed as NAME.objz (about a fifth of the
// size); the text may be at most 32 times the packed size and 64 MB. Nothing when it is not
// zlib data or would be larger.
std::optional<std::string> unpackObjz(const std::vector<uint8_t>& packed);

// The mesh asset loader (registered at start-up); exposed for tests.
std::shared_ptr<MeshData> loadMeshAsset(const std::string& name, std::string& err);

}  // namespace sk
